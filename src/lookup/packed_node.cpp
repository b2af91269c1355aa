// The packed form's node decoder: from the section of the column, one walk
// over its bytes gives the node and the one east of it (which may open the
// next section). Written for 8-bit devices: counts and changes in 8 bits,
// the sum in 16, and it stays small: a walk takes at most 17 records of at
// most 8 * 14 after a node of at most 2047.
#include "form_code.h"

bool read_packed_arrays(const decl_table *table, const grid_geometry &grid, packed_arrays *arrays) {
    if (read_u8(&table->form) != DECL_FORM_PACKED || grid.columns > PACKED_MAX_COLUMNS)
        return false;
    const decl_packed *p = &table->packed;
    arrays->row_offsets = read_pointer(&p->row_offsets);
    arrays->section_offsets = read_pointer(&p->section_offsets);
    arrays->bytes = read_pointer(&p->bytes);
    arrays->row_count = read_i16(&p->row_count);
    arrays->byte_count = read_i16(&p->byte_count);
    if (arrays->section_offsets == nullptr)  // no index (decl_check: DECL_ERROR_OFFSETS): no byte is read
        arrays->byte_count = 0;
    arrays->columns = grid.columns;
    // Unsigned, as row_sections divides: a signed division by 16 is a skip
    // over an ADIW on AVR, which simavr 1.6 runs wrongly (check_skips.cmake).
    arrays->sections = static_cast<uint8_t>((static_cast<uint16_t>(grid.columns) + DECL_PACKED_SECTION_COLS - 1) /
                                            DECL_PACKED_SECTION_COLS);
    bool declination = read_u8(&table->quantity) == DECL_QUANTITY_DECLINATION;
    arrays->high_bits = declination && grid.divisions == 1 ? 0 : PACKED_RUN_MASK;
    arrays->half_turn = declination ? static_cast<int16_t>(180 * grid.divisions) : 0;
    return true;
}

// The pair as sums of the section's first node and the changes, before
// any wrap.
static inline __attribute__((always_inline)) void walk_pair(const packed_arrays &a, int16_t row,
                                                            int16_t column, int16_t pair[2]) {
    pair[0] = pair[1] = 0;
    if (row >= a.row_count || a.byte_count <= 0)
        return;
    // The walk may go on into the row's next section, never past the row.
    uint8_t section = packed_section_of(column);
    uint16_t p = read_u16(a.row_offsets + row);
    uint16_t end = read_u16(a.row_offsets + row + 1);
    if (section > 0)
        p = static_cast<uint16_t>(p + read_u8(a.section_offsets + row * (a.sections - 1) + section - 1));
    if (end > static_cast<uint16_t>(a.byte_count))
        end = static_cast<uint16_t>(a.byte_count);
    if (p >= end)
        return;

    // Columns of the section counted from 1: the node is column `west`, the
    // east node column `east` (the same column at the grid's east edge).
    // Counts are 8-bit: the walk ends once a record reaches `east` (at most
    // 17), so `done` stays below 17 and `last` below 25.
    uint8_t west = static_cast<uint8_t>(column - section * DECL_PACKED_SECTION_COLS + 1);
    uint8_t east = column < a.columns - 1 ? static_cast<uint8_t>(west + 1) : west;
    int16_t value = 0;  // the section's first node plus the changes up to column `done`
    const uint8_t high_bits = a.high_bits;
    uint8_t done = 0;
    const uint8_t *q = a.bytes + p;
    const uint8_t *stop = a.bytes + end;
    while (q < stop) {
        uint8_t b = read_u8_next(&q);
        uint8_t magnitude = high_nibble(b);
        if (magnitude == (PACKED_LITERAL >> 4)) {
            if (q == stop)
                break;
            uint8_t m = read_u8_next(&q);
            int16_t node = static_cast<int16_t>((b & high_bits) << 8 | m);
            value = (b & PACKED_NEGATIVE) ? static_cast<int16_t>(-node) : node;
            done++;
            if (done == west)
                pair[0] = value;
            if (done == east) {
                pair[1] = value;
                return;
            }
            continue;
        }
        int8_t change =
            (b & PACKED_NEGATIVE) ? static_cast<int8_t>(-magnitude) : static_cast<int8_t>(magnitude);
        uint8_t columns = static_cast<uint8_t>((b & PACKED_RUN_MASK) + 1);
        uint8_t last = static_cast<uint8_t>(done + columns);
        if (last >= west) {
            if (west > done)
                pair[0] = static_cast<int16_t>(value + static_cast<int8_t>(west - done) * change);
            if (last >= east) {
                pair[1] = static_cast<int16_t>(value + static_cast<int8_t>(east - done) * change);
                return;
            }
        }
        value = static_cast<int16_t>(value + static_cast<int8_t>(columns) * change);
        done = last;
    }
    // Cut short: the value reached stands for the nodes not reached.
    if (west > done)
        pair[0] = value;
    pair[1] = value;
}

void packed_node_pair(const packed_arrays &a, int16_t row, int16_t column, int16_t pair[2]) {
    walk_pair(a, row, column, pair);
    if (a.half_turn != 0) {  // declination: wrapped at the half turn
        pair[0] = packed_wrap(pair[0], a.half_turn);
        pair[1] = packed_wrap(pair[1], a.half_turn);
    }
}

// The form's cell for its decl_form_code, beside the decoder it calls.
bool packed_table_cell(const decl_table *table, const grid_geometry &grid, int16_t row, int16_t column,
                       int16_t nodes[4]) {
    packed_arrays packed;
    if (!read_packed_arrays(table, grid, &packed))
        return false;
    int16_t north_row = row < grid.rows - 1 ? static_cast<int16_t>(row + 1) : row;
    packed_node_pair(packed, row, column, nodes);
    packed_node_pair(packed, north_row, column, nodes + 2);
    return true;
}
