// The packed form's code, which a table of the form names
// (decl_table.form_code).
#include "form_code.h"

extern const decl_form_code decl_packed_code DECL_FLASH = {DECL_FORM_PACKED, packed_table_cell};
FORM_CHECK_LINK(decl_packed_code, check_packed_table);
