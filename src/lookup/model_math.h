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
#elif defined(__arm__)
// 1 / sqrt(x) in integers, whose 32-bit product is one instruction here
// (a float multiply is a library call of some 120): x = m 4^e with m in
// [1, 4), 1 / sqrt(m) in (1/2, 1] from a guess within 5.6 % by three of
// Newton's steps y (3 - m y^2) / 2, each within 1.5 times the square of the
// last's error, to a float's digits. x positive, finite and normal.
static inline uint32_t high_word(uint32_t a, uint32_t b) {
    uint32_t a_high = a >> 16, a_low = a & 0xffffu, b_high = b >> 16, b_low = b & 0xffffu;
    return a_high * b_high + ((a_high * b_low) >> 16) + ((a_low * b_high) >> 16);
}
static float inverse_root(float x) {
    // 1 / sqrt(m) at the middle of each quarter of [1, 4), Q31.
    static const uint32_t GUESS[12] = {2027808486u, 1833279004u, 1685874034u, 1569173291u, 1473799776u, 1393954487u, 1325831753u, 1266816279u, 1215043330u, 1169142594u, 1128081402u, 1091064748u};
    uint32_t bits = float_bits(x);
    int16_t exponent = static_cast<int16_t>(static_cast<int16_t>((bits >> 23) & 0xffu) - 127);
    uint32_t m = ((bits & 0x7fffffu) | 0x800000u) << (7 + (exponent & 1));  // Q30
    uint32_t y = GUESS[(m >> 28) - 4];                                       // Q31
    for (int16_t k = 0; k < 3; k++) {
        uint32_t m_y2 = high_word(m, high_word(y, y)) << 2;  // Q30
        y = high_word(y, 3u * (1u << 30) - m_y2) << 1;
    }
    // y 2^-e, e = floor(exponent / 2): from Q31 to the float's 24 bits,
    // rounded (a carry into the exponent is the next power of two).
    int16_t e = static_cast<int16_t>(exponent >> 1);
    return bits_float((static_cast<uint32_t>(126 - e) << 23) + ((y + 64u) >> 7) - 0x800000u);
}
static inline float root(float x) {
    return x > 0 ? x * inverse_root(x) : 0;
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
