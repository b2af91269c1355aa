// decl_try_value (status_calls.h).
#include "model_read.h"
#include "status_calls.h"

decl_error decl_try_value(const decl_table *table, float latitude, float longitude, float *value) {
    if (is_model_form(table)) {
        uint8_t quantity = read_u8(&table->quantity);
        if (quantity >= DECL_QUANTITY_DECLINATION && quantity <= DECL_QUANTITY_TOTAL)
            return model_value(table, latitude, longitude, 0, MODEL_AT_DATE, quantity, value);
        *value = not_a_number();
        return DECL_ERROR_QUANTITY;
    }
    *value = decl_value(table, latitude, longitude);
    if (answered(*value))
        return DECL_OK;
    switch (read_u8(&table->quantity)) {
    case DECL_QUANTITY_DECLINATION:
    case DECL_QUANTITY_INCLINATION:
    case DECL_QUANTITY_HORIZONTAL:
    case DECL_QUANTITY_TOTAL: return point_or_form(table, latitude, longitude);
    default: return DECL_ERROR_QUANTITY;
    }
}
