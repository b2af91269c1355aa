// Reading the packed form (declination.h, struct decl_packed).
#ifndef DECLINATION_PACKED_READ_H
#define DECLINATION_PACKED_READ_H

#include "grid_read.h"

// The packed form's pointers and counts, read out of the table once.
struct packed_arrays {
    const uint16_t *row_offsets;
    const uint8_t *section_offsets;
    const uint8_t *bytes;
    int16_t row_count;
    int16_t byte_count;
    int16_t columns;   // the grid's
    uint8_t sections;  // of a row: (columns + 15) / 16
    // The bits of a node byte that are the node's high bits: 0 for
    // declination in whole degrees, whose nodes lie within 180;
    // PACKED_RUN_MASK for every other table.
    uint8_t high_bits;
    // Half a turn in stored units where the nodes wrap there (declination:
    // 180 times the grid's divisions), 0 for the quantities that do not wrap.
    int16_t half_turn;
};

// False when the table is not in the packed form or its grid has more
// columns than the form holds.
bool read_packed_arrays(const decl_table *table, const grid_geometry &grid, packed_arrays *arrays);

// Nodes (row, column) and (row, column + 1) of one row in one walk; for the
// last column, column + 1 is column itself. Row and column must lie within
// the grid. No read leaves the counts the arrays give: a section that is
// missing gives 0, one cut short the value reached by then.
void packed_node_pair(const packed_arrays &arrays, int16_t row, int16_t column, int16_t pair[2]);

// decl_check for a table in the packed form, of a grid read_grid took.
decl_error check_packed_table(const decl_table *table, const grid_geometry &grid);

// The record byte: magnitude in the high nibble, sign, run in the low bits.
static const uint8_t PACKED_LITERAL = 0xf0;  // high nibble 15: a node value follows
static const uint8_t PACKED_NEGATIVE = 0x08;
static const uint8_t PACKED_RUN_MASK = 0x07;
static const int16_t PACKED_MAX_CHANGE = 14;
// In a table of any quantity but declination, the low bits of a node byte
// are the node's high bits: nodes reach +-2047 (rates, +-1800 arcminutes a
// year). In a declination table they are reserved and 0.
static const int16_t PACKED_MAX_NODE = 2047;

// A record's magnitude. avr-gcc shifts a byte four times over in 16 bits;
// the nibble swap does it in one instruction.
static inline uint8_t high_nibble(uint8_t b) {
#if defined(__AVR__)
    return static_cast<uint8_t>(__builtin_avr_swap(b) & 0x0f);
#else
    return static_cast<uint8_t>(b >> 4);
#endif
}

// Declination wraps at the half turn: a node is its section's first node
// plus the changes since, brought round by a turn when that lies beyond
// half (180 degrees in stored units) or below -half (a section's changes
// sum to at most 24 * 14, so one turn is enough). Values within -half..half
// are left as they are.
static inline int16_t packed_wrap(int16_t value, int16_t half) {
    return value > half    ? static_cast<int16_t>(value - 2 * half)
           : value < -half ? static_cast<int16_t>(value + 2 * half)
                           : value;
}

// The most columns a packed row holds: a section offset is one byte, and a
// row of this many columns never takes more than 146 bytes.
static const int16_t PACKED_MAX_COLUMNS = DECL_GRID_COLS;

// The section of a column.
static inline uint8_t packed_section_of(int16_t column) {
    return static_cast<uint8_t>(static_cast<uint8_t>(column) >> 4);
}

static_assert(DECL_PACKED_SECTION_COLS == 16 && DECL_PACKED_SECTIONS * 16 >= DECL_GRID_COLS &&
                  (DECL_PACKED_SECTIONS - 1) * 16 < DECL_GRID_COLS,
              "packed_section_of divides by 16");

#endif
