// A hash of a table's nodes, the same on the host and every target.
#ifndef DEVICE_NODE_HASH_H
#define DEVICE_NODE_HASH_H

#include "declination.h"

// A hash of every node of a table, in grid order; it wraps the same way on
// every target.
static inline uint16_t node_hash(const decl_table *table) {
    uint16_t hash = 0;
    for (int16_t row = 0; row < DECL_GRID_ROWS; row++)
        for (int16_t column = 0; column < DECL_GRID_COLS; column++)
            hash = static_cast<uint16_t>(hash * 31u + static_cast<uint16_t>(decl_node(table, row, column)));
    return hash;
}

#endif
