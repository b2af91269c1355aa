// decl_try_lookup_at (status_calls.h).
#include "model_read.h"
#include "status_calls.h"

// What decl_lookup_at still refuses once every argument has passed (nodes
// moved beyond a float) is a year the rates cannot carry the table to.
decl_error decl_try_lookup_at(const decl_table *table, const decl_table *rates, float latitude,
                              float longitude, float year, float *degrees) {
    *degrees = decl_lookup_at(table, rates, latitude, longitude, year);
    if (answered(*degrees))
        return DECL_OK;
    if (!flash_in_reach())
        return DECL_ERROR_PLACEMENT;
    if (is_model_form(table))  // decl_lookup_at answered for it: what it refused, off the tables' way
        return MODEL_LINKED(model_try_lookup_at) ? model_try_lookup_at(table, rates, latitude, longitude, year, degrees)
                                                 : model_unlinked(degrees);
    if (read_u8(&table->quantity) != DECL_QUANTITY_DECLINATION)
        return DECL_ERROR_QUANTITY;
    if (!pair_matches(table, rates))
        return DECL_ERROR_RATES;
    if (!within_years(year, read_float(&rates->valid_from), read_float(&rates->valid_until)))
        return DECL_ERROR_YEAR;
    decl_error error = point_error(latitude, longitude);
    if (error != DECL_OK)
        return error;
    if (!is_read_form(table) || !is_read_form(rates))
        return DECL_ERROR_FORM;
    return grid_refused(table) || grid_refused(rates) ? DECL_ERROR_DESIGN : DECL_ERROR_YEAR;
}
