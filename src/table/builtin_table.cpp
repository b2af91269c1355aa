// The built-in table: the text files beside this one are exactly what the
// table builder wrote for 2012.5 (regenerate them with the
// regenerate_builtin_table target), included into the array initialisers.
// The includes take the build's copies of those files (see CMakeLists.txt),
// hence the angle brackets.
#include "builtin_table.h"

const int16_t wmm_ss_comp_exceptions[EXCEPTION_SLOTS][GRID_COLS] = {
#include <wmm_ss_comp_exceptions.txt>
};

const int16_t wmm_ss_comp_exception_signs[EXCEPTION_SLOTS][SIGN_BYTES] = {
#include <wmm_ss_comp_exception_signs.txt>
};

const int16_t wmm_ss_comp_row_starts[ROW_ARRAY_SIZE] = {
#include <wmm_ss_comp_row_starts.txt>
};

const int16_t wmm_ss_comp_row_lengths[ROW_ARRAY_SIZE] = {
#include <wmm_ss_comp_row_lengths.txt>
};

const delta_run wmm_ss_comp[] = {
#include <wmm_ss_comp.txt>
};

const int wmm_ss_comp_record_count = sizeof wmm_ss_comp / sizeof wmm_ss_comp[0];

const table_view builtin_table = {
    wmm_ss_comp_exceptions, wmm_ss_comp_exception_signs, EXCEPTION_SLOTS,
    wmm_ss_comp_row_starts, wmm_ss_comp_row_lengths,     COMPRESSED_ROWS,
    wmm_ss_comp,            wmm_ss_comp_record_count,
};
