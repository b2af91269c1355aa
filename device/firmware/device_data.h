// What device_data worked out on the host, compiled into the firmware.
#ifndef DEVICE_DATA_H
#define DEVICE_DATA_H

#include "declination.h"

static const int16_t CHECK_POINTS = 256;
static const int16_t BENCH_POINTS = 64;
static const int16_t DAMAGED_TABLE_COUNT = 10;
static const int16_t MODEL_TERMS = 91;  // degrees 0..12

// Every node of the built-in table and of today's, as the host decodes them.
extern const int16_t builtin_grid[DECL_GRID_ROWS][DECL_GRID_COLS] DECL_FLASH;
extern const int16_t today_grid[DECL_GRID_ROWS][DECL_GRID_COLS] DECL_FLASH;
// Latitude, longitude, the built-in table's lookup and today's (NaN where refused).
extern const float check_points[CHECK_POINTS][4] DECL_FLASH;
// decl_check's code and the node hash of each damaged table.
extern const int16_t damaged_expected[DAMAGED_TABLE_COUNT][2] DECL_FLASH;
// Latitude, longitude and the model's declination there.
extern const float bench_points[BENCH_POINTS][3] DECL_FLASH;
// The model at the benchmark's date: Schmidt-normalised g and h and the
// Legendre recurrence constants, by n (n + 1) / 2 + m.
extern const float model_g[MODEL_TERMS] DECL_FLASH;
extern const float model_h[MODEL_TERMS] DECL_FLASH;
extern const float model_k[MODEL_TERMS] DECL_FLASH;
extern const int16_t model_degree DECL_FLASH;

#endif
