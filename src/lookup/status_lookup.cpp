// decl_try_lookup and decl_try_node (status_calls.h).
#include "status_calls.h"

decl_error decl_try_lookup(const decl_table *table, float latitude, float longitude, float *degrees)
{
    *degrees = decl_lookup(table, latitude, longitude);
    if (answered(*degrees))
        return DECL_OK;
    if (read_u8(&table->quantity) != DECL_QUANTITY_DECLINATION)
        return DECL_ERROR_QUANTITY;
    return point_or_form(table, latitude, longitude);
}

decl_error decl_try_node(const decl_table *table, int16_t row, int16_t column, int16_t *node)
{
    *node = 0;
    if (row < 0 || row >= DECL_GRID_ROWS || column < 0 || column >= DECL_GRID_COLS)
        return DECL_ERROR_GRID;
    if (!is_read_form(table))
        return DECL_ERROR_FORM;
    *node = decl_node(table, row, column);
    return DECL_OK;
}
