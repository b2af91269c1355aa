// The benchmark's minimal plain lookup: what a firmware engineer writes
// for the plain 16-bit grid alone, in float, beside the core's lookup on
// the same grid (plain_grid.cpp). The cell by a product and a truncation,
// the three other corners brought within half a turn of the first (the
// grid is declination), bilinear, and the result back into -180..180.
// Latitude and longitude must lie within -90..90 and -180..180.
#include "minimal_plain.h"

#include "device_data.h"
#include "table_read.h"

static int16_t near_turn(int16_t from, int16_t node) {
    return node - from > 180    ? static_cast<int16_t>(node - 360)
           : node - from < -180 ? static_cast<int16_t>(node + 360)
                                : node;
}

float minimal_plain_lookup(float latitude, float longitude) {
    float y = (latitude + 90.0f) * (1.0f / DECL_GRID_STEP);
    float x = (longitude + 180.0f) * (1.0f / DECL_GRID_STEP);
    int16_t row = static_cast<int16_t>(y), column = static_cast<int16_t>(x);
    if (row > DECL_GRID_ROWS - 2)
        row = DECL_GRID_ROWS - 2;
    if (column > DECL_GRID_COLS - 2)
        column = DECL_GRID_COLS - 2;
    float s = y - row, t = x - column;
    int16_t a = read_i16(&builtin_grid[row][column]);
    int16_t b = near_turn(a, read_i16(&builtin_grid[row][column + 1]));
    int16_t c = near_turn(a, read_i16(&builtin_grid[row + 1][column]));
    int16_t d = near_turn(a, read_i16(&builtin_grid[row + 1][column + 1]));
    float south = a + t * (b - a);
    float north = c + t * (d - c);
    float value = south + s * (north - south);
    return value > 180.0f ? value - 360.0f : value < -180.0f ? value + 360.0f : value;
}
