// The grid a table says for itself (declination.h, struct decl_grid), read
// out of the table once.
#ifndef DECLINATION_GRID_READ_H
#define DECLINATION_GRID_READ_H

#include "table_read.h"

// The lookup's arithmetic, chosen here for the whole core.
// DECL_FLOAT_LOOKUP 0 (hosts): in double, the cell and its fractions by
// divisions by the step, nodes scaled to degrees before they interpolate;
// the tool's dialogue prints these lookups with %f and its digits are
// fixed. DECL_FLOAT_LOOKUP 1 (AVR, Cortex-M without a double-precision
// unit, where every double step would be a library call): in float, with
// no division (the cell in fixed point, by a product with the step's
// 16-bit reciprocal, its fractions by one with the float one), the row legs on the nodes' integer differences
// in stored units, one scaling to degrees at the end, and the half-turn and wrapping tests on the floats'
// bits. Both agree within a float's rounding (docs/firmware.md). DECL_REAL, where a build gives it, names the
// type of `real`: double on the float road is refused.
#ifndef DECL_FLOAT_LOOKUP
#if defined(__AVR__) || (defined(__arm__) && !(defined(__ARM_FP) && (__ARM_FP & 8)))
#define DECL_FLOAT_LOOKUP 1
#else
#define DECL_FLOAT_LOOKUP 0
#endif
#endif

#if defined(DECL_REAL)
typedef DECL_REAL real;
#elif DECL_FLOAT_LOOKUP
typedef float real;
#else
typedef double real;
#endif

// Offsets through the same flash read as every 16-bit value (int16_t and
// uint16_t may alias).
static inline uint16_t read_u16(const uint16_t *p) {
    return static_cast<uint16_t>(read_i16(reinterpret_cast<const int16_t *>(p)));
}

struct grid_geometry {
    int16_t rows, columns;
    int16_t south_rows;    // the row of latitude 0: 90 / step
    int16_t west_columns;  // the column of longitude 0: -first_longitude / step
    uint8_t divisions;     // stored units per the quantity's unit over its scale: 1, 2 or 4
    uint8_t whole_step;    // degrees between nodes
#if DECL_FLOAT_LOOKUP
    uint16_t steps_per_degree;  // ceil(2^16 / whole_step): a whole degree's steps in 16 fractional bits
    float part_scale;           // 1 / whole_step, rounded to float, times 2^-23
#else
    real step;  // whole_step
#endif
};

// The stored unit, 1 / divisions, exactly.
static inline real unit_of(const grid_geometry &g) {
    return g.divisions == 1 ? real(1) : g.divisions == 2 ? real(0.5) : real(0.25);
}

// Steps a grid may have (they divide 90 and are at least
// DECL_MIN_GRID_STEP), and for the float lookup what stands in for a
// division by them: a 16-bit reciprocal that takes whole degrees 0..360
// to their whole steps exactly (the reciprocal's excess over 2^16 / step,
// below 1, times 360 stays below 2^16 / step), and the float one.
#if DECL_FLOAT_LOOKUP
// (Two chains of scalars: avr-gcc 5.4 takes a chain of structs to its last.)
#define STEP_CHAIN(of)                                                                                       \
    (step == 5    ? of(5)                                                                                    \
     : step == 6  ? of(6)                                                                                    \
     : step == 9  ? of(9)                                                                                    \
     : step == 10 ? of(10)                                                                                   \
     : step == 15 ? of(15)                                                                                   \
     : step == 18 ? of(18)                                                                                   \
     : step == 30 ? of(30)                                                                                   \
     : step == 45 ? of(45)                                                                                   \
                  : of(90))
#define STEPS_PER_DEGREE(n) static_cast<uint16_t>((0x10000ul + (n)-1) / (n))
#define PART_SCALE(n) (1.0f / (n) / 8388608)
static inline void set_step(grid_geometry *g, uint8_t step) {
    g->whole_step = step;
    g->steps_per_degree = STEP_CHAIN(STEPS_PER_DEGREE);
    g->part_scale = STEP_CHAIN(PART_SCALE);
}
#undef STEP_CHAIN
#undef STEPS_PER_DEGREE
#undef PART_SCALE

// The whole steps in whole degrees 0..360, exactly (on AVR a widening
// multiply).
static inline uint16_t steps_in(uint16_t degrees, const grid_geometry &g) {
    return static_cast<uint16_t>(static_cast<uint32_t>(degrees) * g.steps_per_degree >> 16);
}
#else
static inline void set_step(grid_geometry *g, uint8_t step) {
    g->whole_step = step;
    g->step = step;
}
#endif

// The 5-degree grid from -90 and -180 in whole units.
static inline void set_default_grid(grid_geometry *g) {
    g->rows = DECL_GRID_ROWS;
    g->columns = DECL_GRID_COLS;
    g->south_rows = 90 / DECL_GRID_STEP;
    g->west_columns = 180 / DECL_GRID_STEP;
    g->divisions = 1;
    set_step(g, DECL_GRID_STEP);
}

// A node step a grid may have: 0 (whole units, as 1), 1, 2 or 4 divisions.
static inline bool is_node_divisions(uint8_t divisions) {
    return divisions <= 4 && (divisions & (divisions - 1)) == 0;
}

