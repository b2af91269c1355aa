// The step every program that evaluates the model at one date begins with:
// the model file read, the date checked, the coefficients prepared.
#ifndef FIELD_MODEL_AT_DATE_H
#define FIELD_MODEL_AT_DATE_H

#include "decimal_text.h"
#include "field_model.h"

// Reads model_path into *model and prepares it at the date date_text into
// *field.
// Messages go to standard error, each beginning with "program: ": a
// warning when the date lies outside the model's years. With
// calculator_dates, a date the field calculator refuses for the model
// (before its epoch, or more than a year past its end) is refused. Returns 0
// when prepared, 1 when the model file cannot be read or the date is
// refused, 2 when the date is not a decimal year (a usage error).
int prepare_model_at_date(const char *program, const char *model_path, const char *date_text,
                          field_model *model, field_at_date *field, bool calculator_dates = false);

#endif
