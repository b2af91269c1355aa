/*
 * Both public functions go through error_of, which rounds the point to float once, evaluates the
 * model and the table there and subtracts. A null rates pointer selects the plain lookup, and the
 * year then goes unused.
 */
#include "lookup_error.h"

#include <cmath>

#include "lookup.h"
#include "quantity.h"

double wrap_degrees(double angle) {
    // fmod keeps the sign of its dividend, hence the second step for negatives: -190 gives -10,
    // then 350, and 170 in the end. 180 itself comes out as -180.
    double wrapped = std::fmod(angle + 180.0, 360.0);
    if (wrapped < 0)
        wrapped += 360.0;
    return wrapped - 180.0;
}

// The model's element of the quantity's column.
double model_value(const field_elements &e, int quantity) {
    switch (quantity_of(quantity).column) {
    case 'I': return e.i;
    case 'H': return e.h;
    case 'F': return e.f;
    default: return e.d;
    }
}

// rates null: the table alone, of any quantity; with rates, declination
// carried to year.
static double error_of(const decl_table &table, const decl_table *rates, float year,
                       const field_at_date &field, double latitude, double longitude) {
    float lat = static_cast<float>(latitude);
    float lon = static_cast<float>(longitude);
    double model = model_value(evaluate_geodetic(field, lat, lon, ACCURACY_HEIGHT_KM), table.quantity);
    float lookup =
        rates != nullptr ? decl_lookup_at(&table, rates, lat, lon, year) : decl_value(&table, lat, lon);
    double error = lookup - model;
    // Table and model may lie on either side of the 180 degree seam: 179 against -179 is 358 raw
    // and -2 once wrapped.
    return table.quantity == DECL_QUANTITY_DECLINATION ? wrap_degrees(error) : error;
}

double lookup_error(const decl_table &table, const field_at_date &field, double latitude, double longitude) {
    return error_of(table, nullptr, 0.0f, field, latitude, longitude);
}

double lookup_error_at(const decl_table &table, const decl_table &rates, float year,
                       const field_at_date &field, double latitude, double longitude) {
    return error_of(table, &rates, year, field, latitude, longitude);
}
