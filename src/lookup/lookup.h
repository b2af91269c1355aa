// The C++ names of the core's node decoder and lookup (declination.h), as
// the tool and its programs call them.
#ifndef DECLINATION_LOOKUP_H
#define DECLINATION_LOOKUP_H

#include "table_format.h"

// The declination in whole degrees at grid row 0..36, column 0..72; see
// decl_node.
inline int grid_node_declination(const decl_table &table, int16_t row, int16_t column) {
    return decl_node(&table, row, column);
}

// The interpolated declination at a point; see decl_lookup.
inline float lookup_declination(const decl_table &table, float latitude, float longitude) {
    return decl_lookup(&table, latitude, longitude);
}

// The same for the table built into the tool.
inline int grid_node_declination(int16_t row, int16_t column) {
    return decl_node(&decl_builtin_table, row, column);
}

inline float lookup_declination(float latitude, float longitude) {
    return decl_lookup(&decl_builtin_table, latitude, longitude);
}

#endif
