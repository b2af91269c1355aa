// The node decoder: one walk over a row's records gives the node at a
// column and the one east of it. Written for 8-bit and 32-bit devices
// alike: 16-bit arithmetic wherever values stay small, 32 bits only for the
// sum of row lengths, and sums of changes in unsigned 16 bits, which wrap
// the same way on every target (a checked table never comes near the wrap).
#include "packed_read.h"

static const int16_t FIRST_COMPRESSED_ROW = 7;
static const int16_t LAST_COMPRESSED_ROW = 33;

static_assert(sizeof(decl_record) == 6, "records are three 16-bit fields, packed");

bool read_compressed_arrays(const decl_table *table, compressed_arrays *arrays)
{
    if (read_u8(&table->form) != DECL_FORM_COMPRESSED)
        return false;
    const decl_compressed *c = &table->compressed;
    arrays->exceptions = read_pointer(&c->exceptions);
    arrays->exception_signs = read_pointer(&c->exception_signs);
    arrays->row_starts = read_pointer(&c->row_starts);
    arrays->row_lengths = read_pointer(&c->row_lengths);
    arrays->records = read_pointer(&c->records);
    arrays->exception_slots = read_i16(&c->exception_slots);
    arrays->compressed_rows = read_i16(&c->compressed_rows);
    arrays->record_count = read_i16(&c->record_count);
    return true;
}

static int16_t negated(int16_t value)
{
    return static_cast<int16_t>(static_cast<uint16_t>(0u - static_cast<uint16_t>(value)));
}

static int16_t exception_node(const compressed_arrays &a, int16_t row, int16_t column)
{
    int16_t slot = row < FIRST_COMPRESSED_ROW ? row : static_cast<int16_t>(row - (LAST_COMPRESSED_ROW - FIRST_COMPRESSED_ROW + 1));
    if (slot >= a.exception_slots)
        return 0;
    int16_t value = read_i16(a.exceptions + slot * DECL_GRID_COLS + column);
    uint8_t signs = read_u8(a.exception_signs + slot * DECL_SIGN_BYTES + (column >> 3));
    return (signs & (0x80u >> (column & 7))) ? negated(value) : value;
}

// A record's change as an unsigned 16-bit value (a negative change wraps),
// and the columns it covers: run + 1, none for a negative run, and at most
// 74 (no walk takes more than 73 columns, so the cap changes nothing).
static uint16_t record_change(const decl_record *r)
{
    uint16_t magnitude = static_cast<uint16_t>(read_i16(&r->magnitude));
    return read_i16(&r->negative) == 1 ? static_cast<uint16_t>(0u - magnitude) : magnitude;
}

static int16_t record_columns(const decl_record *r)
{
    int16_t run = read_i16(&r->run);
    return run < 0 ? 0 : run < DECL_GRID_COLS ? static_cast<int16_t>(run + 1) : DECL_GRID_COLS + 1;
}

// A compressed row is its start value plus the changes its records hand
// to columns 0..column, one change a column (column 0 itself is the start).
// The east node adds the change handed to column + 1, if any.
static void compressed_pair(const compressed_arrays &a, int16_t row, int16_t column, int16_t pair[2])
{
    int16_t i = static_cast<int16_t>(row - FIRST_COMPRESSED_ROW);
    if (i >= a.compressed_rows) {
        pair[0] = pair[1] = 0;
        return;
    }
    uint16_t start = static_cast<uint16_t>(read_i16(a.row_starts + i));

    // The records of row i follow those of the rows before it. Lengths of
    // a damaged table may be negative or sum past the records: only the
    // records that exist are read.
    int32_t first = 0;
    for (int16_t j = 0; j < i; j++)
        first += read_i16(a.row_lengths + j);
    int32_t last = first + read_i16(a.row_lengths + i);
    if (first < 0)
        first = 0;
    if (last > a.record_count)
        last = a.record_count;
    int16_t left_records = last > first ? static_cast<int16_t>(last - first) : 0;
    const decl_record *r = a.records + (last > first ? first : 0);

    uint16_t sum = 0;    // the changes handed to columns 0..column
    uint16_t east = 0;   // the change handed to column + 1
    int16_t left = static_cast<int16_t>(column + 1);  // columns still to reach
    for (; left_records > 0; left_records--, r++) {
        int16_t columns = record_columns(r);
        uint16_t change = record_change(r);
        if (columns < left) {
            sum = static_cast<uint16_t>(sum + static_cast<uint16_t>(columns) * change);
            left = static_cast<int16_t>(left - columns);
            continue;
        }
        sum = static_cast<uint16_t>(sum + static_cast<uint16_t>(left) * change);
        if (columns > left) {
            east = change;
        } else {
            // Column + 1 is the first column of the next record that covers any.
            for (left_records--, r++; left_records > 0; left_records--, r++)
                if (record_columns(r) > 0) {
                    east = record_change(r);
                    break;
                }
        }
        break;
    }
    uint16_t node = static_cast<uint16_t>(start + sum);
    pair[0] = static_cast<int16_t>(column == 0 ? start : node);
    pair[1] = column == DECL_GRID_COLS - 1 ? pair[0] : static_cast<int16_t>(static_cast<uint16_t>(node + east));
}

void decode_node_pair(const compressed_arrays &arrays, int16_t row, int16_t column, int16_t pair[2])
{
    if (row < FIRST_COMPRESSED_ROW || row > LAST_COMPRESSED_ROW) {
        int16_t east = column < DECL_GRID_COLS - 1 ? static_cast<int16_t>(column + 1) : column;
        pair[0] = exception_node(arrays, row, column);
        pair[1] = exception_node(arrays, row, east);
        return;
    }
    compressed_pair(arrays, row, column, pair);
}

int16_t decl_node(const decl_table *table, int16_t row, int16_t column)
{
    compressed_arrays arrays;
    packed_arrays packed;
    if (row < 0 || row >= DECL_GRID_ROWS || column < 0 || column >= DECL_GRID_COLS)
        return 0;
    int16_t pair[2];
    if (read_packed_arrays(table, &packed))
        packed_node_pair(packed, row, column, pair);
    else if (read_compressed_arrays(table, &arrays))
        decode_node_pair(arrays, row, column, pair);
    else
        return 0;
    return pair[0];
}
