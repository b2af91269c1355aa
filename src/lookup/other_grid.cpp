// Reading a grid other than the 5-degree one (read_grid reads that one
// inline, whatever its node step). A table of such a grid names a form's
// code that links this (form_code.h), so a firmware whose tables are all
// of the 5-degree grid does without it.
#define DECLINATION_LINKS_OTHER_GRIDS
#include "grid_read.h"

bool read_other_grid(const decl_table *table, uint8_t step, uint8_t divisions, grid_geometry *g) {
    if (!is_node_divisions(divisions))
        return false;
    g->divisions = divisions == 0 ? 1 : divisions;
    int16_t first_latitude = read_i16(&table->grid.first_latitude);
    int16_t first_longitude = read_i16(&table->grid.first_longitude);
    if (step < DECL_MIN_GRID_STEP || 90 % step != 0 || first_latitude != -90 || first_longitude % step != 0 ||
        first_longitude < -180 || first_longitude > 180 - step)
        return false;
    g->south_rows = static_cast<int16_t>(90 / step);
    g->rows = static_cast<int16_t>(2 * g->south_rows + 1);
    g->columns = static_cast<int16_t>(4 * g->south_rows + 1);
    g->west_columns = static_cast<int16_t>(-first_longitude / step);
    set_step(g, step);
    return true;
}
