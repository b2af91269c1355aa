// The on-target benchmark: one lookup at each of the 64 points between two
// marks, the stack painted before and measured after. BENCH_VARIANT picks
// what is called: 0 nothing (the firmware that the others' flash and RAM
// are measured against), 1 the compressed table (decl_try_lookup, as the
// other table variants call the status calls), 2 a plain 16-bit grid with
// the same interpolation, 3 the full model in float, 4 the packed table of
// the same grid (make_table's header), 5 the compressed table carried by
// its rates to a date (decl_lookup_at), 6 the same with the rate table in
// the packed form, 7 today's packed table's uncertainty with its error
// bounds and a table of H (decl_try_uncertainty), 8 the field check of a
// measured F and I against today's tables of F and I (decl_field_check);
// the flash of 7 and 8 holds their tables too; 9 a minimal plain lookup
// written for the 16-bit grid alone (minimal_plain.cpp), 10, 11 and 12
// decl_check of the compressed and the packed table and decl_check_rates
// of the packed table with its packed rates (a handful of calls: a check
// is some 10^5 cycles or instructions), 13 the packed table carried by its
// packed rates (decl_try_lookup_at), 14 and 15 the tables make_table
// --budget 2048 and --budget 1100 choose (decl_try_lookup), 16 and 17 the
// minimal plain lookup of a plain 16-bit grid of the same geometry and
// nodes as each (minimal_design.cpp), 18 and 19 the 5-degree design of
// fitted quarter-degree nodes in second differences (the --budget 2048
// table's) carried by its fitted rates to 2029.0 (decl_try_lookup_at), on
// its own grid and on a 10-degree grid; 20 today's packed table, the world
// table make_table writes for WMM2025 at 2026.97, and 21 and 22 the packed
// form's longest walks (worst_packed.cmake: every node a node record, and
// every column a change of its own), decl_try_lookup each: the header's
// stated cost of a packed lookup bounds all three; 23 the minimal plain
// lookup checked as a careful firmware calls it (checked_minimal_plain.cpp);
// 24 the model form (model_data's degree-12 model with its rates,
// decl_try_lookup, at the table's date: no rate is read), 25 its
// decl_check, 26 the same model carried by its rates to 2029.0
// (decl_try_lookup_at, the table as its own rates), 27 every element at
// 10 km in 2029.0 (decl_try_field); 30 the table of any design header (BENCH_DESIGN_HEADER, its table
// BENCH_DESIGN_TABLE), for the cost model's figures of each form (with
// BENCH_NO_SCAN, a model form, whose cost does not depend on the cell, it
// scans no cell). Then, for
// the variants with
// a table, one lookup at the centre of every cell of the grid, between the
// scan's marks: the harness reports the slowest, the call a firmware must
// budget for.
#include <math.h>

#include "device_data.h"
#include "field_float.h"
#include "platform.h"
#include "table_read.h"

#ifndef BENCH_VARIANT
#error "BENCH_VARIANT 0..27 or 30 must be defined"
#endif

#if BENCH_VARIANT == 14
#include "budget_2048.h"
#elif BENCH_VARIANT == 15
#include "budget_1100.h"
#elif BENCH_VARIANT == 4 || (BENCH_VARIANT >= 11 && BENCH_VARIANT <= 13)
#include "builtin_packed.h"
#elif BENCH_VARIANT == 30
#include BENCH_DESIGN_HEADER
#elif BENCH_VARIANT == 18
#include "fine_rates_5.h"
#elif BENCH_VARIANT == 19
#include "fine_rates_10.h"
#elif BENCH_VARIANT == 20
#include "today_packed.h"
#elif BENCH_VARIANT == 21
#include "worst_literals.h"
#elif BENCH_VARIANT == 22
#include "worst_changes.h"
#elif BENCH_VARIANT >= 24 && BENCH_VARIANT <= 27
#include "model_tables.h"
#elif BENCH_VARIANT == 7
#include "bounds_declination.h"
#include "bounds_horizontal.h"
#elif BENCH_VARIANT == 8
#include "bounds_inclination.h"
#include "bounds_total.h"
#endif
#include "minimal_plain.h"

// The checks are called a few times, not at every point.
#define IS_CHECK ((BENCH_VARIANT >= 10 && BENCH_VARIANT <= 12) || BENCH_VARIANT == 25)
#if IS_CHECK
static const int16_t CALLS = 8;
#else
static const int16_t CALLS = BENCH_POINTS;
#endif

// The date decl_lookup_at carries the built-in table to: within the 2010
// model's years, 1.75 years from the table's.
static const float RATES_YEAR = 2014.25f;
// ... and today's tables to: within the 2025 model's years, 2.03 years
// from the tables' 2026.97.
static const float TODAY_RATES_YEAR = 2029.0f;
// The height decl_try_field answers at: an aircraft's, within the model's.
static const float FIELD_HEIGHT_KM = 10.0f;

