#include "error_bounds.h"

#include <cmath>

#include "bounds_read.h"
#include "lookup_error.h"

// The largest error a value of the quantity can have: an angle's is the
// half turn (inclination's range is as wide), an intensity's its range. It
// stands for an error the model cannot say (a declination at a pole).
static double widest_error(int quantity) {
    return quantity == DECL_QUANTITY_HORIZONTAL || quantity == DECL_QUANTITY_TOTAL
               ? DECL_INTENSITY_LIMIT * DECL_INTENSITY_SCALE
               : 180.0;
}

static double largest_in_block(const decl_table &table, const field_at_date &field, int r, int c,
                               long *points) {
    const double height = 180.0 / BOUND_ROWS, width = 360.0 / BOUND_COLUMNS;
    const int n = static_cast<int>(std::lround(height / BOUND_SAMPLE_STEP));
    const int m = static_cast<int>(std::lround(width / BOUND_SAMPLE_STEP));
    double largest = 0;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= m; ++j) {
            double lat = -90.0 + r * height + i * BOUND_SAMPLE_STEP;
            double lon = -180.0 + c * width + j * BOUND_SAMPLE_STEP;
            double e = std::fabs(lookup_error(table, field, lat, lon));
            largest = std::isnan(e) ? widest_error(table.quantity) : std::fmax(largest, e);
            ++*points;
        }
    return largest;
}

void measure_error_bounds(const decl_table &table, const field_at_date &field, error_bounds *bounds) {
    bounds->points = 0;
    double least = HUGE_VAL, most = 0;
    for (int r = 0; r < BOUND_ROWS; ++r)
        for (int c = 0; c < BOUND_COLUMNS; ++c) {
            double e = largest_in_block(table, field, r, c, &bounds->points);
            bounds->largest[r * BOUND_COLUMNS + c] = e;
            if (e > 0)
                least = std::fmin(least, e);
            most = std::fmax(most, e);
        }
    // Code 0 is the power of two at or below the least bound, unless the
    // largest would then lie beyond code 255.
    double unit = least < HUGE_VAL ? std::exp2(std::floor(std::log2(least))) : 1.0 / 1024;
    double span = std::exp2(255.0 / DECL_BOUND_STEPS);
    if (most > unit * span)
        unit = std::exp2(std::ceil(std::log2(most / span)));
    bounds->unit = static_cast<float>(unit);
    for (int b = 0; b < BOUND_BLOCKS; ++b) {
        int k = static_cast<int>(
            std::fmax(0, std::floor(DECL_BOUND_STEPS * std::log2(bounds->largest[b] / unit))));
        while (k < 255 && bound_of_code(bounds->unit, static_cast<uint8_t>(k)) < bounds->largest[b])
            ++k;
        bounds->codes[b] = static_cast<uint8_t>(k);
    }
}

decl_bounds bounds_view(const error_bounds &bounds, float model_error, float model_error_h) {
    return decl_bounds{bounds.codes, bounds.unit, BOUND_ROWS, BOUND_COLUMNS, model_error, model_error_h};
}
