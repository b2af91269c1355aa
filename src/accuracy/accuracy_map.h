// A world map of a table as SVG text: the table's declination in a diverging
// scale, and beside it the lookup's error against the model in a sequential
// one. Equirectangular, one cell per degree, with axis labels, a legend under
// each panel and the zero-declination line drawn over the first.
#ifndef TABLE_ACCURACY_ACCURACY_MAP_H
#define TABLE_ACCURACY_ACCURACY_MAP_H

#include <cstdio>

#include "field_model.h"
#include "table_format.h"

// Writes the whole document to out. title and subtitle are plain text (they
// are escaped here). Write errors show on the stream.
void write_accuracy_map(FILE *out, const decl_table &table, const field_at_date &field, const char *title,
                        const char *subtitle);

#endif
