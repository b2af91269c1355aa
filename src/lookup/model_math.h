// The few functions of an angle and the square root the model form's
// evaluator takes once a call. On a host the C library's, in double; on a
// device in float, and on ARM not newlib's (which set errno and bring a
// kilobyte of RAM with it): short series on a reduced angle, Newton's
// steps for the root, the single-precision unit's root where there is one.
#ifndef DECLINATION_MODEL_MATH_H
#define DECLINATION_MODEL_MATH_H

#include <math.h>

#include "interpolate.h"

static const real PI = real(3.14159265358979323846);
static const real RADIANS = PI / 180;

#if !DECL_FLOAT_LOOKUP

static inline void sin_cos_degrees(real degrees, real *s, real *c) {
    *s = sin(degrees * RADIANS);
    *c = cos(degrees * RADIANS);
}
static inline real root(real x) {
    return sqrt(x);
}
static inline real inverse_root(real x) {
    return 1 / sqrt(x);
}
static inline real atan2_degrees(real y, real x) {
    return atan2(y, x) / RADIANS;
}

#elif (defined(__arm__) && !(defined(__ARM_FP) && (__ARM_FP & 4))) || \
    (defined(DECL_MODEL_INTEGER_MATH) && DECL_MODEL_INTEGER_MATH)
// The Cortex-M without a float unit (and a host build that checks it): in
// integers.
#include "model_math_integer.h"

#else

// sin and cos of an angle of -180..180 degrees: the nearest quarter turn
// taken off (exact in float), then the series on -45..45 degrees, whose
// first omitted term is below 2e-9.
static void sin_cos_degrees(float degrees, float *s, float *c) {
    int16_t quarter = static_cast<int16_t>(degrees >= 0 ? (degrees + 45.0f) * (1.0f / 90) : (degrees - 45.0f) * (1.0f / 90));
    float x = (degrees - 90.0f * quarter) * RADIANS, x2 = x * x;
#if defined(__AVR__)
    // Horner's form on the coefficients: a step a product and a sum, each
    // a library call here.
    float sin_x = x + x * x2 * (-1.0f / 6 + x2 * (1.0f / 120 + x2 * (-1.0f / 5040 + x2 * (1.0f / 362880))));
    float cos_x = 1.0f + x2 * (-0.5f + x2 * (1.0f / 24 + x2 * (-1.0f / 720 + x2 * (1.0f / 40320 + x2 * (-1.0f / 3628800)))));
#else
    // (Products by the reciprocals: a division is a long call on AVR.)
    float sin_x =
        x * (1.0f - x2 * (1.0f / 6) * (1.0f - x2 * (1.0f / 20) * (1.0f - x2 * (1.0f / 42) * (1.0f - x2 * (1.0f / 72)))));
    float cos_x = 1.0f - x2 * 0.5f *
                             (1.0f - x2 * (1.0f / 12) *
                                         (1.0f - x2 * (1.0f / 30) * (1.0f - x2 * (1.0f / 56) * (1.0f - x2 * (1.0f / 90)))));
#endif
    switch (quarter & 3) {
    case 0: *s = sin_x; *c = cos_x; break;
    case 1: *s = cos_x; *c = -sin_x; break;
    case 2: *s = -sin_x; *c = -cos_x; break;
    default: *s = -cos_x; *c = sin_x; break;
    }
}

#if defined(__arm__) && defined(__ARM_FP) && (__ARM_FP & 4)
static inline float root(float x) {
    float r;
    __asm__("vsqrt.f32 %0, %1" : "=t"(r) : "t"(x));
    return r;
}
static inline float inverse_root(float x) {
    return 1.0f / root(x);
}
#else
static inline float root(float x) {
    return sqrtf(x);
}
static inline float inverse_root(float x) {
    return 1.0f / sqrtf(x);
}
#endif

#if defined(__arm__)
// atan of 0..1: above tan(pi / 8) by the quarter turn's half less atan((1 -
// a) / (1 + a)), so that the series runs on at most 0.4142, whose first
// omitted term is below 2e-8.
static float atan_unit(float a) {
    bool folded = a > 0.41421356f;
    if (folded)
        a = (1.0f - a) / (1.0f + a);
    float a2 = a * a;
    float t = a * (1.0f - a2 * (1.0f / 3 - a2 * (1.0f / 5 - a2 * (1.0f / 7 - a2 * (1.0f / 9 - a2 * (1.0f / 11 -
                                                                     a2 * (1.0f / 13 - a2 * (1.0f / 15))))))));
    return folded ? PI / 4 - t : t;
}

static float atan2_degrees(float y, float x) {
    float ay = y < 0 ? -y : y, ax = x < 0 ? -x : x;
    if (ax == 0 && ay == 0)
        return 0;
    float t = ay <= ax ? atan_unit(ay / ax) : PI / 2 - atan_unit(ax / ay);
    if (x < 0)
        t = PI - t;
    return (y < 0 ? -t : t) / RADIANS;
}
#else
// By the product with degrees a radian: a division is a long call on AVR.
static inline float atan2_degrees(float y, float x) {
    return atan2f(y, x) * (180 / PI);
}
#endif

#endif

#endif
