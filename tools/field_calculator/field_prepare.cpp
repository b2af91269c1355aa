// The date-dependent step: coefficients at the date with the Schmidt
// factors folded in, so the per-point work uses plain Gauss-normalised
// Legendre functions.
#include "field_model.h"

#include <cmath>

// Places a date relative to the model's validity and builds the coefficients for it. prepare_field
// does not check the date, so callers decide beforehand whether to accept it.
bool date_in_validity(const field_model &model, double year) {
    return year >= model.epoch && year < model.valid_until;
}

// With an epoch of 2020 and an end of 2025, 2024.9 is valid, 2025.0 and 2026.0 are in the year
// after, and 2026.1 is refused.
calculator_date calculator_date_rule(const field_model &model, double year) {
    if (date_in_validity(model, year))
        return calculator_date::valid;
    if (year < model.epoch || year > model.valid_until + 1.0)
        return calculator_date::refused;
    return calculator_date::year_after;
}

void prepare_field(const field_model &model, double year, field_at_date *prepared) {
    double dt = year - model.epoch;
    double schmidt[FIELD_SIZE][FIELD_SIZE] = {};
    schmidt[0][0] = 1.0;
    prepared->degree = model.degree;
    for (int n = 1; n <= FIELD_MAX_DEGREE; n++) {
        // Each factor builds on an earlier one, so n and m must rise: [2][0] = 1 * 3 / 2 = 1.5,
        // then [2][1] = 1.5 * sqrt(2 * 2 / 3) = 1.732.
        schmidt[n][0] = schmidt[n - 1][0] * (2 * n - 1) / n;
        for (int m = 1; m <= n; m++)
            schmidt[n][m] = schmidt[n][m - 1] * std::sqrt((double)((n - m + 1) * (m == 1 ? 2 : 1)) / (n + m));
    }
    for (int n = 0; n <= FIELD_MAX_DEGREE; n++) {
        for (int m = 0; m < FIELD_SIZE; m++) {
            double g = model.g[n][m] + dt * model.g_rate[n][m];
            double h = model.h[n][m] + dt * model.h_rate[n][m];
            prepared->g[n][m] = m <= n ? schmidt[n][m] * g : 0.0;
            prepared->h[n][m] = m <= n ? schmidt[n][m] * h : 0.0;
            prepared->mg[n][m] = m * prepared->g[n][m];
            prepared->mh[n][m] = m * prepared->h[n][m];
            // For n = 2, m = 0 this is 1 / (3 * 1) = 0.333; without the cast the integer division
            // would give 0.
            prepared->k[n][m] = n > 1 && m <= n
                ? (double)((n - 1) * (n - 1) - m * m) / ((2 * n - 1) * (2 * n - 3))
                : 0.0;
        }
    }
}
