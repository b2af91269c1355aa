// The lookup at a date: a table and the rate table of its nodes. Each node
// moves linearly from the table's date by its rate, then the cell is
// interpolated as decl_lookup does it.
#include <math.h>

#include "interpolate.h"

static const float MINUTES_A_DEGREE = 60.0f;

// Finite: on the bits of a float (a few byte compares on AVR in place of a
// float subtraction and compare), by x - x for a double. The same answer.
static inline bool is_finite(float x)
{
    uint32_t bits;
    __builtin_memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7fffffffu) < 0x7f800000u;
}
static inline bool is_finite(double x) { return x - x == 0; }

// What decl_lookup_at needs of the pair, read once: the table is a
// declination table, the rates are its own (same date, a validity).
static bool pair_belongs(const decl_table *table, const decl_table *rates)
{
    float from = read_float(&rates->valid_from), until = read_float(&rates->valid_until);
    return read_u8(&table->quantity) == DECL_QUANTITY_DECLINATION &&
           read_float(&table->scale) == 1.0f &&
           read_u8(&rates->quantity) == DECL_QUANTITY_DECLINATION_RATE &&
           read_float(&rates->scale) == 1.0f &&
           read_float(&rates->date) == read_float(&table->date) && from < until;
}

int decl_check_rates(const decl_table *table, const decl_table *rates)
{
    if (!pair_belongs(table, rates))
        return DECL_ERROR_RATES;
    int error = decl_check(table);
    return error != DECL_OK ? error : decl_check(rates);
}

float decl_lookup_at(const decl_table *table, const decl_table *rates, float latitude,
                     float longitude, float year)
{
    grid_cell cell;
    int16_t stored[4], rate[4];
    if (!pair_belongs(table, rates) || !(year >= read_float(&rates->valid_from)) ||
        !(year < read_float(&rates->valid_until)) || !locate_cell(latitude, longitude, &cell) ||
        !decode_table_cell(table, cell, stored) || !decode_table_cell(rates, cell, rate))
        return NAN;

    // Degrees the nodes move, per arcminute a year of rate.
    real per_rate = (static_cast<real>(year) - read_float(&table->date)) / MINUTES_A_DEGREE;
    real nodes[4];
    for (int16_t i = 0; i < 4; i++) {
        real moved = stored[i] + rate[i] * per_rate;
        if (!is_finite(moved))
            return NAN;  // in float, dates some 1e34 years apart: nothing to wrap
        nodes[i] = wrapped_degrees(moved);
    }
    return interpolate_cell(nodes, cell, true);
}
