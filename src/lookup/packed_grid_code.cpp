// The packed form's code for a table of a grid other than the 5-degree one
// of whole units (decl_table.form_code): the packed form's, and the
// reading of other grids with it.
#define DECLINATION_LINKS_OTHER_GRIDS
#include "form_code.h"

extern const decl_form_code decl_packed_grid_code DECL_FLASH = {DECL_FORM_PACKED, packed_table_cell};
FORM_CHECK_LINK(decl_packed_grid_code, check_packed_table);
OTHER_GRID_LINK(decl_packed_grid_code);
