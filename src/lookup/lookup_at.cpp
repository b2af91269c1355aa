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

// The rates of the table cell's four nodes from a rate grid `ratio` times
// coarser, each times ratio^2, in decode_table_cell's order. The rate at a
// table node is the rate grid's bilinear value there: with integer weights
// it is exact, and one rate cell holds all four nodes, so one decode does.
// Interpolated over the table's cell these rates are the rate grid's own
// bilinear rate at the point (bilinear on a part of a cell is bilinear),
// the rate the builder fits for: cheaper than a second locate_cell and
// interpolation on the rate grid.
static bool coarse_rates(const decl_table *rates, const grid_geometry &table_grid,
                         const grid_geometry &rate_grid, const grid_cell &cell, int16_t ratio,
                         int32_t rate[4]) {
    // The cell's north and east nodes, the same as its own at the grid's
    // north and east edges (decode_table_cell's rule).
    int16_t north = cell.row < table_grid.rows - 1 ? 1 : 0;
    int16_t east = cell.column < table_grid.columns - 1 ? 1 : 0;
    // Table steps east of the rate grid's first meridian, round the turn;
    // the turn's end is kept only where the table's cell has no east node.
    int16_t turn = static_cast<int16_t>(table_grid.columns - 1);
    int16_t k = static_cast<int16_t>(cell.column - table_grid.west_columns + ratio * rate_grid.west_columns);
    if (k < 0)
        k = static_cast<int16_t>(k + turn);
    else if (k > turn || (k == turn && east != 0))
        k = static_cast<int16_t>(k - turn);
    grid_cell rate_cell = {static_cast<int16_t>(cell.row / ratio), static_cast<int16_t>(k / ratio), 0, 0};
    int16_t q[4];
    if (!decode_table_cell(rates, rate_grid, rate_cell, q))
        return false;
    // Where the table's nodes lie within the rate cell, in table steps.
    int16_t south_i = static_cast<int16_t>(cell.row - rate_cell.row * ratio);
    int16_t west_j = static_cast<int16_t>(k - rate_cell.column * ratio);
    for (int16_t n = 0; n < 4; n++) {
        int32_t i = south_i + ((n & 2) ? north : 0), j = west_j + ((n & 1) ? east : 0);
        int32_t south = (ratio - j) * q[0] + j * q[1], north_rate = (ratio - j) * q[2] + j * q[3];
        rate[n] = (ratio - i) * south + i * north_rate;
    }
    return true;
}

float decl_lookup_at(const decl_table *table, const decl_table *rates, float latitude, float longitude,
                     float year) {
    grid_geometry table_grid, rate_grid;
    grid_cell cell;
    int16_t stored[4];
    int32_t rate[4];
    // A year within the validity also says that the validity is one.
    if (!pair_matches(table, rates, &table_grid, &rate_grid) ||
        !within_years(year, read_float(&rates->valid_from), read_float(&rates->valid_until)) ||
        !locate_cell(table_grid, latitude, longitude, &cell) ||
        !decode_table_cell(table, table_grid, cell, stored))
        return NAN;

    int16_t ratio = static_cast<int16_t>(rate_grid.whole_step / table_grid.whole_step);
    const bool own_grid = ratio == 1 && rate_grid.west_columns == table_grid.west_columns;
    real minutes = MINUTES_A_DEGREE;
    if (own_grid) {
        // The table's own grid: the rates of the same cell.
        int16_t same[4];
        if (!decode_table_cell(rates, rate_grid, cell, same))
            return NAN;
        for (int16_t i = 0; i < 4; i++)
            rate[i] = same[i];
    } else {
        if (!coarse_rates(rates, table_grid, rate_grid, cell, ratio, rate))
            return NAN;
        minutes *= static_cast<real>(ratio * ratio);  // exact: one rounding in the division below
    }
    // Degrees the nodes move, per stored unit of rate.
    real per_rate = (static_cast<real>(year) - read_float(&table->date)) / minutes;
    if (rate_grid.divisions != 1)
        per_rate *= rate_grid.unit;
    real nodes[4], moves[4];
    for (int16_t i = 0; i < 4; i++) {
        real node = stored[i];
        if (table_grid.divisions != 1)
            node *= table_grid.unit;
        moves[i] = static_cast<real>(rate[i]) * per_rate;
        real moved = node + moves[i];
        if (!is_finite(moved))
            return NAN;  // in float, dates some 1e34 years apart: nothing to wrap
        nodes[i] = own_grid ? wrapped_degrees(moved) : node;
    }
    if (own_grid)
        return interpolate_cell(nodes, cell, true);
    // On a coarser grid, the table's value at the point (decl_lookup's,
    // the short way round) plus the move interpolated there, brought into
    // -180..180: the sum the builder fits the rates for. Where no node
    // moves half a turn from its neighbours it is what moving the nodes
    // gives, with fewer roundings in float on a device: the table's exact
    // nodes interpolate as decl_lookup's do and the small move adds one,
    // where moving nodes of up to 180 degrees first rounds each of them.
    real value =
        static_cast<real>(interpolate_cell(nodes, cell, true)) + interpolate_cell(moves, cell, false);
    return static_cast<float>(wrapped_degrees(value));
}
