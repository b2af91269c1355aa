// A table from the five files make_table writes, compiled into constant
// arrays (in program memory on AVR) and described by one struct decl_table
// named TABLE_NAME, of TABLE_QUANTITY with TABLE_SCALE, TABLE_DATE and the
// validity TABLE_VALID_FROM..TABLE_VALID_UNTIL (0 and 0 for a table
// without rates). The includes take copies of the files with one line end
// added (see cmake/table_text_for_compiler.cmake).
#include "declination.h"

#if !defined(TABLE_NAME) || !defined(TABLE_QUANTITY) || !defined(TABLE_SCALE) || !defined(TABLE_DATE)
#error "TABLE_NAME, TABLE_QUANTITY, TABLE_SCALE and TABLE_DATE must be defined"
#endif
#ifndef TABLE_VALID_FROM
#define TABLE_VALID_FROM 0.0f
#define TABLE_VALID_UNTIL 0.0f
#endif

static const int16_t exceptions[DECL_EXCEPTION_SLOTS][DECL_GRID_COLS] DECL_FLASH = {
#include <wmm_ss_comp_exceptions.txt>
};

static const uint8_t exception_signs[DECL_EXCEPTION_SLOTS][DECL_SIGN_BYTES] DECL_FLASH = {
#include <wmm_ss_comp_exception_signs.txt>
};

static const int16_t row_starts[DECL_COMPRESSED_ROWS] DECL_FLASH = {
#include <wmm_ss_comp_row_starts.txt>
};

static const int16_t row_lengths[DECL_COMPRESSED_ROWS] DECL_FLASH = {
#include <wmm_ss_comp_row_lengths.txt>
};

static const decl_record records[] DECL_FLASH = {
#include <wmm_ss_comp.txt>
};

extern const decl_table TABLE_NAME DECL_FLASH = {
    DECL_FORM_COMPRESSED,
    TABLE_QUANTITY,
    TABLE_SCALE,
    TABLE_DATE,
    TABLE_VALID_FROM,
    TABLE_VALID_UNTIL,
    {exceptions[0], exception_signs[0], row_starts, row_lengths, records, DECL_EXCEPTION_SLOTS,
     DECL_COMPRESSED_ROWS, sizeof records / sizeof records[0]},
    {},
    {},
    {},
    &decl_compressed_code,
};
