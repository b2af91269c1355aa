/*
 * Checks error bounds and the field check against the model at seeded points where a compass
 * works. Both measuring functions pull points from next_compass_point until it returns false and
 * count the outcomes in a zeroed result. They start from the same seed but stop at different
 * latitudes.
 */
#include "bound_coverage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lookup_error.h"
#include "sphere_points.h"

// Apart from the accuracy sample's, so that no figure rests on its points.
constexpr uint64_t COVERAGE_SEED = 20261225;

// The next seeded point where a compass works, within |latitude| <= most;
// false once `points` draws are used up.
static bool next_compass_point(uint64_t *state, long *draws, long points, double most,
                               const field_at_date &field, double *lat, double *lon, field_elements *model) {
    // points limits the draws, not the points accepted, so callers get fewer than they asked for.
    // The cheap latitude test comes before the model is evaluated.
    while (*draws < points) {
        ++*draws;
        next_sphere_point(state, lat, lon);
        if (std::fabs(*lat) > most)
            continue;
        *model =
            evaluate_geodetic(field, static_cast<float>(*lat), static_cast<float>(*lon), ACCURACY_HEIGHT_KM);
        if (model->h >= DECL_UNRELIABLE_NT)
            return true;
    }
    return false;
}

// Reorders the list, so the bounds and errors no longer pair up afterwards. An even count gives
// the upper middle value: 1, 2, 3, 4 gives 3. An empty list gives NaN.
static double median_of(std::vector<double> *values) {
    if (values->empty())
        return NAN;
    std::nth_element(values->begin(), values->begin() + values->size() / 2, values->end());
    return (*values)[values->size() / 2];
}

bound_coverage measure_bound_coverage(const decl_table &table, const decl_table &bounds,
                                      const decl_table *table_of_h, const field_at_date &field, long points) {
    bound_coverage c = {};
    std::vector<double> bound_values, errors;
    uint64_t state = COVERAGE_SEED;
    long draws = 0;
    double lat, lon;
    field_elements model;
    while (next_compass_point(&state, &draws, points, COVERAGE_LATITUDE, field, &lat, &lon, &model)) {
        float la = static_cast<float>(lat), lo = static_cast<float>(lon), bound, u;
        // A point without a bound is left out of every count.
        if (decl_try_uncertainty(&table, &bounds, nullptr, la, lo, &bound) != DECL_OK)
            continue;
        double error = std::fabs(lookup_error(table, field, lat, lon));
        ++c.points;
        c.covered += bound >= error;
        bound_values.push_back(bound);
        errors.push_back(error);
        if (table_of_h == nullptr || decl_try_uncertainty(&table, &bounds, table_of_h, la, lo, &u) != DECL_OK)
            continue;
        const decl_bounds &b = bounds.bounds;
        // Safe from a tiny divisor, since next_compass_point accepts only H of DECL_UNRELIABLE_NT
        // or more.
        double h_term = b.model_error_h / model.h;
        // Root of the summed squares: terms of 0.3, 0.4 and 1.2 give 1.3, and an uncertainty of
        // 1.25 is then 3.8 % off and within tolerance.
        double expected =
            std::sqrt(double(bound) * bound + double(b.model_error) * b.model_error + h_term * h_term);
        // No declination can be wrong by more than half a turn.
        if (table.quantity == DECL_QUANTITY_DECLINATION)
            expected = std::fmin(expected, 180.0);
        double difference = std::fabs(u - expected) / expected;
        c.combined += difference <= UNCERTAINTY_TOLERANCE;
        c.worst_combined = std::fmax(c.worst_combined, difference);
    }
    c.median_bound = median_of(&bound_values);
    c.median_error = median_of(&errors);
    return c;
}

field_check_share measure_field_check(const decl_table &table_of_f, const decl_table &table_of_i,
                                      const field_at_date &field, long points) {
    field_check_share s = {};
    uint64_t state = COVERAGE_SEED;
    long draws = 0;
    double lat, lon;
    field_elements model;
    while (next_compass_point(&state, &draws, points, FIELD_CHECK_LATITUDE, field, &lat, &lon, &model)) {
        float la = static_cast<float>(lat), lo = static_cast<float>(lon);
        float f = static_cast<float>(model.f), i = static_cast<float>(model.i);
        ++s.points;
        s.passed += decl_field_check(&table_of_f, &table_of_i, la, lo, f, i) == DECL_FIELD_OK;
        // k = 0 is the reading below the model's, k = 1 the one above. Only one element is shifted
        // at a time, and masking its bit ignores whatever else is flagged.
        for (int k = 0; k < 2; ++k) {
            float off_f = f * (k == 0 ? 0.85f : 1.15f), off_i = i + (k == 0 ? -5.0f : 5.0f);
            s.flagged_f[k] +=
                (decl_field_check(&table_of_f, &table_of_i, la, lo, off_f, i) & DECL_FIELD_F_OUT) != 0;
            s.flagged_i[k] +=
                (decl_field_check(&table_of_f, &table_of_i, la, lo, f, off_i) & DECL_FIELD_I_OUT) != 0;
        }
    }
    return s;
}
