// What bounds_data worked out on the host for the error bounds' checks,
// compiled into the firmware beside make_table's headers of today's
// declination, inclination, horizontal and total intensity tables, each
// with its error bounds (make_table --error-bounds).
#ifndef DEVICE_BOUNDS_DATA_H
#define DEVICE_BOUNDS_DATA_H

#include "declination.h"

static const int16_t BOUNDS_POINTS = 128;

// The columns of bounds_points: the point; decl_try_uncertainty's status
// and answer with the bound alone and with the table of H; the model's F
// (nT) and I (degrees) there; decl_field_check of the model's F and I, of
// F 15 % low and of I 5 degrees high. Statuses and codes as floats.
enum {
    BOUNDS_LATITUDE,
    BOUNDS_LONGITUDE,
    BOUNDS_ALONE_STATUS,
    BOUNDS_ALONE,
    BOUNDS_WITH_H_STATUS,
    BOUNDS_WITH_H,
    BOUNDS_MODEL_F,
    BOUNDS_MODEL_I,
    BOUNDS_FIELD,
    BOUNDS_FIELD_F_LOW,
    BOUNDS_FIELD_I_HIGH,
    BOUNDS_COLUMNS
};
extern const float bounds_points[BOUNDS_POINTS][BOUNDS_COLUMNS] DECL_FLASH;

#endif