// On a device (AVR, or ARM without an operating system) the code of each
// form, and the reading of grids other than the 5-degree one, are linked
// only through the tables that name them (form_link.h); on a host always.
// DECL_FORMS_AT_LINK 1 or 0 chooses.
#ifndef DECL_FORMS_AT_LINK
#if defined(__AVR__) || (defined(__arm__) && !defined(__linux__))
#define DECL_FORMS_AT_LINK 1
#else
#define DECL_FORMS_AT_LINK 0
#endif
#endif

// read_grid for a table whose step or divisions are not 0 (other_grid.cpp).
// On a device a weak reference: there where a table of such a grid linked
// it (form_code.h), and a grid no table linked is one no call reads. The
// files that define or link it (DECLINATION_LINKS_OTHER_GRIDS) see a plain
// declaration.
#if DECL_FORMS_AT_LINK && !defined(DECLINATION_LINKS_OTHER_GRIDS)
bool read_other_grid(const decl_table *table, uint8_t step, uint8_t divisions, grid_geometry *grid)
    __attribute__((weak));
#define OTHER_GRIDS_LINKED (&read_other_grid != nullptr)
#elif DECL_FORMS_AT_LINK
bool read_other_grid(const decl_table *table, uint8_t step, uint8_t divisions, grid_geometry *grid);
#define OTHER_GRIDS_LINKED true
#else
bool read_other_grid(const decl_table *table, uint8_t step, uint8_t divisions, grid_geometry *grid);
#define OTHER_GRIDS_LINKED true
#endif

// False for a grid no lookup can read: a step below DECL_MIN_GRID_STEP or
// not dividing 90 (latitude 0 is a grid line), a first node off the grid, a node step other than 1, 2
// or 4 divisions. A step of 0 is the 5-degree grid; its other members are
// not read (decl_check holds them to 0). The 5-degree grid, of any node
// step (every table before tables said their grid, and the finer nodes
// of the same grid), is read inline: a call and its saves fewer a lookup.
static inline bool read_grid(const decl_table *table, grid_geometry *grid) {
    uint8_t step = read_u8(&table->grid.step);
    uint8_t divisions = read_u8(&table->grid.node_divisions);
    if (step != 0)
        return OTHER_GRIDS_LINKED && read_other_grid(table, step, divisions, grid);
    if (!is_node_divisions(divisions))
        return false;
    set_default_grid(grid);
    if (divisions != 0)
        grid->divisions = divisions;
    return true;
}

// True for the 5-degree grid from -90 and -180, the only one the compressed
// form holds.
static inline bool is_default_grid(const grid_geometry &g) {
    return g.rows == DECL_GRID_ROWS && g.columns == DECL_GRID_COLS && g.west_columns == 180 / DECL_GRID_STEP;
}

// The forms whose rows are cut into sections (packed, second differences)
// share one index: row_offsets, section_offsets and the row's sections.
// A row is cut into sections of DECL_PACKED_SECTION_COLS columns, the last
// one shorter, or, where the table gives no section offsets (whole rows),
// is one section of every column but the last: the first meridian again,
// whose node is the first column's.
// Unsigned: a signed division by 16 is a skip over an ADIW on AVR, which
// simavr 1.6 runs as a skip over two instructions (device/check_skips.cmake).
static inline uint8_t row_sections(const uint8_t *section_offsets, int16_t columns) {
    return section_offsets == nullptr
               ? 1
               : static_cast<uint8_t>((static_cast<uint16_t>(columns) + DECL_PACKED_SECTION_COLS - 1) /
                                      DECL_PACKED_SECTION_COLS);
}

// The columns a row holds: the grid's, or in whole rows one fewer.
static inline int16_t row_columns(const uint8_t *section_offsets, int16_t columns) {
    return section_offsets == nullptr ? static_cast<int16_t>(columns - 1) : columns;
}

// The columns of section k (a.columns those a row holds).
template<class Sectioned>
static inline int16_t section_columns(const Sectioned &a, int16_t k) {
    return k < a.sections - 1 ? static_cast<int16_t>(DECL_PACKED_SECTION_COLS)
                              : static_cast<int16_t>(a.columns - k * DECL_PACKED_SECTION_COLS);
}

// Where section k of row r begins, or, for k == the row's sections, where
// the row ends.
template<class Sectioned>
static inline uint16_t section_start(const Sectioned &a, int16_t r, int16_t k) {
    uint16_t row_start = read_u16(a.row_offsets + r);
    if (k == 0)
        return row_start;
    if (k == a.sections)
        return read_u16(a.row_offsets + r + 1);
    return static_cast<uint16_t>(row_start + read_u8(a.section_offsets + r * (a.sections - 1) + k - 1));
}

// That index against the grid: DECL_ERROR_SHAPE for rows other than the
// grid's, DECL_ERROR_OFFSETS for offsets out of order or past the bytes, or
// section offsets missing where a row has sections (a packed table's).
template<class Sectioned>
static inline decl_error check_section_index(const Sectioned &a, const grid_geometry &grid) {
    if (a.row_count != grid.rows || a.byte_count < 0)
        return DECL_ERROR_SHAPE;
    if (read_u16(a.row_offsets) != 0 ||
        read_u16(a.row_offsets + grid.rows) != static_cast<uint16_t>(a.byte_count) ||
        (a.sections > 1 && a.section_offsets == nullptr))
        return DECL_ERROR_OFFSETS;
    for (int16_t r = 0; r < grid.rows; r++)
        for (int16_t k = 0; k < a.sections; k++)
            if (section_start(a, r, static_cast<int16_t>(k + 1)) < section_start(a, r, k))
                return DECL_ERROR_OFFSETS;
    return DECL_OK;
}

#endif
