// The date-dependent step: coefficients at the date with the Schmidt
// factors folded in, so the per-point work uses plain Gauss-normalised
// Legendre functions.
#include "field_model.h"

#include <cmath>

bool date_in_validity(const field_model &model, double year) {
    // The end is exclusive: with a validity of 2025 to 2030, 2025.0 is inside and 2030.0 is not.
    return year >= model.valid_from && year < model.valid_until;
}

calculator_date calculator_date_rule(const field_model &model, double year) {
    if (date_in_validity(model, year))
        return calculator_date::valid;
    // Both comparisons are strict, so the extra year is closed at its end: for a validity ending
    // at 2030, 2030.0 through 2031.0 get the warning and anything later is refused.
    if (year < model.valid_from || year > model.valid_until + 1.0)
        return calculator_date::refused;
    return calculator_date::year_after;
}

int field_block_for(const field_model &model, double year) {
    int i = 0;
    // Relies on the blocks being in date order. A year equal to last_year moves on to the next
    // block, a year before the first block gives index 0, and stopping at block_count - 1 lets the
    // last block answer for everything later.
    while (i < model.block_count - 1 && !(model.block[i].last_year > year))
        i++;
    return i;
}

// g and h at year: between a block without rates and the next one on the
// straight line through both epochs; from any other block with its rates.
static void coefficients_at(const field_model &model, int index, double year,
                            double g[FIELD_SIZE][FIELD_SIZE], double h[FIELD_SIZE][FIELD_SIZE], int *degree) {
    const field_block &b = model.block[index];
    // The last block has no successor, so even without rates it takes the path below, where its
    // coefficients of degree 1 and up stay constant.
    if (b.rate_degree == 0 && index + 1 < model.block_count) {
        const field_block &next = model.block[index + 1];
        // With epochs 2000 and 2005, year 2002 gives a share of 0.4, and a coefficient going from
        // -100 to -90 becomes -96. The share is not clamped, so a year outside the two epochs
        // extends the line.
        const double share = (year - b.epoch) / (next.epoch - b.epoch);
        *degree = b.degree > next.degree ? b.degree : next.degree;
        for (int n = 0; n < FIELD_SIZE; n++)
            for (int m = 0; m < FIELD_SIZE; m++) {
                g[n][m] = b.g[n][m] + share * (next.g[n][m] - b.g[n][m]);
                h[n][m] = b.h[n][m] + share * (next.h[n][m] - b.h[n][m]);
            }
        return;
    }
    const double dt = year - b.epoch;
    *degree = b.degree;
    for (int n = 0; n < FIELD_SIZE; n++)
        for (int m = 0; m < FIELD_SIZE; m++) {
            // Terms above rate_degree keep their epoch value, whatever the rate arrays hold.
            const bool moves = n <= b.rate_degree;
            g[n][m] = b.g[n][m] + (moves ? dt * b.g_rate[n][m] : 0.0);
            h[n][m] = b.h[n][m] + (moves ? dt * b.h_rate[n][m] : 0.0);
        }
}

// The rates of g and h: the slope toward the next block, or the block's own
// rates up to their degree.
static void rates_at(const field_model &model, int index, double g[FIELD_SIZE][FIELD_SIZE],
                     double h[FIELD_SIZE][FIELD_SIZE], int *degree) {
    const field_block &b = model.block[index];
    const bool toward_next = b.rate_degree == 0 && index + 1 < model.block_count;
    // Without a step to the next block this refers to the block itself, which keeps the index in
    // range and makes the degree below the block's own; years is then 0 but is not divided by.
    const field_block &next = model.block[toward_next ? index + 1 : index];
    const double years = next.epoch - b.epoch;
    *degree = b.degree > next.degree ? b.degree : next.degree;
    for (int n = 0; n < FIELD_SIZE; n++)
        for (int m = 0; m < FIELD_SIZE; m++) {
            const bool moves = n <= b.rate_degree;
            g[n][m] = toward_next ? (next.g[n][m] - b.g[n][m]) / years : moves ? b.g_rate[n][m] : 0.0;
            h[n][m] = toward_next ? (next.h[n][m] - b.h[n][m]) / years : moves ? b.h_rate[n][m] : 0.0;
        }
}

