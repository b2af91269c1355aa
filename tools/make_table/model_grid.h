// The road of a table in one process: every grid point through the field
// model and the calculator's line layout, read back as "Build Lookup Table"
// reads it.
#ifndef DECLINATION_MODEL_GRID_H
#define DECLINATION_MODEL_GRID_H

#include "field_model.h"
#include "table_format.h"

// Fills grid with the whole-degree declination of every node at the date
// written as date_text (the date field of the input lines). False with a
// reason in why when a line cannot be formed or read back.
bool model_grid(const field_at_date &field, const char *date_text, declination_grid *grid,
                char *why, int why_size);

#endif
