// The compressed declination table built into the tool (date 2012.5),
// compiled in from the text the table builder writes. Read-only.
#ifndef DECLINATION_BUILTIN_TABLE_H
#define DECLINATION_BUILTIN_TABLE_H

#include "table_format.h"

extern const int16_t wmm_ss_comp_exceptions[EXCEPTION_SLOTS][GRID_COLS];
extern const int16_t wmm_ss_comp_exception_signs[EXCEPTION_SLOTS][SIGN_BYTES];
extern const int16_t wmm_ss_comp_row_starts[ROW_ARRAY_SIZE];
extern const int16_t wmm_ss_comp_row_lengths[ROW_ARRAY_SIZE];
extern const delta_run wmm_ss_comp[];
extern const int wmm_ss_comp_record_count;  // elements of wmm_ss_comp

// The five arrays above as one view, for the decoder.
extern const table_view builtin_table;

#endif
