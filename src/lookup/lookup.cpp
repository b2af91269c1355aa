// The bilinear lookup (the arithmetic: see interpolate.h).
#include <math.h>

#include "interpolate.h"
#include "packed_read.h"

// |x| less whole turns, exactly: each step takes away the largest 360 2^k
// not above what is left, and two numbers within a factor of two of each
// other subtract without rounding. So float and double give the same value.
static real less_whole_turns(real x)
{
    real left = x < 0 ? -x : x;
    real step = 360;
    while (step * 2 <= left)
        step *= 2;
    for (; step >= 360; step /= 2)
        if (left >= step)
            left -= step;
    return x < 0 ? -left : left;
}

// Angles wrap: longitude 200 is -160, 540 is 180. Values within -180..180 are
// left exactly as they are.
real wrapped_degrees(real longitude)
{
    if (longitude >= -180 && longitude <= 180)
        return longitude;
    real turned = less_whole_turns(longitude);  // -360..360, exclusive
    if (turned > 180)
        return turned - 360;
    if (turned < -180)
        return turned + 360;
    return turned;
}

// The multiple of DECL_GRID_STEP at or below a coordinate within the
// grid. The quotient and its floor are single-precision values: that
// rounding decides the cell of a point just below a grid line.
static int16_t cell_corner(real degrees)
{
    float quotient = static_cast<float>(degrees / DECL_GRID_STEP);
    int16_t whole = static_cast<int16_t>(quotient);  // |quotient| <= 36
    if (whole > quotient)
        whole--;
    return static_cast<int16_t>(whole * DECL_GRID_STEP);
}

// Declination is an angle: nodes of 175 and -175 lie 10 degrees apart
// across the half turn, not 350 degrees apart through zero. A difference of
// more than half a turn is taken the short way round; smaller ones, which
// is all of them away from the magnetic poles, are left exactly as they are.
static real short_way(real difference)
{
    if (difference > 180)
        return difference - 360;
    if (difference < -180)
        return difference + 360;
    return difference;
}

static bool is_finite(float x) { return x - x == 0.0f; }

// Declination alone is an angle that wraps. The other quantities take the
// plain differences: an intensity's, in units of 10 nT, may well be more
// than 180.
static inline real difference(real east, real west, bool half_turn)
{
    return half_turn ? short_way(east - west) : east - west;
}

bool locate_cell(float latitude, float longitude, grid_cell *cell)
{
    if (!(latitude >= -90.0f && latitude <= 90.0f) || !is_finite(longitude))
        return false;
    real lat = latitude;
    real lon = wrapped_degrees(longitude);
    int16_t lat0 = cell_corner(lat);
    int16_t lon0 = cell_corner(lon);
    cell->row = static_cast<int16_t>((lat0 + 90) / DECL_GRID_STEP);
    cell->column = static_cast<int16_t>((lon0 + 180) / DECL_GRID_STEP);
    cell->t = (lon - lon0) / DECL_GRID_STEP;
    cell->s = (lat - lat0) / DECL_GRID_STEP;
    return true;
}

bool decode_table_cell(const decl_table *table, const grid_cell &cell, int16_t nodes[4])
{
    packed_arrays packed;
    if (read_packed_arrays(table, &packed)) {
        int16_t north_row = cell.row < DECL_GRID_ROWS - 1 ? static_cast<int16_t>(cell.row + 1) : cell.row;
        packed_node_pair(packed, cell.row, cell.column, nodes);
        packed_node_pair(packed, north_row, cell.column, nodes + 2);
        return true;
    }
    compressed_arrays arrays;
    if (!read_compressed_arrays(table, &arrays))
        return false;
    decode_cell(arrays, cell.row, cell.column, nodes);
    return true;
}

float interpolate_cell(const real nodes[4], const grid_cell &cell, bool half_turn)
{
    const real *south = nodes, *north = nodes + 2;
    real t = cell.t;
    float south_value = static_cast<float>(south[0] + t * difference(south[1], south[0], half_turn));
    float north_value = static_cast<float>(north[0] + t * difference(north[1], north[0], half_turn));
    real result = south_value + cell.s * difference(north_value, south_value, half_turn);
    return static_cast<float>(half_turn ? short_way(result) : result);
}

float interpolate_nodes(const decl_table *table, float latitude, float longitude, bool half_turn)
{
    grid_cell cell;
    int16_t stored[4];
    if (!locate_cell(latitude, longitude, &cell) || !decode_table_cell(table, cell, stored))
        return NAN;
    real nodes[4] = {real(stored[0]), real(stored[1]), real(stored[2]), real(stored[3])};
    return interpolate_cell(nodes, cell, half_turn);
}

float decl_lookup(const decl_table *table, float latitude, float longitude)
{
    if (read_u8(&table->quantity) != DECL_QUANTITY_DECLINATION)
        return NAN;
    return interpolate_nodes(table, latitude, longitude, true);
}
