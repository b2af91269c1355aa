// What the status calls share (status_*.cpp). Each runs its float call,
// which gives NaN exactly where it refuses (finite nodes interpolate to a
// finite value), and tells that by the result's bits; only then are the
// arguments' bits looked at again for the code. The float calls are left
// as they are, and a call that answers costs one test more than theirs.
// One call a file: a firmware links only the status calls it makes. Where
// the tables lie out of the core's reach (flash_in_reach) the float calls
// refuse every table, and the code says so before anything of a table is
// read.
#ifndef DECLINATION_STATUS_CALLS_H
#define DECLINATION_STATUS_CALLS_H

#include "rates_pair.h"

static inline bool answered(float result) {
    return magnitude_bits(result) <= INFINITY_BITS;
}

// A table whose grid no call reads: one read_grid refuses, or another
// grid than the 5-degree one in the compressed form.
static inline bool grid_refused(const decl_table *table) {
    grid_geometry grid;
    return !read_grid(table, &grid) ||
           (read_u8(&table->form) == DECL_FORM_COMPRESSED && !is_default_grid(grid));
}

// Why a point or a table was refused, for a table whose quantity the call
// answers for: the point, the form, or else the grid.
static inline decl_error point_or_form(const decl_table *table, float latitude, float longitude) {
    decl_error error = point_error(latitude, longitude);
    return error != DECL_OK ? error : !is_read_form(table) ? DECL_ERROR_FORM : DECL_ERROR_DESIGN;
}

#endif
