#include "lookup_error.h"

#include <cmath>

#include "lookup.h"

double wrap_degrees(double angle) {
    double wrapped = std::fmod(angle + 180.0, 360.0);
    if (wrapped < 0)
        wrapped += 360.0;
    return wrapped - 180.0;
}

double lookup_error(const table_view &table, const field_at_date &field, double latitude,
                    double longitude) {
    float lat = static_cast<float>(latitude);
    float lon = static_cast<float>(longitude);
    double model = evaluate_geodetic(field, lat, lon, ACCURACY_HEIGHT_KM).d;
    return wrap_degrees(lookup_declination(table, lat, lon) - model);
}
