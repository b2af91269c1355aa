// The lookup at a date: a table and the rate table of its nodes. Each node
// moves linearly from the table's date by its rate, then the cell is
// interpolated as decl_lookup does it.
#include <math.h>

#include "model_read.h"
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

// ... both in a form the lookup reads (not a bounds table), of a finite
// date, and the rates say a validity: finite, and some year lies within it.
enum decl_error decl_check_rates(const decl_table *table, const decl_table *rates) {
    if (!flash_in_reach())
        return DECL_ERROR_PLACEMENT;
    if (!is_read_form(table) || !is_read_form(rates))
        return DECL_ERROR_FORM;
    float from = read_float(&rates->valid_from), until = read_float(&rates->valid_until);
    if (!pair_matches(table, rates) || !is_finite_bits(read_float(&table->date)) || !is_finite_bits(from) ||
        !is_finite_bits(until) || !within_years(from, from, until))
        return DECL_ERROR_RATES;
    decl_error error = decl_check(table);
    return error != DECL_OK ? error : decl_check(rates);
}

// The rate at the point, in the rate table's stored units, from a rate
// grid `ratio` times coarser: one rate cell holds the table's cell (every
// rate node lies on a table node), so one decode and one interpolation
// there, at the point's place in that cell, and no second locate_cell.
static bool coarse_rate(const decl_table *rates, const grid_geometry &table_grid,
                        const grid_geometry &rate_grid, const grid_cell &cell, int16_t ratio, real *rate) {
    // Table steps east of the rate grid's first meridian, round the turn;
    // the turn's end is kept only at the table's east edge, where its cell
    // has no east node and the point lies on the meridian.
    int16_t turn = static_cast<int16_t>(table_grid.columns - 1);
    int16_t k = static_cast<int16_t>(cell.column - table_grid.west_columns + ratio * rate_grid.west_columns);
    if (k < 0)
        k = static_cast<int16_t>(k + turn);
    else if (k > turn || (k == turn && cell.column < turn))
        k = static_cast<int16_t>(k - turn);
#if DECL_FLOAT_LOOKUP
    // No division on the devices: the cell's whole degrees over the rate
    // step (steps_in), and a table step's part of a rate step, the table's
    // step times the rate step's float reciprocal.
    grid_cell rate_cell = {
        static_cast<int16_t>(steps_in(static_cast<uint16_t>(cell.row * table_grid.whole_step), rate_grid)),
        static_cast<int16_t>(steps_in(static_cast<uint16_t>(k * table_grid.whole_step), rate_grid)), 0, 0};
    real per_step = static_cast<real>(table_grid.whole_step) * (rate_grid.part_scale * 8388608.0f);
#else
    grid_cell rate_cell = {static_cast<int16_t>(cell.row / ratio), static_cast<int16_t>(k / ratio), 0, 0};
    real per_step = real(1) / static_cast<real>(ratio);
#endif
    int16_t q[4];
    if (!decode_table_cell(rates, rate_grid, rate_cell, q))
        return false;
    // On the last row or column of either grid the fraction is 0, as the
    // table's is there: decode_table_cell's edge nodes are never weighed.
    rate_cell.t = (static_cast<real>(k - rate_cell.column * ratio) + cell.t) * per_step;
    rate_cell.s = (static_cast<real>(cell.row - rate_cell.row * ratio) + cell.s) * per_step;
    real nodes[4] = {real(q[0]), real(q[1]), real(q[2]), real(q[3])};
    *rate = interpolate_cell(nodes, rate_cell, false);
    return true;
}

float decl_lookup_at(const decl_table *table, const decl_table *rates, float latitude, float longitude,
                     float year) {
    if (is_model_form(table))
        return MODEL_LINKED(model_lookup_at) ? model_lookup_at(table, rates, latitude, longitude, year) : NAN;
    grid_geometry table_grid, rate_grid;
    grid_cell cell;
    int16_t stored[4], rate[4];
    // A year within the validity also says that the validity is one.
    if (!pair_matches(table, rates, &table_grid, &rate_grid) ||
        !within_years(year, read_float(&rates->valid_from), read_float(&rates->valid_until)) ||
        !locate_cell(table_grid, latitude, longitude, &cell) ||
        !decode_table_cell(table, table_grid, cell, stored))
        return NAN;

    int16_t ratio = static_cast<int16_t>(rate_grid.whole_step / table_grid.whole_step);
    const bool own_grid = ratio == 1 && rate_grid.west_columns == table_grid.west_columns;
    real point_rate = 0;
    if (own_grid ? !decode_table_cell(rates, rate_grid, cell, rate)
                 : !coarse_rate(rates, table_grid, rate_grid, cell, ratio, &point_rate))
        return NAN;

    // Degrees the nodes move, per stored unit of rate.
    real per_rate = (static_cast<real>(year) - read_float(&table->date)) / MINUTES_A_DEGREE;
    if (rate_grid.divisions != 1)
        per_rate *= unit_of(rate_grid);
    real nodes[4];
    for (int16_t i = 0; i < 4; i++) {
        nodes[i] = stored[i];
        if (table_grid.divisions != 1)
            nodes[i] *= unit_of(table_grid);
    }
    if (!own_grid) {
        // On a coarser grid, the table's value at the point (decl_lookup's,
        // the short way round) moved by the rate there, brought into
        // -180..180: the sum the builder fits the rates for. Where no node
        // moves half a turn from its neighbours it is what moving the nodes
        // gives, with fewer roundings in float on a device: the table's
        // exact nodes interpolate as decl_lookup's do and the small move
        // adds one, where moving nodes of up to 180 degrees first rounds
        // each of them.
        real value = static_cast<real>(interpolate_cell(nodes, cell, true)) + point_rate * per_rate;
        return is_finite(value) ? static_cast<float>(wrapped_degrees(value)) : NAN;
    }
    for (int16_t i = 0; i < 4; i++) {
        real moved = nodes[i] + rate[i] * per_rate;
        if (!is_finite(moved))
            return NAN;  // in float, dates some 1e34 years apart: nothing to wrap
        nodes[i] = wrapped_degrees(moved);
    }
    return interpolate_cell(nodes, cell, true);
}
