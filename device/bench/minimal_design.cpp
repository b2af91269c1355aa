// The benchmark's minimal plain lookup for a grid of another design: the
// same as minimal_plain.cpp, for the plain 16-bit grid of the benchmark's
// budget table (plain_design wrote it), its step and unit constants.
#include "minimal_plain.h"

#include "table_read.h"

#include PLAIN_DESIGN_HEADER

static int16_t near_turn(int16_t from, int16_t node) {
    const int16_t half = static_cast<int16_t>(180.0f / PLAIN_UNIT);
    return node - from > half    ? static_cast<int16_t>(node - 2 * half)
           : node - from < -half ? static_cast<int16_t>(node + 2 * half)
                                 : node;
}

float minimal_design_lookup(float latitude, float longitude) {
    float y = (latitude + 90.0f) * (1.0f / PLAIN_STEP);
    float x = (longitude + 180.0f) * (1.0f / PLAIN_STEP);
    int16_t row = static_cast<int16_t>(y), column = static_cast<int16_t>(x);
    if (row > PLAIN_ROWS - 2)
        row = PLAIN_ROWS - 2;
    if (column > PLAIN_COLS - 2)
        column = PLAIN_COLS - 2;
    float s = y - row, t = x - column;
    int16_t a = read_i16(&PLAIN_GRID[row][column]);
    int16_t b = near_turn(a, read_i16(&PLAIN_GRID[row][column + 1]));
    int16_t c = near_turn(a, read_i16(&PLAIN_GRID[row + 1][column]));
    int16_t d = near_turn(a, read_i16(&PLAIN_GRID[row + 1][column + 1]));
    float south = a + t * (b - a);
    float north = c + t * (d - c);
    float value = (south + s * (north - south)) * PLAIN_UNIT;
    return value > 180.0f ? value - 360.0f : value < -180.0f ? value + 360.0f : value;
}
