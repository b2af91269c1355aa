// The rate table of a grid's nodes: how fast the declination at each node
// changes, in whole arcminutes a year.
#ifndef DECLINATION_RATE_GRID_H
#define DECLINATION_RATE_GRID_H

#include "calculator_format.h"
#include "table_format.h"

#include <cstdio>

// Fills rates with the yearly rate of declination at every node, at the
// same points as model_grid: the change from the date to a year later, the
// short way round, as the field calculator gives its dD, in arcminutes
// rounded to the nearest whole one (halves away from zero). A rate beyond
// +-DECL_RATE_LIMIT (only at a magnetic pole) is held to it, with a warning
// line on warnings. False with a reason in why when a point cannot be
// formed.
bool rate_grid(const calculator_model &field, const char *date_text, node_grid *rates, FILE *warnings,
               char *why, int why_size);

#endif
