// decl_try_uncertainty: the table's bound combined with the model's error.
#include <math.h>

#include "bounds_read.h"
#include "interpolate.h"

// The square root of a sum of squares, at least 0. On ARM not the C
// library's: newlib's sqrtf sets errno and brings a kilobyte of RAM with
// it. With a single-precision unit, its instruction; without, Newton's
// steps from a guess on the float's bits (three give a float's digits).
#if defined(__arm__) && defined(__ARM_FP) && (__ARM_FP & 4)
static inline float root(float x) {
    float r;
    __asm__("vsqrt.f32 %0, %1" : "=t"(r) : "t"(x));
    return r;
}
#elif defined(__arm__)
static float root(float x) {
    if (!(x > 0) || !(x < 3.4e38f))
        return x;
    uint32_t bits;
    __builtin_memcpy(&bits, &x, sizeof bits);
    bits = (bits >> 1) + 0x1fbb4000u;
    float r;
    __builtin_memcpy(&r, &bits, sizeof r);
    for (int16_t k = 0; k < 3; k++)
        r = 0.5f * (r + x / r);
    return r;
}
#else
static inline float root(float x) {
    return sqrtf(x);
}
#endif

// The largest error a declination can have: the half turn.
static const float HALF_TURN = 180.0f;

// The bounds are the table's: the same quantity and date.
static bool bounds_of(const decl_table *table, const decl_table *error_bounds, decl_bounds *b) {
    return read_bounds(error_bounds, b) && read_u8(&error_bounds->quantity) == read_u8(&table->quantity) &&
           read_float(&error_bounds->date) == read_float(&table->date);
}

static enum decl_error refused(enum decl_error error, float *uncertainty) {
    *uncertainty = NAN;
    return error;
}

enum decl_error decl_try_uncertainty(const decl_table *table, const decl_table *error_bounds,
                                     const decl_table *table_of_H, float latitude, float longitude,
                                     float *uncertainty) {
    decl_bounds b;
    uint16_t block;
    if (!flash_in_reach())
        return refused(DECL_ERROR_PLACEMENT, uncertainty);
    if (!bounds_of(table, error_bounds, &b))
        return refused(DECL_ERROR_BOUNDS, uncertainty);
    if (decl_error error = point_error(latitude, longitude))
        return refused(error, uncertainty);
    bound_block(b, latitude, longitude, &block);
    float bound = bound_of_code(b.unit, read_u8(b.codes + block));
    if (table_of_H == 0) {
        *uncertainty = bound;
        return DECL_OK;
    }
    if (!(b.model_error > 0 || b.model_error_h > 0))
        return refused(DECL_ERROR_NO_MODEL_ERROR, uncertainty);
    if (read_u8(&table_of_H->quantity) != DECL_QUANTITY_HORIZONTAL)
        return refused(DECL_ERROR_QUANTITY, uncertainty);
    float h = decl_value(table_of_H, latitude, longitude);
    if (!(h >= 0))
        return refused(DECL_ERROR_NO_FIELD, uncertainty);
    bool declination = read_u8(&table->quantity) == DECL_QUANTITY_DECLINATION;
    float sum = bound * bound + b.model_error * b.model_error;
    if (b.model_error_h > 0) {
        // Where H is 0 the declination is undefined: the half turn.
        if (!(h * HALF_TURN > b.model_error_h)) {
            *uncertainty = HALF_TURN;
            return DECL_OK;
        }
        float h_term = b.model_error_h / h;
        sum += h_term * h_term;
    }
    float u = root(sum);
    *uncertainty = declination && u > HALF_TURN ? HALF_TURN : u;
    return DECL_OK;
}
