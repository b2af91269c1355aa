// decl_try_lookup and decl_try_node (status_calls.h).
#include "model_read.h"
#include "status_calls.h"

// On a table's refusal *degrees keeps the NaN decl_lookup gave; what follows only picks the code,
// and the first test that applies wins: a rate table asked at a bad latitude gives
// DECL_ERROR_QUANTITY.
decl_error decl_try_lookup(const decl_table *table, float latitude, float longitude, float *degrees) {
    *degrees = decl_lookup(table, latitude, longitude);
    if (answered(*degrees))
        return DECL_OK;
    if (!flash_in_reach())
        return DECL_ERROR_PLACEMENT;
    // A model's refusal is the model's to tell (decl_lookup answered for
    // it); off the tables' way.
    if (is_model_form(table))
        return MODEL_LINKED(model_try_lookup) ? model_try_lookup(table, latitude, longitude, degrees)
                                              : model_unlinked(degrees);
    if (read_u8(&table->quantity) != DECL_QUANTITY_DECLINATION)
        return DECL_ERROR_QUANTITY;
    return point_or_form(table, latitude, longitude);
}

// 0 is also a node's value, so only the returned code tells a refusal.
decl_error decl_try_node(const decl_table *table, int16_t row, int16_t column, int16_t *node) {
    grid_geometry grid;
    *node = 0;
    if (!flash_in_reach())
        return DECL_ERROR_PLACEMENT;
    if (is_model_form(table))
        return DECL_ERROR_GRID;  // a model has no nodes
    if (!is_read_form(table))
        return DECL_ERROR_FORM;
    // grid_refused reads into a grid of its own; read_grid runs again to fill the one the range
    // test needs.
    if (grid_refused(table) || !read_grid(table, &grid))
        return DECL_ERROR_DESIGN;
    if (row < 0 || row >= grid.rows || column < 0 || column >= grid.columns)
        return DECL_ERROR_GRID;
    *node = decl_node(table, row, column);
    return DECL_OK;
}
