// The second-difference form's node decoder: from the section of the
// column, one walk over its codes gives the node and the one east of it
// (which may open the next section). Sums in 16 bits, unsigned, so that a
// damaged table wraps the same way on every target.
#include "form_code.h"

bool read_difference_arrays(const decl_table *table, const grid_geometry &grid, difference_arrays *arrays) {
    if (read_u8(&table->form) != DECL_FORM_DIFFERENCES || grid.columns > DECL_GRID_COLS)
        return false;
    const decl_packed *d = &table->packed;
    arrays->row_offsets = read_pointer(&d->row_offsets);
    arrays->section_offsets = read_pointer(&d->section_offsets);
    arrays->bytes = read_pointer(&d->bytes);
    arrays->row_count = read_i16(&d->row_count);
    arrays->byte_count = read_i16(&d->byte_count);
    arrays->columns = row_columns(arrays->section_offsets, grid.columns);
    arrays->sections = row_sections(arrays->section_offsets, grid.columns);
    arrays->half_turn = read_u8(&table->quantity) == DECL_QUANTITY_DECLINATION
                            ? static_cast<int16_t>(180 * grid.divisions)
                            : 0;
    return true;
}

// A node brought within the half turn (nothing when half is 0).
static inline uint16_t wrapped(uint16_t value, int16_t half) {
    int16_t v = static_cast<int16_t>(value);
    if (half != 0) {
        if (v > half)
            v = static_cast<int16_t>(v - 2 * half);
        else if (v < -half)
            v = static_cast<int16_t>(v + 2 * half);
    }
    return static_cast<uint16_t>(v);
}

// The bytes of section k of row r, held within the row and the bytes.
static void section_bytes(const difference_arrays &a, int16_t r, int16_t k, nibble_reader *reader) {
    uint16_t p = section_start(a, r, k);
    uint16_t end = section_start(a, r, static_cast<int16_t>(k + 1));
    uint16_t row_end = read_u16(a.row_offsets + r + 1);
    if (end > row_end)
        end = row_end;
    if (end > static_cast<uint16_t>(a.byte_count))
        end = static_cast<uint16_t>(a.byte_count);
    if (p > end)
        p = end;
    reader->p = a.bytes + p;
    reader->end = a.bytes + end;
    reader->low = false;
    reader->done = false;
    reader->byte = 0;
}

// A section's first node, 0 when it is not there.
static uint16_t first_node(nibble_reader *r) {
    int16_t v = twelve_bits(r);
    return r->done ? 0 : static_cast<uint16_t>(v);
}

// The first node of section k of row r, brought within the half turn.
__attribute__((noinline)) static int16_t section_first(const difference_arrays &a, int16_t r, int16_t k) {
    nibble_reader reader;
    section_bytes(a, r, k, &reader);
    return static_cast<int16_t>(wrapped(first_node(&reader), a.half_turn));
}

static inline void walk_pair(const difference_arrays &a, int16_t row, int16_t column, int16_t pair[2]) {
    pair[0] = pair[1] = 0;
    if (row >= a.row_count || a.byte_count <= 0)
        return;
    const uint8_t section = section_of(a, column);
    const uint8_t west = static_cast<uint8_t>(column - section_first_column(section));
    const bool last_column = column == a.columns - 1;
    const bool east_here = !last_column && (a.sections == 1 || west + 1 < DECL_PACKED_SECTION_COLS);
    const uint8_t target = east_here ? static_cast<uint8_t>(west + 1) : west;

    nibble_reader r;
    section_bytes(a, row, section, &r);
    uint16_t value = wrapped(first_node(&r), a.half_turn);
    uint16_t difference = 0, west_value = value;
    uint8_t reached = 0;
    while (reached < target && !r.done) {
        int16_t second = next_difference(&r);
        if (r.done)
            break;  // cut short: the value reached stands for the rest
        difference = static_cast<uint16_t>(difference + second);
        value = wrapped(static_cast<uint16_t>(value + difference), a.half_turn);
        if (++reached == west)
            west_value = value;
    }
    if (reached < west)
        west_value = value;
    pair[0] = static_cast<int16_t>(west_value);
    if (last_column) {
        pair[1] = pair[0];
    } else if (east_here) {
        pair[1] = static_cast<int16_t>(value);
    } else {
        // The east node opens the next section.
        pair[1] = section_first(a, row, static_cast<int16_t>(section + 1));
    }
}

// At the end of a whole row the walk's pair gives way to the row's first
// node: the grid's last column, and the east node of the column before it.
void difference_node_pair(const difference_arrays &a, int16_t row, int16_t column, int16_t pair[2]) {
    walk_pair(a, row, column, pair);
    if (at_whole_row_end(a, column)) {
        pair[1] = section_first(a, row, 0);
        if (column == a.columns)
            pair[0] = pair[1];
    }
}

// The form's cell for its decl_form_code, beside the decoder it calls.
bool difference_table_cell(const decl_table *table, const grid_geometry &grid, int16_t row, int16_t column,
                           int16_t nodes[4]) {
    difference_arrays differences;
    if (!read_difference_arrays(table, grid, &differences))
        return false;
    int16_t north_row = row < grid.rows - 1 ? static_cast<int16_t>(row + 1) : row;
    difference_node_pair(differences, row, column, nodes);
    difference_node_pair(differences, north_row, column, nodes + 2);
    return true;
}
