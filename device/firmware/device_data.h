// What device_data worked out on the host, compiled into the firmware, and
// the tables make_table made on the host for it.
#ifndef DEVICE_DATA_H
#define DEVICE_DATA_H

#include "declination.h"

// What device_data writes is in flash as DECL_FLASH data is (declination.h),
// but each array in a section of its own on AVR: DECL_FLASH puts all of a
// file's data in one section, and a firmware that reads only some of these
// arrays (a benchmark variant, its baseline) drops the others only if
// -Wl,--gc-sections can take them one by one. The declarations below say
// no section; the definitions' own holds.
#if defined(__AVR__)
#define DEVICE_FLASH(name) __attribute__((__section__(".progmem.gcc_declination." #name)))
#else
#define DEVICE_FLASH(name)
#endif

static const int16_t CHECK_POINTS = 256;
static const int16_t BENCH_POINTS = 64;
static const int16_t DAMAGED_TABLE_COUNT = 10;
static const int16_t DAMAGED_PACKED_COUNT = 7;
static const int16_t MODEL_TERMS = 91;  // degrees 0..12

// Every node of the built-in table and of today's, as the host decodes them.
extern const int16_t builtin_grid[DECL_GRID_ROWS][DECL_GRID_COLS];
extern const int16_t today_grid[DECL_GRID_ROWS][DECL_GRID_COLS];

// The columns of check_points: the point, the built-in table's lookup and
// today's, today's inclination (degrees) and horizontal intensity (nT),
// the zone of that intensity, a year and today's lookup carried to it by
// its rates. NaN where refused.
enum {
    CHECK_LATITUDE,
    CHECK_LONGITUDE,
    CHECK_BUILTIN,
    CHECK_TODAY,
    CHECK_INCLINATION,
    CHECK_HORIZONTAL,
    CHECK_ZONE,
    CHECK_YEAR,
    CHECK_AT,
    CHECK_COLUMNS
};
extern const float check_points[CHECK_POINTS][CHECK_COLUMNS];
// At each check point and its year, the lookup of the header fine_rates_10
// (a 5-degree quarter-degree table) carried by its 10-degree rates.
extern const float coarse_at[CHECK_POINTS];
// decl_check's code and the node hash of each damaged table, the packed
// ones after the compressed ones.
extern const int16_t damaged_expected[DAMAGED_TABLE_COUNT + DAMAGED_PACKED_COUNT][2];
// Latitude, longitude and the model's declination there.
extern const float bench_points[BENCH_POINTS][3];
// The model at the benchmark's date: Schmidt-normalised g and h and the
// Legendre recurrence constants, by n (n + 1) / 2 + m.
extern const float model_g[MODEL_TERMS];
extern const float model_h[MODEL_TERMS];
extern const float model_k[MODEL_TERMS];
extern const int16_t model_degree;

// Today's tables (WMM2025 at 2026.97) and the built-in table's rates, from
// the six files make_table wrote (firmware/text_table.cpp).
extern const decl_table today_table DECL_FLASH;
extern const decl_table today_rates DECL_FLASH;
extern const decl_table inclination_table DECL_FLASH;
extern const decl_table horizontal_table DECL_FLASH;
extern const decl_table builtin_rates DECL_FLASH;
// The same two rate tables in the packed form, made by device_data with
// the packer.
extern const decl_table today_rates_packed;
extern const decl_table builtin_rates_packed;

#endif
