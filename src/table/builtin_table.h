// The compressed declination table built into the tool (date 2012.5),
// compiled in from the text the table builder writes. Read-only, and in
// program memory on AVR; decl_builtin_table (declination.h) is the table.
#ifndef DECLINATION_BUILTIN_TABLE_H
#define DECLINATION_BUILTIN_TABLE_H

#include "table_format.h"

extern const int16_t wmm_ss_comp_exceptions[EXCEPTION_SLOTS][GRID_COLS] DECL_FLASH;
extern const uint8_t wmm_ss_comp_exception_signs[EXCEPTION_SLOTS][SIGN_BYTES] DECL_FLASH;
extern const int16_t wmm_ss_comp_row_starts[ROW_ARRAY_SIZE] DECL_FLASH;
extern const int16_t wmm_ss_comp_row_lengths[ROW_ARRAY_SIZE] DECL_FLASH;
extern const decl_record wmm_ss_comp[] DECL_FLASH;
extern const int16_t wmm_ss_comp_record_count DECL_FLASH;  // elements of wmm_ss_comp

#endif
