// decl_field_check: a measured field against the tables of F and I.
#include <math.h>

#include "bounds_read.h"
#include "interpolate.h"

// x above 0 and finite, on the bits: a caller's or a core's -ffast-math
// folds a comparison with NaN.
static inline bool is_positive_finite(float x) {
    return float_bits(x) - 1u < INFINITY_BITS - 1u;
}

// How far the measurement may lie from the table's value of quantity:
// DECL_FIELD_FACTOR times the model's error plus the table's bound. False
// for a table of another quantity, without bounds or the model's error, or
// at a point the lookup refuses.
static bool expected(const decl_table *table, int quantity, float latitude, float longitude, float *value,
                     float *range) {
    decl_bounds b;
    float bound;
    if (read_u8(&table->quantity) != quantity || !read_bounds(table, &b) || !is_positive_finite(b.model_error) ||
        !bound_at(table, latitude, longitude, &bound))
        return false;
    *value = decl_value(table, latitude, longitude);
    *range = DECL_FIELD_FACTOR * b.model_error + bound;
    return is_finite_bits(*value);
}

// Every refusal is decided on the bits, before any arithmetic on the
// measurement.
enum decl_field decl_field_check(const decl_table *table_of_F, const decl_table *table_of_I, float latitude,
                                 float longitude, float measured_F_nT, float measured_I_degrees) {
    float f, f_range, i, i_range;
    if (!flash_in_reach() || !is_finite_bits(measured_F_nT) || !is_finite_bits(measured_I_degrees) ||
        !expected(table_of_F, DECL_QUANTITY_TOTAL, latitude, longitude, &f, &f_range) ||
        !expected(table_of_I, DECL_QUANTITY_INCLINATION, latitude, longitude, &i, &i_range))
        return DECL_FIELD_UNKNOWN;
    uint8_t out = DECL_FIELD_OK;
    if (fabsf(measured_F_nT - f) > f_range)
        out |= DECL_FIELD_F_OUT;
    if (fabsf(measured_I_degrees - i) > i_range)
        out |= DECL_FIELD_I_OUT;
    return static_cast<decl_field>(out);
}
