// The bilinear interpolation behind decl_lookup and decl_value.
#ifndef DECLINATION_INTERPOLATE_H
#define DECLINATION_INTERPOLATE_H

#include "declination.h"

// The value at a point in stored units, interpolated between the four nodes
// around it, whatever the table's quantity. With half_turn, nodes more than
// half a turn apart are taken the short way round and the result is kept
// within -180..180 (declination); without, the arithmetic is plain. NaN for
// a point decl_lookup refuses and for a table in a form the core does not read.
float interpolate_nodes(const decl_table *table, float latitude, float longitude, bool half_turn);

#endif
