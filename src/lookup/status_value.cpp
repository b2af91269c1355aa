// decl_try_value (status_calls.h).
#include "model_read.h"
#include "status_calls.h"

decl_error decl_try_value(const decl_table *table, float latitude, float longitude, float *value) {
    *value = decl_value(table, latitude, longitude);
    // An infinite result counts as answered; only a NaN goes on to the tests for a code.
    if (answered(*value))
        return DECL_OK;
    if (!flash_in_reach())
        return DECL_ERROR_PLACEMENT;
    if (is_model_form(table))  // decl_value answered for it: what it refused, off the tables' way
        return MODEL_LINKED(model_try_value) ? model_try_value(table, latitude, longitude, value)
                                             : model_unlinked(value);
    switch (read_u8(&table->quantity)) {
    // The quantities decl_value interpolates: one added there but not here would have its refusals
    // told as DECL_ERROR_QUANTITY, whatever the point or form.
    case DECL_QUANTITY_DECLINATION:
    case DECL_QUANTITY_INCLINATION:
    case DECL_QUANTITY_HORIZONTAL:
    case DECL_QUANTITY_TOTAL: return point_or_form(table, latitude, longitude);
    default: return DECL_ERROR_QUANTITY;
    }
}
