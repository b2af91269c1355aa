// The second-differences form's code, which a table of the form names
// (decl_table.form_code).
#define DECLINATION_LINKS_OTHER_GRIDS
#include "form_code.h"

extern const decl_form_code decl_differences_code DECL_FLASH = {DECL_FORM_DIFFERENCES, difference_table_cell};
FORM_CHECK_LINK(decl_differences_code, check_difference_table);
// Its tables are of finer node steps: other grids, always.
OTHER_GRID_LINK(decl_differences_code);
