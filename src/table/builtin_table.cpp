// The built-in table: the text files beside this one are exactly what the
// table builder wrote for 2012.5 (regenerate them with the
// regenerate_builtin_table target), included into the array initialisers.
// The includes take the build's copies of those files (see CMakeLists.txt),
// hence the angle brackets.
#include "builtin_table.h"

const int16_t wmm_ss_comp_exceptions[EXCEPTION_SLOTS][GRID_COLS] DECL_FLASH = {
#include <wmm_ss_comp_exceptions.txt>
};

const uint8_t wmm_ss_comp_exception_signs[EXCEPTION_SLOTS][SIGN_BYTES] DECL_FLASH = {
#include <wmm_ss_comp_exception_signs.txt>
};

const int16_t wmm_ss_comp_row_starts[ROW_ARRAY_SIZE] DECL_FLASH = {
#include <wmm_ss_comp_row_starts.txt>
};

const int16_t wmm_ss_comp_row_lengths[ROW_ARRAY_SIZE] DECL_FLASH = {
#include <wmm_ss_comp_row_lengths.txt>
};

const decl_record wmm_ss_comp[] DECL_FLASH = {
#include <wmm_ss_comp.txt>
};

const int16_t wmm_ss_comp_record_count DECL_FLASH = sizeof wmm_ss_comp / sizeof wmm_ss_comp[0];

extern const decl_table decl_builtin_table DECL_FLASH = {
    DECL_FORM_COMPRESSED,
    DECL_QUANTITY_DECLINATION,
    1.0f,
    BUILTIN_DATE,
    0.0f,
    0.0f,
    {wmm_ss_comp_exceptions[0], wmm_ss_comp_exception_signs[0], wmm_ss_comp_row_starts,
     wmm_ss_comp_row_lengths, wmm_ss_comp, EXCEPTION_SLOTS, COMPRESSED_ROWS,
     sizeof wmm_ss_comp / sizeof wmm_ss_comp[0]},
    {},
    {},
    {},
    &decl_compressed_code,
};
