// The lookup at a date: a table and the rate table of its nodes. Each node
// moves linearly from the table's date by its rate, then the cell is
// interpolated as decl_lookup does it.
#include <math.h>

#include "rates_pair.h"

static const float MINUTES_A_DEGREE = 60.0f;

// Finite: on the bits of a float (interpolate.h), by x - x for a double.
// The same answer.
static inline bool is_finite(float x) {
    return is_finite_bits(x);
}
static inline bool is_finite(double x) {
    return x - x == 0;
}

// ... and the rates say a validity: finite, and some year lies within it.
enum decl_error decl_check_rates(const decl_table *table, const decl_table *rates) {
    float from = read_float(&rates->valid_from), until = read_float(&rates->valid_until);
    if (!pair_matches(table, rates) || !is_finite_bits(from) || !is_finite_bits(until) ||
        !within_years(from, from, until))
        return DECL_ERROR_RATES;
    decl_error error = decl_check(table);
    return error != DECL_OK ? error : decl_check(rates);
}

float decl_lookup_at(const decl_table *table, const decl_table *rates, float latitude, float longitude,
                     float year) {
    grid_geometry table_grid, rate_grid;
    grid_cell cell;
    int16_t stored[4], rate[4];
    // A year within the validity also says that the validity is one.
    if (!pair_matches(table, rates, &table_grid, &rate_grid) ||
        !within_years(year, read_float(&rates->valid_from), read_float(&rates->valid_until)) ||
        !locate_cell(table_grid, latitude, longitude, &cell) ||
        !decode_table_cell(table, table_grid, cell, stored) ||
        !decode_table_cell(rates, rate_grid, cell, rate))
        return NAN;

    // Degrees the nodes move, per stored unit of rate.
    real per_rate = (static_cast<real>(year) - read_float(&table->date)) / MINUTES_A_DEGREE;
    if (rate_grid.divisions != 1)
        per_rate *= rate_grid.unit;
    real nodes[4];
    for (int16_t i = 0; i < 4; i++) {
        real node = stored[i];
        if (table_grid.divisions != 1)
            node *= table_grid.unit;
        real moved = node + rate[i] * per_rate;
        if (!is_finite(moved))
            return NAN;  // in float, dates some 1e34 years apart: nothing to wrap
        nodes[i] = wrapped_degrees(moved);
    }
    return interpolate_cell(nodes, cell, true);
}
