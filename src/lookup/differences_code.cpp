// The second-differences form's code, which a table of the form names
// (decl_table.form_code).
#include "form_code.h"

extern const decl_form_code decl_differences_code DECL_FLASH = {DECL_FORM_DIFFERENCES, difference_table_cell};
FORM_CHECK_LINK(check_difference_table);
