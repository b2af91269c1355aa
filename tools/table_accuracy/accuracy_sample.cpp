/*
 * Collects the absolute lookup error at points spread over the sphere, by latitude band, and
 * reduces each band to its figures.
 */
#include "accuracy_sample.h"

#include <cmath>
#include <vector>

#include "lookup_error.h"
#include "sphere_points.h"

void measure_accuracy(const table_view &table, const field_at_date &field, long points,
                      error_figures figures[LATITUDE_BANDS]) {
    std::vector<double> errors[LATITUDE_BANDS];
    // Every call restarts from the same seed, so different tables are measured at the same points.
    uint64_t state = SPHERE_POINTS_SEED;
    for (long i = 0; i < points; ++i) {
        double lat, lon;
        next_sphere_point(&state, &lat, &lon);
        errors[latitude_band(lat)].push_back(std::fabs(lookup_error(table, field, lat, lon)));
    }
    for (int b = 0; b < LATITUDE_BANDS; ++b)
        figures[b] = figures_of(&errors[b]);
}
