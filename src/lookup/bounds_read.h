// Reading error bounds (declination.h, struct decl_bounds).
#ifndef DECLINATION_BOUNDS_READ_H
#define DECLINATION_BOUNDS_READ_H

#include "table_read.h"

// False when the table carries no bounds (codes null).
bool read_bounds(const decl_table *table, decl_bounds *bounds);

// The bound code k stands for: unit * 2^(k / DECL_BOUND_STEPS).
float bound_of_code(float unit, uint8_t code);

// The block of a point, as codes[] numbers it; false, finding nothing, for
// a latitude outside -90..90 or a value that is not finite.
bool bound_block(const decl_bounds &bounds, float latitude, float longitude, uint16_t *block);

// The bound at a point from a table carrying bounds; false for a table
// without, or a point bound_block refuses.
bool bound_at(const decl_table *table, float latitude, float longitude, float *bound);

// decl_check of a table's bounds, when it carries any.
decl_error check_bounds(const decl_table *table);

#endif
