// Reading the second-difference form (declination.h, DECL_FORM_DIFFERENCES,
// in the arrays of struct decl_packed).
#ifndef DECLINATION_DIFFERENCES_READ_H
#define DECLINATION_DIFFERENCES_READ_H

#include "grid_read.h"

// The form's pointers and counts, read out of the table once.
struct difference_arrays {
    const uint16_t *row_offsets;
    const uint8_t *section_offsets;
    const uint8_t *bytes;
    int16_t row_count;
    int16_t byte_count;
    int16_t columns;   // a row holds: the grid's, one fewer in whole rows (row_columns)
    uint8_t sections;  // of a row: (columns + 15) / 16, or 1 (row_sections)
    // Half a turn in stored units where the nodes wrap there (declination:
    // 180 times the grid's divisions), 0 for the quantities that do not wrap.
    int16_t half_turn;
};

// False when the table is not in the form, or its grid has more columns
// than the form holds.
bool read_difference_arrays(const decl_table *table, const grid_geometry &grid, difference_arrays *arrays);

// Nodes (row, column) and (row, column + 1) of one row; for the last
// column, column + 1 is column itself. Row and column must lie within the
// grid. No read leaves the counts the arrays give: a section that is
// missing gives 0, one cut short the value reached by then.
void difference_node_pair(const difference_arrays &arrays, int16_t row, int16_t column, int16_t pair[2]);

// decl_check for a table in the form, of a grid read_grid took.
decl_error check_difference_table(const decl_table *table, const grid_geometry &grid);

// The codes of a second difference.
static const uint8_t DIFFERENCE_ESCAPE = 15;  // two nibbles follow: 8 bits, or -128 and 12 bits
static const int8_t DIFFERENCE_BIAS = 7;      // n = 0..14 is n - 7
static const int16_t DIFFERENCE_MAX_ESCAPED = 2047;

// Nibbles of a section, high first, never read past end. At the end every
// further nibble is `missing` and done is set.
struct nibble_reader {
    const uint8_t *p, *end;
    uint8_t byte;
    bool low;   // the next nibble is byte's low one
    bool done;  // a read went past end
};

static inline uint8_t next_nibble(nibble_reader *r) {
    if (r->low) {
        r->low = false;
        return static_cast<uint8_t>(r->byte & 0x0f);
    }
    if (r->p >= r->end) {
        r->done = true;
        return 0;
    }
    r->byte = read_u8(r->p++);
    r->low = true;
    return static_cast<uint8_t>(r->byte >> 4);
}

// Three nibbles: a 12-bit two's complement number.
static inline int16_t twelve_bits(nibble_reader *r) {
    uint16_t bits = next_nibble(r);
    bits = static_cast<uint16_t>(bits << 4 | next_nibble(r));
    bits = static_cast<uint16_t>(bits << 4 | next_nibble(r));
    return static_cast<int16_t>(bits & 0x800 ? bits - 0x1000 : bits);
}

// The next second difference; done set when the section ends within it.
static inline int16_t next_difference(nibble_reader *r) {
    uint8_t n = next_nibble(r);
    if (n != DIFFERENCE_ESCAPE)
        return static_cast<int16_t>(n - DIFFERENCE_BIAS);
    uint8_t byte = static_cast<uint8_t>(next_nibble(r) << 4);
    byte = static_cast<uint8_t>(byte | next_nibble(r));
    if (byte != 0x80)
        return static_cast<int8_t>(byte);
    return twelve_bits(r);
}

#endif
