// A table's accuracy against the model: the lookup's absolute error at
// points spread over the sphere from the fixed seed, as figures by
// latitude band.
#ifndef TABLE_ACCURACY_ACCURACY_SAMPLE_H
#define TABLE_ACCURACY_ACCURACY_SAMPLE_H

#include "error_figures.h"
#include "field_model.h"
#include "table_format.h"

// The number of points table_accuracy takes unless told otherwise.
constexpr long DEFAULT_ACCURACY_POINTS = 100000;

void measure_accuracy(const decl_table &table, const field_at_date &field, long points,
                      error_figures figures[LATITUDE_BANDS]);

// The same for the table carried to year by its rates (decl_lookup_at);
// field is the model at year.
void measure_accuracy_at(const decl_table &table, const decl_table &rates, float year,
                         const field_at_date &field, long points, error_figures figures[LATITUDE_BANDS]);

#endif
