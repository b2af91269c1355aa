// The calls the forms share, on a model-form table: the table's quantity
// decides what decl_lookup and decl_value answer, as for tables, and the
// model carries itself to a year by its own rates (no rate table, or the
// table itself as its rates).
#define DECLINATION_LINKS_MODEL
#include "model_read.h"

static bool is_field_quantity(uint8_t quantity) {
    return quantity >= DECL_QUANTITY_DECLINATION && quantity <= DECL_QUANTITY_TOTAL;
}

decl_error model_try_lookup(const decl_table *table, float latitude, float longitude, float *degrees) {
    if (read_u8(&table->quantity) != DECL_QUANTITY_DECLINATION) {
        *degrees = not_a_number();
        return DECL_ERROR_QUANTITY;
    }
    return model_value(table, latitude, longitude, 0, MODEL_AT_DATE, DECL_QUANTITY_DECLINATION, degrees);
}

decl_error model_try_value(const decl_table *table, float latitude, float longitude, float *value) {
    uint8_t quantity = read_u8(&table->quantity);
    if (!is_field_quantity(quantity)) {
        *value = not_a_number();
        return DECL_ERROR_QUANTITY;
    }
    return model_value(table, latitude, longitude, 0, MODEL_AT_DATE, quantity, value);
}

decl_error model_try_lookup_at(const decl_table *table, const decl_table *rates, float latitude, float longitude,
                               float year, float *degrees) {
    decl_error error = read_u8(&table->quantity) != DECL_QUANTITY_DECLINATION ? DECL_ERROR_QUANTITY
                       : rates != nullptr && rates != table                    ? DECL_ERROR_RATES
                                                                               : DECL_OK;
    if (error != DECL_OK) {
        *degrees = not_a_number();
        return error;
    }
    return model_value(table, latitude, longitude, year, MODEL_AT_YEAR, DECL_QUANTITY_DECLINATION, degrees);
}

float model_lookup(const decl_table *table, float latitude, float longitude) {
    float d;
    model_try_lookup(table, latitude, longitude, &d);
    return d;
}

float model_plain_value(const decl_table *table, float latitude, float longitude) {
    float v;
    model_try_value(table, latitude, longitude, &v);
    return v;
}

float model_lookup_at(const decl_table *table, const decl_table *rates, float latitude, float longitude,
                      float year) {
    float d;
    model_try_lookup_at(table, rates, latitude, longitude, year, &d);
    return d;
}
