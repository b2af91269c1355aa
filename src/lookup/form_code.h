// A form's code: what a table's form_code names, and what the calls read
// the table through on a device (form_link.h).
#ifndef DECLINATION_FORM_CODE_H
#define DECLINATION_FORM_CODE_H

#include "differences_read.h"
#include "packed_read.h"

struct decl_form_code {
    uint8_t form;  // enum decl_form
    // The cell whose south-west corner is (row, column) of the table's grid
    // as read_grid took it, as decode_table_cell gives it (decl_node takes
    // its first node); false for a table not in the form or of a grid the
    // form does not hold.
    bool (*cell)(const decl_table *table, const grid_geometry &grid, int16_t row, int16_t column,
                 int16_t nodes[4]);
};

// The forms' entry points (node.cpp, packed_node.cpp, differences_node.cpp)
// and the compressed form's check (compressed_check.cpp).
bool compressed_table_cell(const decl_table *table, const grid_geometry &grid, int16_t row, int16_t column,
                           int16_t nodes[4]);
bool packed_table_cell(const decl_table *table, const grid_geometry &grid, int16_t row, int16_t column,
                       int16_t nodes[4]);
bool difference_table_cell(const decl_table *table, const grid_geometry &grid, int16_t row, int16_t column,
                           int16_t nodes[4]);
decl_error check_compressed_table(const decl_table *table, const grid_geometry &grid);

// The form's check is not named here, so that a firmware that never calls
// decl_check does not hold it. Each form's code file names its check in a
// pointer of its own that nothing reads: that brings the check's object out
// of the core's archive with the form, and the linker (garbage collection,
// or link-time optimisation) then drops the pointer and keeps the check
// only where decl_check reaches it, by a weak reference (table_check.cpp).
// The pointer is never read, so it lies in a section of its own, which the
// linker drops: on AVR plain PROGMEM, not DECL_FLASH, whose one section the
// tables share.
#if defined(__AVR__)
#define FORM_LINK_FLASH PROGMEM
#else
#define FORM_LINK_FLASH
#endif
#define FORM_CHECK_LINK(code, check)                                                                         \
    extern decl_error (*const code##_check_link)(const decl_table *, const grid_geometry &)                  \
        FORM_LINK_FLASH = check

// The same for the reading of grids other than the 5-degree one
// (other_grid.cpp), which the codes of tables of such grids name.
#define OTHER_GRID_LINK(code)                                                                                \
    extern bool (*const code##_other_grid_link)(const decl_table *, uint8_t, uint8_t, grid_geometry *)       \
        FORM_LINK_FLASH = read_other_grid

// An entry point out of a decl_form_code, through the flash read on AVR.
#if defined(__AVR__)
template<class F>
static inline F read_entry(const F *p) {
    return reinterpret_cast<F>(pgm_read_word(p));
}
#else
template<class F>
static inline F read_entry(const F *p) {
    return *p;
}
#endif

#endif
