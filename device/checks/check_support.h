// What both on-target check firmwares share: failures told one line each,
// the comparison of every node of a table with the host's grid, and of a
// call at every check point with the host's column. (Two firmwares: on the
// ATmega2560 the core reads tables from the low 64 KiB of flash, and all
// the tables of the checks together do not fit there.)
#ifndef DEVICE_CHECK_SUPPORT_H
#define DEVICE_CHECK_SUPPORT_H

#include <math.h>

#include "device_data.h"
#include "platform.h"
#include "table_read.h"

// Host and target both round to float, from double on the host and from
// float steps on the target, so they may differ in the last bit: within
// 1e-5 degree, or one float step where that is larger (2^-16 for values of
// 128 and more, 1.5e-5).
static float tolerance(float expected) {
    return fabsf(expected) >= 128.0f ? 1.0f / 65536.0f : 1e-5f;
}

// Intensities in nT are the stored units' value times 10. The target
// interpolates the stored units (up to 7000) in float, where a step is up
// to 2^-10 of a unit, whatever the value the nodes interpolate to; so the
// error is absolute, not relative to the intensity (at 84.9 N 129.9 E,
// where H is 88 nT, four steps of 88 nT would be 4e-5 nT): within four
// steps of the largest stored value, 4 * 2^-10 * 10 nT = 0.039 nT. The
// worst difference measured is printed beside the degrees'.
static float intensity_tolerance(float) {
    return 4.0f * DECL_INTENSITY_SCALE / 1024.0f;
}

static int16_t failures;

static void fail(const char *what, int32_t a, int32_t b) {
    if (failures++ < 20) {
        out_text("FAIL ");
        out_text(what);
        out_char(' ');
        out_int(a);
        out_char(' ');
        out_int(b);
        out_char('\n');
    }
}

static inline void check_grid(const char *what, const decl_table *table,
                              const int16_t (*grid)[DECL_GRID_COLS]) {
    for (int16_t r = 0; r < DECL_GRID_ROWS; r++)
        for (int16_t c = 0; c < DECL_GRID_COLS; c++)
            if (decl_node(table, r, c) != read_i16(&grid[r][c]))
                fail(what, r, c);
}

static inline void check_table(const char *what, const decl_table *table, int expected) {
    int code = decl_check(table);
    if (code != expected)
        fail(what, code, expected);
}

static float worst_difference, worst_intensity_difference;
static int16_t lookups;

// What a call gives at check point i.
enum call { CALL_LOOKUP, CALL_VALUE, CALL_AT };

// The call at every check point against the host's column: NaN where the
// host gives NaN, and within the tolerance elsewhere. CALL_AT carries the
// table by rates to the point's year.
static inline void check_column(const char *what, enum call call, const decl_table *table, int16_t column,
                                const decl_table *rates = 0) {
    for (int16_t i = 0; i < CHECK_POINTS; i++) {
        float latitude = read_float(&check_points[i][CHECK_LATITUDE]);
        float longitude = read_float(&check_points[i][CHECK_LONGITUDE]);
        float expected = read_float(&check_points[i][column]);
        float got = call == CALL_LOOKUP  ? decl_lookup(table, latitude, longitude)
                    : call == CALL_VALUE ? decl_value(table, latitude, longitude)
                                         : decl_lookup_at(table, rates, latitude, longitude,
                                                          read_float(&check_points[i][CHECK_YEAR]));
        lookups++;
        if (expected != expected) {
            if (got == got)
                fail(what, i, -1);
            continue;
        }
        bool intensity = column == CHECK_HORIZONTAL;
        float difference = fabsf(got - expected);
        if (!(difference <= (intensity ? intensity_tolerance(expected) : tolerance(expected))))
            fail(what, i, static_cast<int32_t>(difference * 1e6f));
        float *worst = intensity ? &worst_intensity_difference : &worst_difference;
        if (difference > *worst)
            *worst = difference;
    }
}

// The summary line, and the end.
[[noreturn]] static inline void finish_checks(const char *what) {
    out_text(what);
    out_text(", ");
    out_int(lookups);
    out_text(" lookups (worst difference from the host in degrees ");
    out_float(worst_difference);
    if (worst_intensity_difference > 0) {
        out_text(", in nT ");
        out_float(worst_intensity_difference);
    }
    out_text("): ");
    out_int(failures);
    out_text(" failures\n");
    finish(failures == 0 ? 0 : 1);
}

#endif
