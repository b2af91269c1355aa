// The trade-off between a table's bytes and its accuracy, for one model
// and date: every design make_table can choose, beside the peers' designs.
#ifndef TABLE_ACCURACY_FRONTIER_H
#define TABLE_ACCURACY_FRONTIER_H

#include "checked_output.h"
#include "field_model.h"

#include <cstdio>

// Prints a row for each design (bytes, the AVR cycles the device benchmark
// measured for its form where it has, and its figures), then writes the SVG
// plot of bytes against p95 for |latitude| <= 60 to svg.
void write_frontier(const field_at_date &field, long points, checked_output *out, FILE *svg);

#endif
