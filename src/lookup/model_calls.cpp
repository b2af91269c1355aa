// decl_try_field: every element of a model-form table's field at a point.
#include "model_read.h"

decl_error decl_try_field(const decl_table *table, float latitude, float longitude, float height_km, float year,
                          decl_elements *out) {
    bool reach = flash_in_reach();
    // On any refusal the elements are all set to NaN before returning, so the caller never reads
    // stale values. A table out of reach is reported as a placement error ahead of its form.
    if (!reach || !is_model_form(table) || !MODEL_LINKED(model_answer)) {
        float nan = not_a_number();
        out->x = out->y = out->z = out->h = out->f = out->d = out->i = nan;
        return reach ? DECL_ERROR_FORM : DECL_ERROR_PLACEMENT;
    }
    return model_answer(table, latitude, longitude, height_km, year, MODEL_AT_YEAR, 0, out);
}
