// The trade-off between a table's bytes and its accuracy, for one model
// and date: every design make_table can choose, beside the peers' designs.
#ifndef TABLE_ACCURACY_FRONTIER_H
#define TABLE_ACCURACY_FRONTIER_H

#include "checked_output.h"
#include "field_model.h"

#include <cstdio>

// The device the frontier is drawn for (enum device_target), and the
// --budget and --cycles (0: any) whose choice it marks.
struct frontier_request {
    int target;
    double budget;
    long cycles;
    const field_model *model;  // the model forms' source; null: tables alone
    double date;
};

// Prints a row for each design, tables and model forms (bytes in the target's flash, the cost
// model's median lookup there, its figures, * for the chosen), then writes
// the SVG of bytes and time against p95 for |latitude| <= 60 to svg.
void write_frontier(const field_at_date &field, long points, const frontier_request &request,
                    checked_output *out, FILE *svg);

#endif
