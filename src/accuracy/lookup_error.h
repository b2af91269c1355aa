// How far a table's lookup lies from the field model at one point.
#ifndef TABLE_ACCURACY_LOOKUP_ERROR_H
#define TABLE_ACCURACY_LOOKUP_ERROR_H

#include "field_model.h"
#include "table_format.h"

// The height the tool's tables stand for: 100 m above the ellipsoid.
constexpr double ACCURACY_HEIGHT_KM = TABLE_HEIGHT_KM;

// An angle in degrees brought into -180..180.
double wrap_degrees(double angle);

// The model's value of a quantity (enum decl_quantity) in its unit: d, i,
// h or f.
double model_value(const field_elements &e, int quantity);

// The lookup's value minus the model's, for the table's quantity (decl_value)
// in degrees or nT; a declination's wrapped to -180..180 degrees.
// The lookup takes single-precision coordinates; the model is evaluated at
// exactly those, so that both answer for the same point.
double lookup_error(const decl_table &table, const field_at_date &field, double latitude, double longitude);

// The same for the table carried to year by its rates (decl_lookup_at);
// field is the model at that year.
double lookup_error_at(const decl_table &table, const decl_table &rates, float year,
                       const field_at_date &field, double latitude, double longitude);

#endif
