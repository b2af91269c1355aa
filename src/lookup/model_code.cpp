// The model form's code, which a table of the form names
// (decl_table.form_code). It holds no cell: a model has no nodes (decl_node
// gives 0); the calls the forms share go to the evaluator, which this file
// brings into a firmware's link, and decl_check to the model's check.
#define DECLINATION_LINKS_MODEL
#include "form_code.h"
#include "model_read.h"

static bool no_cell(const decl_table *, const grid_geometry &, int16_t, int16_t, int16_t[4]) {
    return false;
}

extern const decl_form_code decl_model_code DECL_FLASH = {DECL_FORM_MODEL, no_cell};
extern decl_error (*const decl_model_code_value_link)(const decl_table *, float, float, float, model_use, uint8_t,
                                                       float *) FORM_LINK_FLASH = model_value;
extern float (*const decl_model_code_entries_link)(const decl_table *, float, float) FORM_LINK_FLASH = model_lookup;
extern decl_error (*const decl_model_code_check_link)(const decl_table *) FORM_LINK_FLASH = check_model_table;