// The plain grid: the core's lookup with nodes read from a 37 x 73 array.
extern const decl_table plain_table DECL_FLASH;

// A volatile sink keeps each result without any work on it.
static volatile float sink;

// The table variants call the status calls, as a firmware should; the
// plain grids and the model return their float.
#define TRY_CALL                                                                                             \
    (BENCH_VARIANT == 1 || BENCH_VARIANT == 4 || BENCH_VARIANT == 5 || BENCH_VARIANT == 6 ||                 \
     BENCH_VARIANT == 13 || BENCH_VARIANT == 14 || BENCH_VARIANT == 15 || BENCH_VARIANT == 18 ||             \
     BENCH_VARIANT == 19 || (BENCH_VARIANT >= 20 && BENCH_VARIANT <= 22) || BENCH_VARIANT == 24 ||           \
     BENCH_VARIANT == 26 || BENCH_VARIANT == 30)
__attribute__((noinline)) static float call(float latitude, float longitude) {
#if TRY_CALL
    float degrees;
#endif
#if BENCH_VARIANT == 1
    decl_try_lookup(&decl_builtin_table, latitude, longitude, &degrees);
#elif BENCH_VARIANT == 2
    return decl_lookup(&plain_table, latitude, longitude);
#elif BENCH_VARIANT == 3
    return field_declination(latitude, longitude);
#elif BENCH_VARIANT == 4
    decl_try_lookup(&builtin_packed, latitude, longitude, &degrees);
#elif BENCH_VARIANT == 5
    decl_try_lookup_at(&decl_builtin_table, &builtin_rates, latitude, longitude, RATES_YEAR, &degrees);
#elif BENCH_VARIANT == 6
    decl_try_lookup_at(&decl_builtin_table, &builtin_rates_packed, latitude, longitude, RATES_YEAR, &degrees);
#elif BENCH_VARIANT == 7
    float u;
    decl_try_uncertainty(&bounds_declination, &bounds_declination_error, &bounds_horizontal, latitude,
                         longitude, &u);
    return u;
#elif BENCH_VARIANT == 8
    return static_cast<float>(
        decl_field_check(&bounds_total, &bounds_inclination, latitude, longitude, 50000.0f, 60.0f));
#elif BENCH_VARIANT == 9
    return minimal_plain_lookup(latitude, longitude);
#elif BENCH_VARIANT == 13
    decl_try_lookup_at(&builtin_packed, &builtin_rates_packed, latitude, longitude, RATES_YEAR, &degrees);
#elif BENCH_VARIANT == 14
    decl_try_lookup(&budget_2048, latitude, longitude, &degrees);
#elif BENCH_VARIANT == 15
    decl_try_lookup(&budget_1100, latitude, longitude, &degrees);
#elif BENCH_VARIANT == 18
    decl_try_lookup_at(&fine_rates_5, &fine_rates_5_rates, latitude, longitude, TODAY_RATES_YEAR, &degrees);
#elif BENCH_VARIANT == 19
    decl_try_lookup_at(&fine_rates_10, &fine_rates_10_rates, latitude, longitude, TODAY_RATES_YEAR, &degrees);
#elif BENCH_VARIANT == 24
    decl_try_lookup(&model_rates, latitude, longitude, &degrees);
#elif BENCH_VARIANT == 26
    decl_try_lookup_at(&model_rates, &model_rates, latitude, longitude, TODAY_RATES_YEAR, &degrees);
#elif BENCH_VARIANT == 27
    // Every element is written; the declination stands for them.
    decl_elements field;
    decl_try_field(&model_rates, latitude, longitude, FIELD_HEIGHT_KM, TODAY_RATES_YEAR, &field);
    return field.d;
#elif BENCH_VARIANT == 30
    decl_try_lookup(&BENCH_DESIGN_TABLE, latitude, longitude, &degrees);
#elif BENCH_VARIANT == 16 || BENCH_VARIANT == 17
    return minimal_design_lookup(latitude, longitude);
#elif BENCH_VARIANT == 20
    decl_try_lookup(&today_packed, latitude, longitude, &degrees);
#elif BENCH_VARIANT == 21
    decl_try_lookup(&worst_literals, latitude, longitude, &degrees);
#elif BENCH_VARIANT == 22
    decl_try_lookup(&worst_changes, latitude, longitude, &degrees);
#elif BENCH_VARIANT == 23
    return checked_minimal_plain_lookup(latitude, longitude);
#elif IS_CHECK
    // The code, which must be DECL_OK (0), as the result.
    sink = latitude;
    sink = longitude;
#if BENCH_VARIANT == 10
    return static_cast<float>(decl_check(&decl_builtin_table));
#elif BENCH_VARIANT == 11
    return static_cast<float>(decl_check(&builtin_packed));
#elif BENCH_VARIANT == 25
    return static_cast<float>(decl_check(&model_rates));
#else
    return static_cast<float>(decl_check_rates(&builtin_packed, &builtin_rates_packed));
#endif
#else
    // The baseline reads every point as the others do, so that it keeps
    // the points' array too and the others' flash is their call's alone.
    sink = latitude;
    return longitude;
#endif
#if TRY_CALL
    return degrees;
#endif
}