// Folds the Schmidt factors into g and h and fills in the recurrence's
// constants.
static void fold(const double g[FIELD_SIZE][FIELD_SIZE], const double h[FIELD_SIZE][FIELD_SIZE], int degree,
                 field_at_date *prepared) {
    prepared->degree = degree;
    double schmidt[FIELD_SIZE][FIELD_SIZE] = {};
    schmidt[0][0] = 1.0;
    for (int n = 1; n <= FIELD_MAX_DEGREE; n++) {
        schmidt[n][0] = schmidt[n - 1][0] * (2 * n - 1) / n;
        // Each factor builds on the one to its left, so m must ascend. The 2 enters at m = 1 and
        // carries on to every higher m: degree 2 gives 1.5, then 1.732, then 0.866.
        for (int m = 1; m <= n; m++)
            schmidt[n][m] = schmidt[n][m - 1] * std::sqrt((double)((n - m + 1) * (m == 1 ? 2 : 1)) / (n + m));
    }
    for (int n = 0; n <= FIELD_MAX_DEGREE; n++) {
        for (int m = 0; m < FIELD_SIZE; m++) {
            prepared->g[n][m] = m <= n ? schmidt[n][m] * g[n][m] : 0.0;
            prepared->h[n][m] = m <= n ? schmidt[n][m] * h[n][m] : 0.0;
            // Differentiating by longitude brings down a factor m. It is applied to the already
            // folded values, so these lines must follow the two above.
            prepared->mg[n][m] = m * prepared->g[n][m];
            prepared->mh[n][m] = m * prepared->h[n][m];
            // For n = 3, m = 1 this is (4 - 1) / (5 * 3) = 0.2. Degree 1 has no degree n - 2 term
            // to subtract, so its row stays 0.
            prepared->k[n][m] =
                n > 1 && m <= n ? (double)((n - 1) * (n - 1) - m * m) / ((2 * n - 1) * (2 * n - 3)) : 0.0;
        }
    }
}

void prepare_field_from(const field_model &model, int block, double year, field_at_date *prepared) {
    double g[FIELD_SIZE][FIELD_SIZE], h[FIELD_SIZE][FIELD_SIZE];
    int degree;
    coefficients_at(model, block, year, g, h, &degree);
    fold(g, h, degree, prepared);
}

void prepare_field(const field_model &model, double year, field_at_date *prepared) {
    prepare_field_from(model, field_block_for(model, year), year, prepared);
}

void prepare_field_rate(const field_model &model, double year, field_at_date *rate) {
    double g[FIELD_SIZE][FIELD_SIZE], h[FIELD_SIZE][FIELD_SIZE];
    int degree;
    // Folding is linear and its factors do not depend on the date, so folded rates are the rates
    // of the folded coefficients and sum_field can use them unchanged.
    rates_at(model, field_block_for(model, year), g, h, &degree);
    fold(g, h, degree, rate);
}

field_elements element_rates(const field_elements &e, const field_elements &rate) {
    static constexpr double DEGREES = 180.0 / 3.14159265358979323846;
    // Keeps the rates of x, y and z; the other four members are overwritten below, since they do
    // not follow from the rates alone.
    field_elements r = rate;
    r.h = (e.x * rate.x + e.y * rate.y) / e.h;
    r.f = (e.x * rate.x + e.y * rate.y + e.z * rate.z) / e.f;
    // The derivative of atan2(y, x), in radians until scaled: x = 3, y = 4 with rates 1 and 0
    // gives -4 / 25 = -0.16, about -9.17 degrees a year.
    r.d = (e.x * rate.y - e.y * rate.x) / (e.h * e.h) * DEGREES;
    // Uses the rate of h computed above, so it has to come after it.
    r.i = (e.h * rate.z - e.z * r.h) / (e.f * e.f) * DEGREES;
    return r;
}
