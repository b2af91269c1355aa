/* The model form's status calls from a caller built with -ffast-math,
 * where d != d and isnan(d) are folded to false: every refused height,
 * year, latitude and longitude comes back as its code, with the answer's
 * bits NaN. model_fast_math_failures() gives the calls that did not. C99,
 * no library beyond the core. */
#include <string.h>

#include "declination.h"

#ifndef __FAST_MATH__
#error "this caller must be built with -ffast-math"
#endif

/* Inputs through a volatile, so that nothing folds them. */
static float from_bits(uint32_t bits) {
    float x;
    memcpy(&x, &bits, sizeof x);
    {
        volatile float v = x;
        return v;
    }
}

static int is_nan_bits(float x) {
    uint32_t bits;
    memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7fffffffu) > 0x7f800000u;
}

#define QUIET_NAN 0x7fc00000u
#define INFINITE 0x7f800000u
#define NEGATIVE_INFINITE 0xff800000u

/* A model with rates, valid from 2025.0, answering -1..850 km; 2027.0 lies
 * within. */
int model_fast_math_failures(const struct decl_table *model) {
    const float ok = 2027.0f, lat = 45.0f, lon = 10.0f, height = 0.0f;
    const struct {
        uint32_t latitude, longitude, height, year;
        enum decl_error code;
    } cases[] = {
        {0, 0, QUIET_NAN, 0, DECL_ERROR_HEIGHT},       {0, 0, INFINITE, 0, DECL_ERROR_HEIGHT},
        {0, 0, 0x44fa0000u /* 2000 */, 0, DECL_ERROR_HEIGHT},
        {0, 0, 0, QUIET_NAN, DECL_ERROR_YEAR},         {0, 0, 0, NEGATIVE_INFINITE, DECL_ERROR_YEAR},
        {0, 0, 0, 0x44fdc000u /* 2030 */, DECL_ERROR_YEAR},
        {QUIET_NAN, 0, 0, 0, DECL_ERROR_LATITUDE},     {0x42b50000u /* 90.5 */, 0, 0, 0, DECL_ERROR_LATITUDE},
        {0, INFINITE, 0, 0, DECL_ERROR_LONGITUDE},     {0, QUIET_NAN, 0, 0, DECL_ERROR_LONGITUDE},
    };
    int failures = 0;
    unsigned k;
    for (k = 0; k < sizeof cases / sizeof cases[0]; k++) {
        struct decl_elements e;
        float d;
        float la = cases[k].latitude ? from_bits(cases[k].latitude) : lat;
        float lo = cases[k].longitude ? from_bits(cases[k].longitude) : lon;
        float h = cases[k].height ? from_bits(cases[k].height) : height;
        float y = cases[k].year ? from_bits(cases[k].year) : ok;
        if (decl_try_field(model, la, lo, h, y, &e) != cases[k].code || !is_nan_bits(e.d) || !is_nan_bits(e.f))
            failures++;
        if (cases[k].height == 0 && cases[k].year == 0 &&
            (decl_try_lookup(model, la, lo, &d) != cases[k].code || !is_nan_bits(d)))
            failures++;
        if (cases[k].height == 0 && cases[k].latitude == 0 && cases[k].longitude == 0 &&
            (decl_try_lookup_at(model, DECL_NULL, la, lo, y, &d) != cases[k].code || !is_nan_bits(d)))
            failures++;
    }
    {
        struct decl_elements e;
        if (decl_try_field(model, lat, lon, height, ok, &e) != DECL_OK || is_nan_bits(e.d))
            failures++;
    }
    return failures;
}
