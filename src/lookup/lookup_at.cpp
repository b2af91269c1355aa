// The lookup at a date: a table and the rate table of its nodes. Each node
// moves linearly from the table's date by its rate, then the cell is
// interpolated as decl_lookup does it.
#include <math.h>

#include "interpolate.h"

static const float MINUTES_A_DEGREE = 60.0f;

// Finite: on the bits of a float (interpolate.h), by x - x for a double.
// The same answer.
static inline bool is_finite(float x) { return magnitude_bits(x) < INFINITY_BITS; }
static inline bool is_finite(double x) { return x - x == 0; }

// x == 1.0f, on the bits (1.0f has one pattern): a call fewer on AVR.
static inline bool is_one(float x) { return float_bits(x) == 0x3f800000u; }

// The table is a declination table and the rates are its own: the same
// date and the same grid (each may have its own node step).
static bool pair_matches(const decl_table *table, const decl_table *rates, grid_geometry *table_grid,
                         grid_geometry *rate_grid)
{
    return read_u8(&table->quantity) == DECL_QUANTITY_DECLINATION &&
           is_one(read_float(&table->scale)) &&
           read_u8(&rates->quantity) == DECL_QUANTITY_DECLINATION_RATE &&
           is_one(read_float(&rates->scale)) &&
           read_float(&rates->date) == read_float(&table->date) && read_grid(table, table_grid) &&
           read_grid(rates, rate_grid) && table_grid->rows == rate_grid->rows &&
           table_grid->west_columns == rate_grid->west_columns;
}

// ... and the rates say a validity.
int decl_check_rates(const decl_table *table, const decl_table *rates)
{
    grid_geometry table_grid, rate_grid;
    if (!pair_matches(table, rates, &table_grid, &rate_grid) ||
        !(read_float(&rates->valid_from) < read_float(&rates->valid_until)))
        return DECL_ERROR_RATES;
    int error = decl_check(table);
    return error != DECL_OK ? error : decl_check(rates);
}

float decl_lookup_at(const decl_table *table, const decl_table *rates, float latitude,
                     float longitude, float year)
{
    grid_geometry table_grid, rate_grid;
    grid_cell cell;
    int16_t stored[4], rate[4];
    // A year within the validity also says that the validity is one.
    if (!pair_matches(table, rates, &table_grid, &rate_grid) || !(year >= read_float(&rates->valid_from)) ||
        !(year < read_float(&rates->valid_until)) || !locate_cell(table_grid, latitude, longitude, &cell) ||
        !decode_table_cell(table, table_grid, cell, stored) || !decode_table_cell(rates, rate_grid, cell, rate))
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
