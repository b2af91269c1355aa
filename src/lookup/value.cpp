// decl_value: any quantity's value at a point, in its own unit.
#include <math.h>

#include "interpolate.h"
#include "model_read.h"
#include "table_read.h"

float decl_value(const decl_table *table, float latitude, float longitude) {
    uint8_t quantity = read_u8(&table->quantity);
    if (is_model_form(table) && quantity >= DECL_QUANTITY_DECLINATION && quantity <= DECL_QUANTITY_TOTAL) {
        float value;
        model_value(table, latitude, longitude, 0, MODEL_AT_DATE, quantity, &value);
        return value;
    }
    switch (quantity) {
    case DECL_QUANTITY_DECLINATION: return interpolate_nodes(table, latitude, longitude, true);
    case DECL_QUANTITY_INCLINATION:
    case DECL_QUANTITY_HORIZONTAL:
    case DECL_QUANTITY_TOTAL:
        // Stored units times the scale: 1 for degrees, 10 for nT.
        return interpolate_nodes(table, latitude, longitude, false) * read_float(&table->scale);
    default: return NAN;
    }
}
