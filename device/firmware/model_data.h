// What model_data worked out on the host for the model form's on-target
// checks, compiled in beside its header of model-form tables (model_tables.h):
// model_rates, the 2025 model to degree 12 at 1 nT with its rates at 0.1 nT
// a year, and model_static, to degree 9 without rates.
#ifndef DEVICE_MODEL_DATA_H
#define DEVICE_MODEL_DATA_H

#include "declination.h"

static const int16_t MODEL_POINTS = 128;
static const int16_t DAMAGED_MODEL_COUNT = 8;

// The columns of model_points: the point, height and year given to
// decl_try_field on model_rates, the code it gives (a float), its elements
// (NaN where refused); then decl_try_lookup's declination on model_rates
// and decl_try_value's inclination on model_static (the tables' height and
// date). The host's evaluation in double of the same packed coefficients.
enum {
    MODEL_LATITUDE,
    MODEL_LONGITUDE,
    MODEL_HEIGHT,
    MODEL_YEAR,
    MODEL_CODE,
    MODEL_X,
    MODEL_Y,
    MODEL_Z,
    MODEL_H,
    MODEL_F,
    MODEL_D,
    MODEL_I,
    MODEL_LOOKUP,
    MODEL_STATIC_I,
    MODEL_COLUMNS
};
extern const float model_points[MODEL_POINTS][MODEL_COLUMNS];

// Damaged copies of model_rates, and the code decl_check gives each on the
// host.
extern const struct decl_table damaged_models[DAMAGED_MODEL_COUNT];
extern const int16_t damaged_model_codes[DAMAGED_MODEL_COUNT];

#endif
