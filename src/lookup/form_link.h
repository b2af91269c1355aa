// Which forms a firmware reads. On a device the calls the forms share read
// a table through the code it names (decl_table.form_code), so a form's
// decoder and check are linked only where a table names them, and the
// linker's garbage collection drops a form no table in use names. On a
// host they go to each form's code by the table's form, and every form is
// linked.
#ifndef DECLINATION_FORM_LINK_H
#define DECLINATION_FORM_LINK_H

#include "form_code.h"

#if DECL_FORMS_AT_LINK
// The code the table names. Each form's code reads only tables of its own
// form (its entry asks the form again), so a table naming another form's
// code is refused there; code_of_form tells it beforehand.
// None where the tables lie out of the core's reach (flash_in_reach): the
// pointer read would be another's bytes.
static inline const decl_form_code *code_of(const decl_table *table) {
    return flash_in_reach() ? read_pointer(&table->form_code) : nullptr;
}

// The code the table names when it is its own form's; else none.
static inline const decl_form_code *code_of_form(const decl_table *table) {
    const decl_form_code *code = code_of(table);
    return code != nullptr && read_u8(&code->form) == read_u8(&table->form) ? code : nullptr;
}
#endif

#endif
