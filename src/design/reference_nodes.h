// Grid nodes whose value is fixed whatever the model gives: a text file of
// "row column value" lines, with "#" comments and blank lines.
#ifndef DECLINATION_REFERENCE_NODES_H
#define DECLINATION_REFERENCE_NODES_H

#include "table_format.h"

// Sets every listed node of grid. False with a reason (file and line) in why
// when the file cannot be read or a line is not three whole numbers naming a
// node and a value within least..most (the table's quantity's range in
// stored units); grid is then unchanged.
bool apply_reference_nodes(const char *path, node_grid *grid, char *why, int why_size, int least = -180,
                           int most = 180);

#endif
