/*
 * Gives the signed difference, lookup minus model, at one point, for a table alone or one carried
 * to a year by its rates.
 */
#include "lookup_error.h"

#include <cmath>

#include "lookup.h"

// The result lies in [-180, 180), so 179 against -179 differs by -2, not 358.
double wrap_degrees(double angle) {
    double wrapped = std::fmod(angle + 180.0, 360.0);
    // fmod keeps the sign of its dividend.
    if (wrapped < 0)
        wrapped += 360.0;
    return wrapped - 180.0;
}

// rates null: the table alone.
static double error_of(const table_view &table, const table_view *rates, float year,
                       const field_at_date &field, double latitude, double longitude) {
    // The model gets the same rounded coordinates as the lookup, so rounding them adds no error.
    float lat = static_cast<float>(latitude);
    float lon = static_cast<float>(longitude);
    double model = evaluate_geodetic(field, lat, lon, ACCURACY_HEIGHT_KM).d;
    float lookup = rates != nullptr ? decl_lookup_at(&table, rates, lat, lon, year)
                                    : lookup_declination(table, lat, lon);
    return wrap_degrees(lookup - model);
}

double lookup_error(const table_view &table, const field_at_date &field, double latitude,
                    double longitude) {
    return error_of(table, nullptr, 0.0f, field, latitude, longitude);
}

double lookup_error_at(const table_view &table, const table_view &rates, float year,
                       const field_at_date &field, double latitude, double longitude) {
    return error_of(table, &rates, year, field, latitude, longitude);
}
