// The on-target benchmark: one lookup at each of the 64 points between two
// marks, the stack painted before and measured after. BENCH_VARIANT picks
// what is called: 0 nothing (the firmware that the others' flash and RAM
// are measured against), 1 the compressed table, 2 a plain 16-bit grid with
// the same interpolation, 3 the full model in float, 4 the packed table of
// the same grid (make_table's header), 5 the compressed table carried by
// its rates to a date (decl_lookup_at), 6 the same with the rate table in
// the packed form, 7 today's packed table's uncertainty with its error
// bounds and a table of H (decl_try_uncertainty), 8 the field check of a
// measured F and I against today's tables of F and I (decl_field_check).
// The flash of 7 and 8 holds their tables too.
#include <math.h>

#include "device_data.h"
#include "field_float.h"
#include "platform.h"
#include "table_read.h"

#ifndef BENCH_VARIANT
#error "BENCH_VARIANT 0..8 must be defined"
#endif

#if BENCH_VARIANT == 4
#include "builtin_packed.h"
#elif BENCH_VARIANT == 7
#include "bounds_declination.h"
#include "bounds_horizontal.h"
#elif BENCH_VARIANT == 8
#include "bounds_inclination.h"
#include "bounds_total.h"
#endif

// The date decl_lookup_at carries the built-in table to: within the 2010
// model's years, 1.75 years from the table's.
static const float RATES_YEAR = 2014.25f;

// The plain grid: the core's lookup with nodes read from a 37 x 73 array.
extern const decl_table plain_table DECL_FLASH;

// A volatile sink keeps each result without any work on it.
static volatile float sink;

__attribute__((noinline)) static float call(float latitude, float longitude)
{
#if BENCH_VARIANT == 1
    return decl_lookup(&decl_builtin_table, latitude, longitude);
#elif BENCH_VARIANT == 2
    return decl_lookup(&plain_table, latitude, longitude);
#elif BENCH_VARIANT == 3
    return field_declination(latitude, longitude);
#elif BENCH_VARIANT == 4
    return decl_lookup(&builtin_packed, latitude, longitude);
#elif BENCH_VARIANT == 5
    return decl_lookup_at(&decl_builtin_table, &builtin_rates, latitude, longitude, RATES_YEAR);
#elif BENCH_VARIANT == 6
    return decl_lookup_at(&decl_builtin_table, &builtin_rates_packed, latitude, longitude, RATES_YEAR);
#elif BENCH_VARIANT == 7
    float u;
    decl_try_uncertainty(&bounds_declination, &bounds_declination_error, &bounds_horizontal, latitude, longitude,
                         &u);
    return u;
#elif BENCH_VARIANT == 8
    return static_cast<float>(decl_field_check(&bounds_total, &bounds_inclination, latitude, longitude, 50000.0f,
                                               60.0f));
#else
    (void)latitude;
    (void)longitude;
    return 0.0f;
#endif
}

int main()
{
    float worst = 0;
    paint_stack();
    for (int16_t i = 0; i < BENCH_POINTS; i++) {
        float latitude = read_float(&bench_points[i][0]);
        float longitude = read_float(&bench_points[i][1]);
        mark_begin();
        float result = call(latitude, longitude);
        mark_end();
        sink = result;
#if BENCH_VARIANT == 3
        float error = fabsf(result - read_float(&bench_points[i][2]));
        if (error > worst)
            worst = error;
#endif
    }
    int16_t stack = stack_used();
    out_text("stack ");
    out_int(stack);
    out_char('\n');
#if BENCH_VARIANT == 3
    // The evaluator must be the model: within a hundredth of a degree of
    // the host's double-precision one.
    out_text("model error ");
    out_float(worst);
    out_char('\n');
    finish(worst <= 0.01f ? 0 : 1);
#else
    (void)worst;
    (void)RATES_YEAR;
    finish(0);
#endif
}
