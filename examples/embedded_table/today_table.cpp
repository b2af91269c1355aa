// The five files make_table writes, compiled into constant arrays (in
// program memory on AVR) and described by one struct decl_table. The
// includes take copies of the files with one line end added, so that the
// last line's backslash does not meet the end of the file.
#include "today_table.h"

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

extern const decl_table today_table DECL_FLASH = {
    DECL_FORM_COMPRESSED,
    DECL_QUANTITY_DECLINATION,
    1.0f,
    TABLE_DATE,
    0.0f,
    0.0f,
    {exceptions[0], exception_signs[0], row_starts, row_lengths, records, DECL_EXCEPTION_SLOTS,
     DECL_COMPRESSED_ROWS, sizeof records / sizeof records[0]},
    {},
};
