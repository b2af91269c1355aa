// The bilinear lookup (the arithmetic: see interpolate.h).
#include <math.h>

#include "interpolate.h"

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

float interpolate_cell(const real nodes[4], const grid_cell &cell)
{
    const real *south = nodes, *north = nodes + 2;
    real t = cell.t;
    float south_value = static_cast<float>(south[0] + t * short_way(south[1] - south[0]));
    float north_value = static_cast<float>(north[0] + t * short_way(north[1] - north[0]));
    real result = south_value + cell.s * short_way(static_cast<real>(north_value) - south_value);
    return static_cast<float>(short_way(result));
}

float decl_lookup(const decl_table *table, float latitude, float longitude)
{
    compressed_arrays arrays;
    grid_cell cell;
    if (!locate_cell(latitude, longitude, &cell) || !read_compressed_arrays(table, &arrays))
        return NAN;

    // On the last row or column the far side of the cell lies outside the
    // grid. Its weight is zero there, so the edge nodes stand in for it and
    // nothing outside the grid is read (see decode_cell).
    int16_t stored[4];
    decode_cell(arrays, cell.row, cell.column, stored);
    real nodes[4] = {real(stored[0]), real(stored[1]), real(stored[2]), real(stored[3])};
    return interpolate_cell(nodes, cell);
}
