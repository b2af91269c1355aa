// The declination grid and the compressed table format shared by the
// table builder (which writes it as text) and the lookup (which reads it):
// the C++ names of what declination.h says for C. C++11 without the
// standard library, so that device builds can include it too.
#ifndef DECLINATION_TABLE_FORMAT_H
#define DECLINATION_TABLE_FORMAT_H

#include <stdint.h>

#include "declination.h"

// What the tool's tables stand for unless told otherwise: the built-in
// table's date, which is also the date of the lines "Build Input File"
// writes, and the height of every point, 100 m above mean sea level (the
// field calculator's "M100", 0.1 km for the field model). CMake's
// DECLINATION_BUILTIN_DATE is the same date.
#define BUILTIN_DATE_TEXT "2012.5"
constexpr float BUILTIN_DATE = 2012.5f;
#define TABLE_HEIGHT_TEXT "M100"
constexpr double TABLE_HEIGHT_KM = 0.1;

// Grid geometry: row r is latitude -90 + 5 r, column c is longitude -180 + 5 c.
// Columns 0 and 72 are the same meridian and both are stored.
constexpr int16_t GRID_STEP = 5;
constexpr int16_t GRID_ROWS = 37;
constexpr int16_t GRID_COLS = 73;
constexpr int GRID_NODES = GRID_ROWS * GRID_COLS;  // 2701

// A record never stands for more than MAX_RUN + 1 columns.
constexpr int16_t MAX_RUN = 7;

// Row classes: rows 0..6 and 34..36 are stored plainly as magnitudes plus
// sign bits (the exception rows); rows 7..33 as a start value plus records.
constexpr int16_t FIRST_COMPRESSED_ROW = 7;
constexpr int16_t LAST_COMPRESSED_ROW = 33;
constexpr int COMPRESSED_ROWS = LAST_COMPRESSED_ROW - FIRST_COMPRESSED_ROW + 1;  // 27
constexpr int EXCEPTION_SLOTS = GRID_ROWS - COMPRESSED_ROWS;                     // 10
constexpr int SIGN_BYTES = (GRID_COLS + 7) / 8;                                  // 10 per exception row

// The built-in row-start and row-length arrays are declared one entry per
// grid row; only the first COMPRESSED_ROWS entries are used.
constexpr int ROW_ARRAY_SIZE = GRID_ROWS;

// The nodes of a table of any quantity, in grid order, in its stored units
// (whole degrees of declination, units of 10 nT, arcminutes a year).
struct node_grid {
    int16_t value[GRID_ROWS][GRID_COLS];
};

// A table's design: the step between its nodes, every way, in degrees (5
// and all of 180's divisors from 5 up), and how many stored units make the
// quantity's unit over its scale (1 whole units, 2 halves, 4 quarters). A
// grid of any design lies in the first rows() x columns() of a
// node_grid: none has more nodes than the 5-degree one.
struct table_design {
    int step;
    int divisions;
    // The packed and second-difference forms' rows each one section (the
    // table gives no section offsets), not cut into sections of
    // DECL_PACKED_SECTION_COLS columns: fewer bytes, a longer walk. False
    // where a design names only its grid (C++14; the device builds of this
    // header, C++11, name all three).
#if __cplusplus >= 201402L
    bool whole_rows = false;
#else
    bool whole_rows;
#endif
    constexpr int rows() const {
        return 180 / step + 1;
    }
    constexpr int columns() const {
        return 360 / step + 1;
    }
    constexpr bool is_default() const {
        return step == GRID_STEP && divisions == 1;
    }
};
constexpr table_design DEFAULT_DESIGN = {GRID_STEP, 1, false};

// The grid a table of the design says for itself: all zero for the 5-degree
// grid in whole units, as every table before designs said it.
inline decl_grid grid_of(const table_design &d) {
    decl_grid g = {};
    g.node_divisions = static_cast<uint8_t>(d.divisions == 1 ? 0 : d.divisions);
    if (d.step != GRID_STEP) {
        g.step = static_cast<uint8_t>(d.step);
        g.first_latitude = -90;
        g.first_longitude = -180;
    }
    return g;
}

// The design a table's grid says (the caller has checked the table).
inline table_design design_of(const decl_grid &g) {
    return table_design{g.step == 0 ? GRID_STEP : g.step, g.node_divisions == 0 ? 1 : g.node_divisions,
                        false};
}

// The same with the table's sectioning: a table of a sectioned form without
// section offsets has whole rows.
inline table_design design_of(const decl_table &t) {
    table_design d = design_of(t.grid);
    d.whole_rows = (t.form == DECL_FORM_PACKED || t.form == DECL_FORM_DIFFERENCES) &&
                   t.packed.section_offsets == nullptr;
    return d;
}

constexpr bool is_valid_row(int row) {
    return row >= 0 && row < GRID_ROWS;
}
constexpr bool is_valid_column(int column) {
    return column >= 0 && column < GRID_COLS;
}

constexpr bool is_exception_row(int row) {
    return row < FIRST_COMPRESSED_ROW || row > LAST_COMPRESSED_ROW;
}

// Rows 0..6 take slots 0..6, rows 34..36 slots 7..9.
constexpr int exception_slot(int row) {
    return row < FIRST_COMPRESSED_ROW ? row : row - (LAST_COMPRESSED_ROW - FIRST_COMPRESSED_ROW + 1);
}

// Index of a compressed row in the row-start and row-length arrays.
constexpr int compressed_index(int row) {
    return row - FIRST_COMPRESSED_ROW;
}

constexpr int row_latitude(int row) {
    return -90 + GRID_STEP * row;
}
constexpr int column_longitude(int column) {
    return -180 + GRID_STEP * column;
}

// Column c's sign is bit (7 - c mod 8) of sign byte c / 8: first column on top.
constexpr int sign_byte_index(int column) {
    return column / 8;
}
constexpr int sign_bit_mask(int column) {
    return 0x80 >> (column % 8);
}

static_assert(exception_slot(6) == 6 && exception_slot(34) == 7 && exception_slot(36) == 9,
              "exception slots");
static_assert(EXCEPTION_SLOTS == 10 && SIGN_BYTES == 10, "exception layout");
static_assert(GRID_STEP == DECL_GRID_STEP && GRID_ROWS == DECL_GRID_ROWS && GRID_COLS == DECL_GRID_COLS &&
                  EXCEPTION_SLOTS == DECL_EXCEPTION_SLOTS && COMPRESSED_ROWS == DECL_COMPRESSED_ROWS &&
                  SIGN_BYTES == DECL_SIGN_BYTES && MAX_RUN == DECL_MAX_RUN,
              "the C header and the C++ names agree");

#endif
