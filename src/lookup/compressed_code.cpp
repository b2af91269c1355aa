// The compressed form's code, which a table of the form names
// (decl_table.form_code).
#include "form_code.h"

extern const decl_form_code decl_compressed_code DECL_FLASH = {DECL_FORM_COMPRESSED, compressed_table_cell};
FORM_CHECK_LINK(decl_compressed_code, check_compressed_table);
