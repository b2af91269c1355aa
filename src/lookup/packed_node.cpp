// The packed form's node decoder: from the section of the column, one walk
// over its bytes gives the node and the one east of it (which may open the
// next section). All arithmetic is 16-bit and stays small: a node lies
// within -255..255 and a record adds at most 8 * 14.
#include "packed_read.h"

bool read_packed_arrays(const decl_table *table, packed_arrays *arrays)
{
    if (read_u8(&table->form) != DECL_FORM_PACKED)
        return false;
    const decl_packed *p = &table->packed;
    arrays->offsets = read_pointer(&p->offsets);
    arrays->bytes = read_pointer(&p->bytes);
    arrays->section_count = read_i16(&p->section_count);
    arrays->byte_count = read_i16(&p->byte_count);
    return true;
}

void packed_node_pair(const packed_arrays &a, int16_t row, int16_t column, int16_t pair[2])
{
    pair[0] = pair[1] = 0;
    int16_t section = packed_section_of(column);
    int16_t i = static_cast<int16_t>(row * DECL_PACKED_SECTIONS + section);
    // The walk may go on into the row's next section, never past the row.
    int16_t row_end = static_cast<int16_t>((row + 1) * DECL_PACKED_SECTIONS);
    if (row_end > a.section_count || a.byte_count <= 0)
        return;
    uint16_t p = read_u16(a.offsets + i);
    uint16_t end = read_u16(a.offsets + row_end);
    if (end > static_cast<uint16_t>(a.byte_count))
        end = static_cast<uint16_t>(a.byte_count);

    // Columns of the section counted from 1: the node is column `west`, the
    // east node column `east` (the same column at the grid's east edge).
    int16_t west = static_cast<int16_t>(column - section * DECL_PACKED_SECTION_COLS + 1);
    int16_t east = column < DECL_GRID_COLS - 1 ? static_cast<int16_t>(west + 1) : west;
    int16_t value = 0;  // the node of column `done`
    int16_t done = 0;
    while (p < end) {
        uint8_t b = read_u8(a.bytes + p++);
        int16_t change = 0, columns = 1;
        if ((b & PACKED_LITERAL) == PACKED_LITERAL) {
            if (p == end)
                break;
            // A node of its own: one column, a change of 0 from itself.
            uint8_t m = read_u8(a.bytes + p++);
            value = (b & PACKED_NEGATIVE) ? static_cast<int16_t>(-m) : m;
        } else {
            change = static_cast<int16_t>(b >> 4);
            if (b & PACKED_NEGATIVE)
                change = static_cast<int16_t>(-change);
            columns = static_cast<int16_t>((b & PACKED_RUN_MASK) + 1);
        }
        int16_t last = static_cast<int16_t>(done + columns);
        if (west > done && west <= last)
            pair[0] = packed_wrap(static_cast<int16_t>(value + (west - done) * change));
        if (east <= last) {
            pair[1] = packed_wrap(static_cast<int16_t>(value + (east - done) * change));
            return;
        }
        value = packed_wrap(static_cast<int16_t>(value + columns * change));
        done = last;
    }
    // Cut short: the value reached stands for the nodes not reached.
    if (west > done)
        pair[0] = value;
    pair[1] = value;
}
