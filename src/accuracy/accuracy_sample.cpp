/*
 * Collects the lookup's absolute error at seeded sphere points, one list for each latitude band,
 * and has figures_of reduce each list; the two public functions differ only in whether measure
 * gets a rates table.
 */
#include "accuracy_sample.h"

#include <cmath>
#include <vector>

#include "lookup_error.h"
#include "sphere_points.h"

// rates null: the table alone.
static void measure(const decl_table &table, const decl_table *rates, float year, const field_at_date &field,
                    long points, error_figures figures[LATITUDE_BANDS]) {
    std::vector<double> errors[LATITUDE_BANDS];
    // Started anew on each call, so two tables measured with the same number of points meet the
    // same points.
    uint64_t state = SPHERE_POINTS_SEED;
    for (long i = 0; i < points; ++i) {
        double lat, lon;
        next_sphere_point(&state, &lat, &lon);
        double error = rates != nullptr ? lookup_error_at(table, *rates, year, field, lat, lon)
                                        : lookup_error(table, field, lat, lon);
        errors[latitude_band(lat)].push_back(std::fabs(error));
    }
    // With few points a band may have drawn none; its empty list is passed on too.
    for (int b = 0; b < LATITUDE_BANDS; ++b)
        figures[b] = figures_of(&errors[b]);
}

void measure_accuracy(const decl_table &table, const field_at_date &field, long points,
                      error_figures figures[LATITUDE_BANDS]) {
    // Without rates the year is not read, so its value does not matter.
    measure(table, nullptr, 0.0f, field, points, figures);
}

void measure_accuracy_at(const decl_table &table, const decl_table &rates, float year,
                         const field_at_date &field, long points, error_figures figures[LATITUDE_BANDS]) {
    measure(table, &rates, year, field, points, figures);
}
