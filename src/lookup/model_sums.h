// The sums over a model's coefficients, order by order (model_field.cpp
// gives the geometry). Two roads, chosen for the whole core here:
// DECL_MODEL_FIXED 0 (hosts, and a single-precision unit: the Cortex-M4F)
// in `real`, model_sums_float.cpp; 1 (AVR and Cortex-M without one, where
// every float step is a library call) in 32-bit fixed point,
// model_sums_fixed.cpp (model_sums_avr.cpp on AVR). Both take the same recurrences; the fixed road
// agrees with the host within the on-target checks' tolerance
// (docs/firmware.md).
#ifndef DECLINATION_MODEL_SUMS_H
#define DECLINATION_MODEL_SUMS_H

#include "model_read.h"

#ifndef DECL_MODEL_FIXED
#if defined(__AVR__) || (defined(__arm__) && !(defined(__ARM_FP) && (__ARM_FP & 4)))
#define DECL_MODEL_FIXED 1
#else
#define DECL_MODEL_FIXED 0
#endif
#endif

// 1 where sum_orders turns the field into the geodetic frame itself, in
// its own arithmetic (the Cortex-M0's road, model_sums_fixed.cpp, and the
// host's build of it; not the ATmega2560's, model_sums_avr.cpp, nor its
// host's build, DECL_MODEL_AVR_ON_HOST): north and down are then the
// geodetic ones.
#if DECL_MODEL_FIXED && !defined(__AVR__) && !defined(DECL_MODEL_AVR_ON_HOST)
#define MODEL_SUMS_GEODETIC 1
#else
#define MODEL_SUMS_GEODETIC 0
#endif

// Where the point lies: cos and sin of its geocentric colatitude and of
// its longitude, the reference radius over its distance, and the years
// from the coefficients' epoch (0 at the table's date: the rates are not
// read then); last cos and sin of its geodetic latitude.
struct model_geometry {
    real ct, st, rho, cos_lambda, sin_lambda, years;
    real cos_phi, sin_phi;
};

// The field along the geocentric north, east and down (with
// MODEL_SUMS_GEODETIC the geodetic), in nT.
void sum_orders(const model_frame &f, const model_geometry &g, real *north, real *east, real *down);

// The first recurrence term of order m in the tables of alpha and beta:
// the orders before hold 13 - k terms each. Unsigned: a signed halving is
// a skip over an ADIW on AVR, which simavr runs wrongly
// (device/check_skips.cmake).
static inline uint8_t first_term(uint8_t m) {
    return static_cast<uint8_t>(m * DECL_MODEL_MAX_DEGREE - static_cast<uint16_t>(m * (m - 1u)) / 2u);
}

#if DECL_MODEL_FIXED
// x in Q24 (|x| < 128), rounded, from the float's bits: on the fixed
// roads' devices a float multiply and its conversion are library calls.
static inline __attribute__((noinline)) int32_t q24(float x) {
    uint32_t bits = float_bits(x);
    uint8_t biased = static_cast<uint8_t>(bits >> 23);
    if (biased < 102)
        return 0;
    // x 2^24 = m 2^(biased - 126).
    uint32_t m = (bits & 0x7fffffu) | 0x800000u;
    uint32_t v = biased >= 126 ? m << (biased - 126) : ((m >> (125 - biased)) + 1) >> 1;
    return (bits >> 31) ? -static_cast<int32_t>(v) : static_cast<int32_t>(v);
}
#endif

#endif
