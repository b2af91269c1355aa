// Reading one node of the declination grid back out of a compressed table.
#ifndef DECLINATION_GRID_NODE_H
#define DECLINATION_GRID_NODE_H

#include <cstdint>

#include "table_format.h"

// The declination in whole degrees at grid row 0..36, column 0..72.
// Works from the view's arrays alone, every call afresh: nothing is decoded
// ahead of time or kept between calls.
//
// A row or column outside the grid gives 0. Damaged views never lead to a
// read outside the counts the view gives: data that is missing (a slot or
// compressed row the view does not hold) gives 0, and a row whose records are
// cut short by record_count, or end before the column, gives the value
// reached by then. A record with run + 1 <= 0 covers no column.
int grid_node_declination(const table_view &table, int16_t row, int16_t column);

// The same for the table built into the tool.
int grid_node_declination(int16_t row, int16_t column);

#endif