// The centres of the cells, in flash: the firmware without the call holds
// the same arrays and the same scan, so that neither adds to the flash a
// variant takes beyond it, and no float arithmetic of the scan's own is
// linked. The model forms scan too: their cost hardly depends on the point
// (some 2 % apart), but the slowest is what a firmware budgets for. Under
// qemu a scan counts some 1.3 million instructions a second (the
// Cortex-M0's lookup over every cell would take two minutes), so on the
// Cortex-M builds they scan every fifth row (-87.5, -62.5 .. 87.5, 576
// cells), but for the Cortex-M4F's lookup at the table's date, which scans
// every cell in some 20 seconds; the Cortex-M0's year and field scan none
// (some 40 seconds each even so).
#define CENTRES_4(a) (a), (a) + 5.0f, (a) + 10.0f, (a) + 15.0f
#define CENTRES_12(a) CENTRES_4(a), CENTRES_4((a) + 20.0f), CENTRES_4((a) + 40.0f)
#define CENTRES_36(a) CENTRES_12(a), CENTRES_12((a) + 60.0f), CENTRES_12((a) + 120.0f)
static_assert(DECL_GRID_STEP == 5 && DECL_GRID_ROWS == 37 && DECL_GRID_COLS == 73, "the centres below");
static const float cell_latitudes[DECL_GRID_ROWS - 1] DECL_FLASH = {CENTRES_36(-87.5f)};
static const float cell_longitudes[DECL_GRID_COLS - 1] DECL_FLASH = {CENTRES_36(-177.5f), CENTRES_36(2.5f)};
// The coordinates are also written here, so that the firmware without the
// call keeps the arrays too.
static volatile float scanned;
#if BENCH_VARIANT == 3 || IS_CHECK || defined(BENCH_NO_SCAN) ||                                              \
    (defined(__arm__) && !defined(__ARM_FP) && (BENCH_VARIANT == 26 || BENCH_VARIANT == 27))
static volatile int16_t scan_rows = 0;
#else
static volatile int16_t scan_rows = DECL_GRID_ROWS - 1;
#endif
#if !defined(__AVR__) && BENCH_VARIANT >= 24 && BENCH_VARIANT <= 27 &&                                       \
    !(BENCH_VARIANT == 24 && defined(__ARM_FP))
static const int16_t SCAN_ROW_STEP = 5;
#else
static const int16_t SCAN_ROW_STEP = 1;
#endif
static_assert((DECL_GRID_ROWS - 2) % SCAN_ROW_STEP == 0, "a scan of rows takes both polar rows");

static void scan_every_cell() {
    for (int16_t row = 0; row < scan_rows; row += SCAN_ROW_STEP) {
        float latitude = read_float(&cell_latitudes[row]);
        scanned = latitude;
        for (int16_t column = 0; column < DECL_GRID_COLS - 1; column++) {
            float longitude = read_float(&cell_longitudes[column]);
            scanned = longitude;
            scan_begin();
            float result = call(latitude, longitude);
            scan_end();
            sink = result;
        }
    }
}

int main() {
    float worst = 0;
    paint_stack();
    bool checked = true;
    for (int16_t i = 0; i < CALLS; i++) {
        float latitude = read_float(&bench_points[i][0]);
        float longitude = read_float(&bench_points[i][1]);
        mark_begin();
        float result = call(latitude, longitude);
        mark_end();
        sink = result;
        if (IS_CHECK && result != 0.0f)
            checked = false;
#if BENCH_VARIANT == 3
        float error = fabsf(result - read_float(&bench_points[i][2]));
        if (error > worst)
            worst = error;
#endif
    }
    int16_t stack = stack_used();
    scan_every_cell();
    out_text("stack ");
    out_int(stack);
    out_char('\n');
#if BENCH_VARIANT == 3
    // The evaluator must be the model: within a hundredth of a degree of
    // the host's double-precision one.
    (void)checked;
    out_text("model error ");
    out_float(worst);
    out_char('\n');
    finish(worst <= 0.01f ? 0 : 1);
#else
    (void)worst;
    (void)RATES_YEAR;
    (void)TODAY_RATES_YEAR;
    (void)FIELD_HEIGHT_KM;
    finish(checked ? 0 : 1);
#endif
}
