// The table make_table --out writes, made in memory: the model's
// whole-degree declination at every node by the calculator's road, in the
// compressed form of the six files, for a program that answers from it
// without a file.
#ifndef DECLINATION_MODEL_TABLE_H
#define DECLINATION_MODEL_TABLE_H

#include "calculator_format.h"
#include "field_model.h"
#include "table_text.h"

struct model_table {
    field_model model;
    field_at_date field;
    calculator_model answers;
    node_grid grid;
    table_text text;
    decl_table view;  // points into text; its date is the table's
};

// Makes *table of the model in model_path at date_text (a decimal year),
// as make_table --date date_text --out makes it, but quietly: a node at a
// magnetic pole takes the model's declination without a warning. *outside
// tells a date in the year after the model's years, which the field
// calculator takes with a warning. False with a one-line reason in why when
// the model cannot be read or the calculator refuses the date for it.
bool make_model_table(const char *model_path, const char *date_text, model_table *table, bool *outside,
                      char *why, int why_size);

#endif
