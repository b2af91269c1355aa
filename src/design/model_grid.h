// The road of a table in one process: every grid point through the field
// model and the calculator's line layout, read back as "Build Lookup Table"
// reads it.
#ifndef DECLINATION_MODEL_GRID_H
#define DECLINATION_MODEL_GRID_H

#include "calculator_format.h"
#include "table_format.h"

#include <cstdio>

// Fills grid with the whole-degree declination of every node at the date
// written as date_text (the date field of the input lines), or with the
// quantity's column (enum decl_quantity) in its stored units. A node at a
// magnetic pole, where the calculator gives no declination, takes the
// model's, with a warning line on warnings (none when it is null). False with a reason in why when
// a line cannot be formed or read back.
bool model_grid(const calculator_model &field, const char *date_text, node_grid *grid, FILE *warnings,
                char *why, int why_size, int quantity = DECL_QUANTITY_DECLINATION);

// The point of the node at row, column as the calculator reads it from the
// line "Build Input File" writes for it at date_text. False with a reason.
bool grid_point(int row, int column, const char *date_text, calculator_point *point, char *why, int why_size);

#endif
