// Whether a rate table belongs to a table and a year lies within its
// validity, on the floats' bits (interpolate.h): shared by decl_lookup_at,
// decl_check_rates and decl_try_lookup_at.
#ifndef DECLINATION_RATES_PAIR_H
#define DECLINATION_RATES_PAIR_H

#include "interpolate.h"

// x == 1.0f, on the bits (1.0f has one pattern): a call fewer on AVR.
static inline bool is_one(float x) {
    return float_bits(x) == 0x3f800000u;
}

// The table is a declination table and the rates are its own: the same
// date, and a rate grid of the table's step or a multiple of it (each may
// have its own node step), both grids read into *table_grid and
// *rate_grid. Every grid starts at latitude -90 and its first meridian is
// a multiple of its step, so a rate grid of a multiple step has all its
// nodes on the table's grid, whatever meridian either starts from.
static inline bool pair_matches(const decl_table *table, const decl_table *rates, grid_geometry *table_grid,
                                grid_geometry *rate_grid) {
    return read_u8(&table->quantity) == DECL_QUANTITY_DECLINATION && is_one(read_float(&table->scale)) &&
           read_u8(&rates->quantity) == DECL_QUANTITY_DECLINATION_RATE && is_one(read_float(&rates->scale)) &&
           read_float(&rates->date) == read_float(&table->date) && read_grid(table, table_grid) &&
           read_grid(rates, rate_grid) && rate_grid->whole_step % table_grid->whole_step == 0;
}

static inline bool pair_matches(const decl_table *table, const decl_table *rates) {
    grid_geometry table_grid, rate_grid;
    return pair_matches(table, rates, &table_grid, &rate_grid);
}

// year within [from, until), on the bits (interpolate.h). With from and
// until finite, as decl_check_rates has them, a year that is not finite
// lies outside: a NaN orders beyond an infinity, on the side of its sign.
// (With a validity that is not finite, a year of infinity may pass; the
// nodes it moves are then not finite, and the lookup refuses them.)
static inline bool within_years(float year, float from, float until) {
    uint32_t y = ordered_bits(year);
    return y >= ordered_bits(from) && y < ordered_bits(until);
}

#endif
