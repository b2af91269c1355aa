// decl_try_field: every element of a model-form table's field at a point.
#include "model_read.h"

decl_error decl_try_field(const decl_table *table, float latitude, float longitude, float height_km, float year,
                          decl_elements *out) {
    if (!is_model_form(table) || !MODEL_LINKED(model_answer)) {
        float nan = bits_float(0x7fc00000u);
        out->x = out->y = out->z = out->h = out->f = out->d = out->i = nan;
        return DECL_ERROR_FORM;
    }
    return model_answer(table, latitude, longitude, height_km, year, MODEL_AT_YEAR, 0, out);
}
