// decl_value: any quantity's value at a point, in its own unit.
#include <math.h>

#include "interpolate.h"
#include "model_read.h"
#include "table_read.h"

float decl_value(const decl_table *table, float latitude, float longitude) {
    if (is_model_form(table))
        return MODEL_LINKED(model_plain_value) ? model_plain_value(table, latitude, longitude) : NAN;
    switch (read_u8(&table->quantity)) {
    case DECL_QUANTITY_DECLINATION: return interpolate_nodes(table, latitude, longitude, true);
    case DECL_QUANTITY_INCLINATION:
    case DECL_QUANTITY_HORIZONTAL:
    case DECL_QUANTITY_TOTAL:
        // Stored units times the scale: 1 for degrees, 10 for nT.
        return interpolate_nodes(table, latitude, longitude, false) * read_float(&table->scale);
    default: return NAN;
    }
}
