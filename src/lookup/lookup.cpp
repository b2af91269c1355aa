// The bilinear lookup (the arithmetic: see interpolate.h).
#include <math.h>

#include "interpolate.h"
#include "differences_read.h"
#include "packed_read.h"

// |x| less whole turns, keeping its sign; exact, so every target wraps a
// longitude to the same value. The C library's fmod is exact; on ARM,
// newlib's sets errno and brings a kilobyte of RAM with it, so there each
// step takes away the largest 360 2^k not above what is left (two numbers
// within a factor of two of each other subtract without rounding).
#if defined(__arm__)
static real less_whole_turns(real x) {
    real left = x < 0 ? -x : x;
    real step = 360;
    while (step * 2 <= left)
        step *= 2;
    for (; step >= 360; step /= 2)
        if (left >= step)
            left -= step;
    return x < 0 ? -left : left;
}
#else
static inline float less_whole_turns(float x) {
    return fmodf(x, 360.0f);
}
static inline double less_whole_turns(double x) {
    return fmod(x, 360.0);
}
#endif

// Longitudes wrap: 200 is -160, 540 is 180 (the caller leaves those
// within -180..180 exactly as they are).
// (Kept out of line, like the helpers below: on AVR every float step is a
// call with four-byte arguments, and copies of them cost flash.)
__attribute__((noinline)) static real wrapped_longitude(real longitude) {
    real turned = less_whole_turns(longitude);  // -360..360, exclusive
    if (turned > 180)
        return turned - 360;
    if (turned < -180)
        return turned + 360;
    return turned;
}

// The number of grid steps at or below a coordinate within the grid: its
// multiple of the step is the cell's corner. The quotient and its floor are
// single-precision values: that rounding decides the cell of a point just
// below a grid line.
__attribute__((noinline)) static int16_t cell_steps(real degrees, real step) {
    float quotient = static_cast<float>(degrees / step);
    int16_t whole = static_cast<int16_t>(quotient);  // |quotient| <= 36
    if (whole > quotient)
        whole--;
    return whole;
}

// Declination is an angle: nodes of 175 and -175 lie 10 degrees apart
// across the half turn, not 350 degrees apart through zero. A difference of
// more than half a turn is taken the short way round; smaller ones, which
// is all of them away from the magnetic poles, are left exactly as they are.
__attribute__((noinline)) static real short_way(real difference) {
    if (difference > 180)
        return difference - 360;
    if (difference < -180)
        return difference + 360;
    return difference;
}

// From one value toward another by the fraction part of the way. With
// half_turn (declination, an angle) the short way round; the other
// quantities take the plain difference: an intensity's, in units of 10 nT,
// may well be more than 180.
__attribute__((noinline)) static real along(real from, real to, real part, bool half_turn) {
    real difference = to - from;
    return from + part * (half_turn ? short_way(difference) : difference);
}

// The domain is decided on the bits of a float's magnitude (interpolate.h).
static const uint32_t NINETY_BITS = 0x42b40000u;     // 90.0f
static const uint32_t HALF_TURN_BITS = 0x43340000u;  // 180.0f

// Within -180..180: on a float's bits (see above), on a double by compares.
static inline bool within_half_turn(float x) {
    return magnitude_bits(x) <= HALF_TURN_BITS;
}
static inline bool within_half_turn(double x) {
    return x >= -180 && x <= 180;
}

real wrapped_degrees(real degrees) {
    return within_half_turn(degrees) ? degrees : wrapped_longitude(degrees);
}

decl_error point_error(float latitude, float longitude) {
    return magnitude_bits(latitude) > NINETY_BITS       ? DECL_ERROR_LATITUDE
           : magnitude_bits(longitude) >= INFINITY_BITS ? DECL_ERROR_LONGITUDE
                                                        : DECL_OK;
}

bool locate_cell(const grid_geometry &grid, float latitude, float longitude, grid_cell *cell) {
    uint32_t longitude_bits = magnitude_bits(longitude);
    if (magnitude_bits(latitude) > NINETY_BITS || longitude_bits >= INFINITY_BITS)
        return false;
    real lat = latitude;
    real lon = longitude_bits <= HALF_TURN_BITS ? real(longitude) : wrapped_longitude(longitude);
    const real step = grid.step;
    int16_t lat_steps = cell_steps(lat, step);
    int16_t lon_steps = cell_steps(lon, step);
    cell->row = static_cast<int16_t>(lat_steps + grid.south_rows);
    int16_t column = static_cast<int16_t>(lon_steps + grid.west_columns);
    // A grid whose first meridian lies east of -180 goes on round the turn.
    if (column < 0)
        column = static_cast<int16_t>(column + grid.columns - 1);
    cell->column = column;
    cell->t = (lon - static_cast<int16_t>(lon_steps * grid.whole_step)) / step;
    cell->s = (lat - static_cast<int16_t>(lat_steps * grid.whole_step)) / step;
    return true;
}

#if !DECL_FORMS_AT_LINK
bool decode_table_cell(const decl_table *table, const grid_geometry &grid, const grid_cell &cell,
                       int16_t nodes[4]) {
    packed_arrays packed;
    int16_t north_row = cell.row < grid.rows - 1 ? static_cast<int16_t>(cell.row + 1) : cell.row;
    if (read_packed_arrays(table, grid, &packed)) {
        packed_node_pair(packed, cell.row, cell.column, nodes);
        packed_node_pair(packed, north_row, cell.column, nodes + 2);
        return true;
    }
    difference_arrays differences;
    if (read_difference_arrays(table, grid, &differences)) {
        difference_node_pair(differences, cell.row, cell.column, nodes);
        difference_node_pair(differences, north_row, cell.column, nodes + 2);
        return true;
    }
    compressed_arrays arrays;
    if (!is_default_grid(grid) || !read_compressed_arrays(table, &arrays))
        return false;
    decode_cell(arrays, cell.row, cell.column, nodes);
    return true;
}
#endif

// Along longitude in both rows, each stored in single precision, then
// along latitude.
float interpolate_cell(const real nodes[4], const grid_cell &cell, bool half_turn) {
    const real *south = nodes, *north = nodes + 2;
    float south_value = static_cast<float>(along(south[0], south[1], cell.t, half_turn));
    float north_value = static_cast<float>(along(north[0], north[1], cell.t, half_turn));
    real result = along(south_value, north_value, cell.s, half_turn);
    return static_cast<float>(half_turn ? short_way(result) : result);
}

float interpolate_nodes(const decl_table *table, float latitude, float longitude, bool half_turn) {
    grid_geometry grid;
    grid_cell cell;
    int16_t stored[4];
    if (!read_grid(table, &grid) || !locate_cell(grid, latitude, longitude, &cell) ||
        !decode_table_cell(table, grid, cell, stored))
        return NAN;
    real nodes[4] = {real(stored[0]), real(stored[1]), real(stored[2]), real(stored[3])};
    if (grid.divisions != 1)
        for (int16_t i = 0; i < 4; i++)
            nodes[i] *= grid.unit;
    return interpolate_cell(nodes, cell, half_turn);
}

float decl_lookup(const decl_table *table, float latitude, float longitude) {
    if (read_u8(&table->quantity) != DECL_QUANTITY_DECLINATION)
        return NAN;
    return interpolate_nodes(table, latitude, longitude, true);
}
