// The node decoder: one walk over a row's records gives the node at a
// column and the one east of it. Written for 8-bit and 32-bit devices
// alike: 16-bit arithmetic wherever values stay small, 32 bits only for the
// sum of row lengths, and sums of changes in unsigned 16 bits, which wrap
// the same way on every target (a checked table never comes near the wrap).
#include "form_code.h"

static const int16_t FIRST_COMPRESSED_ROW = 7;
static const int16_t LAST_COMPRESSED_ROW = 33;

static_assert(sizeof(decl_record) == 6, "records are three 16-bit fields, packed");

// A count below 73 columns: one byte on AVR, where a byte times 16 bits is
// a cheaper product; the natural width elsewhere, where narrowing costs.
#if defined(__AVR__)
typedef uint8_t short_count;
#else
typedef uint_fast16_t short_count;
#endif

bool read_compressed_arrays(const decl_table *table, compressed_arrays *arrays) {
    if (read_u8(&table->form) != DECL_FORM_COMPRESSED)
        return false;
#if defined(__AVR__)
    memcpy_P(arrays, &table->compressed, sizeof *arrays);
#else
    *arrays = table->compressed;
#endif
    return true;
}

static int16_t negated(int16_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(0u - static_cast<uint16_t>(value)));
}

static int16_t exception_node(const compressed_arrays &a, int16_t row, int16_t column) {
    int16_t slot = row < FIRST_COMPRESSED_ROW
                       ? row
                       : static_cast<int16_t>(row - (LAST_COMPRESSED_ROW - FIRST_COMPRESSED_ROW + 1));
    if (slot >= a.exception_slots)
        return 0;
    int16_t value = read_i16(a.exceptions + slot * DECL_GRID_COLS + column);
    uint8_t signs = read_u8(a.exception_signs + slot * DECL_SIGN_BYTES + (column >> 3));
    return (signs & (0x80u >> (column & 7))) ? negated(value) : value;
}

// The walk keeps its sums in the fastest unsigned type of at least 16
// bits (32 on ARM, 16 on AVR) and only their low 16 bits count in the end,
// so every target gets the same nodes. A record's change, negative ones
// wrapped:
// (Inlined: on AVR a call here costs more than the change itself.)
static inline __attribute__((always_inline)) uint_fast16_t change_of(int16_t magnitude, int16_t negative) {
    uint_fast16_t m = static_cast<uint16_t>(magnitude);
    return negative == 1 ? static_cast<uint_fast16_t>(0u - m) : m;
}

// The records of row i follow those of the rows before it: its first is
// the sum of their lengths, which in a damaged table may be negative or
// reach past the records (hence 32 bits; only records that exist are read).
__attribute__((noinline)) static int32_t records_before(const compressed_arrays &a, int16_t i) {
    if (i < 0)
        return 0;  // an exception row: it has no records
    if (i > a.compressed_rows)
        i = a.compressed_rows < 0 ? 0 : a.compressed_rows;  // such a row reads as 0 anyway
    int32_t first = 0;
    const int16_t *length = a.row_lengths;
    for (int16_t k = i; k > 0; k--)
        first += read_i16_next(&length);
    return first;
}

// Compressed row i, whose records begin at first: the node at column and
// the one east of it. A row is its start value plus the changes its
// records hand to columns 0..column, one change a column (column 0 itself
// is the start); a record of run r hands its change to r + 1 columns, one
// of a negative run to none.
static void walk_row(const compressed_arrays &a, int16_t i, int32_t first, int16_t column, int16_t pair[2]) {
    if (i >= a.compressed_rows) {
        pair[0] = pair[1] = 0;
        return;
    }
    uint_fast16_t start = static_cast<uint16_t>(read_i16(a.row_starts + i));
    int32_t last = first + read_i16(a.row_lengths + i);
    if (first < 0)
        first = 0;
    if (last > a.record_count)
        last = a.record_count;

    uint_fast16_t sum = 0;           // the changes handed to columns 0..column
    uint_fast16_t east = 0;          // the change handed to column + 1
    int_fast16_t left = column + 1;  // columns still to reach, 1..73
    if (first < last) {
        // Both now lie in 0..record_count, which is 16 bits.
        const decl_record *r = a.records + static_cast<int16_t>(first);
        for (int_fast16_t n = static_cast<int_fast16_t>(last - first); n > 0; n--) {
            decl_record record = read_record_next(&r);
            if (record.run < 0)
                continue;
            uint_fast16_t columns = static_cast<uint16_t>(record.run) + 1u;  // 1..32768
            uint_fast16_t change = change_of(record.magnitude, record.negative);
            if (columns < static_cast<uint_fast16_t>(left)) {
                sum += static_cast<short_count>(columns) * change;
                left -= static_cast<int_fast16_t>(columns);
                continue;
            }
            sum += static_cast<uint_fast16_t>(left) * change;
            if (columns > static_cast<uint_fast16_t>(left)) {
                east = change;
            } else {
                // Column + 1 is the first column of the next record that covers any.
                for (n--; n > 0; n--) {
                    decl_record next = read_record_next(&r);
                    if (next.run >= 0) {
                        east = change_of(next.magnitude, next.negative);
                        break;
                    }
                }
            }
            break;
        }
    }
    uint_fast16_t node = start + sum;
    pair[0] = static_cast<int16_t>(static_cast<uint16_t>(column == 0 ? start : node));
    pair[1] =
        column == DECL_GRID_COLS - 1 ? pair[0] : static_cast<int16_t>(static_cast<uint16_t>(node + east));
}

static bool is_compressed_row(int16_t row) {
    return row >= FIRST_COMPRESSED_ROW && row <= LAST_COMPRESSED_ROW;
}

// The pair of any row; first is where a compressed row's records begin.
static void row_pair(const compressed_arrays &a, int16_t row, int16_t column, int32_t first,
                     int16_t pair[2]) {
    if (is_compressed_row(row)) {
        walk_row(a, static_cast<int16_t>(row - FIRST_COMPRESSED_ROW), first, column, pair);
        return;
    }
    int16_t east = column < DECL_GRID_COLS - 1 ? static_cast<int16_t>(column + 1) : column;
    pair[0] = exception_node(a, row, column);
    pair[1] = exception_node(a, row, east);
}

void decode_node_pair(const compressed_arrays &arrays, int16_t row, int16_t column, int16_t pair[2]) {
    row_pair(arrays, row, column, records_before(arrays, static_cast<int16_t>(row - FIRST_COMPRESSED_ROW)),
             pair);
}

// The northern row's records follow the southern row's: one sum of lengths
// serves both rows of a cell.
void decode_cell(const compressed_arrays &arrays, int16_t row, int16_t column, int16_t nodes[4]) {
    int16_t north = row < DECL_GRID_ROWS - 1 ? static_cast<int16_t>(row + 1) : row;
    int16_t i = static_cast<int16_t>(row - FIRST_COMPRESSED_ROW);
    int32_t first = records_before(arrays, i);
    row_pair(arrays, row, column, first, nodes);
    int32_t north_first =
        is_compressed_row(row) && i < arrays.compressed_rows ? first + read_i16(arrays.row_lengths + i) : 0;
    row_pair(arrays, north, column, north_first, nodes + 2);
}

// The form's cell for its decl_form_code, beside the decoder it calls.
bool compressed_table_cell(const decl_table *table, const grid_geometry &grid, int16_t row, int16_t column,
                           int16_t nodes[4]) {
    compressed_arrays arrays;
    if (!is_default_grid(grid) || !read_compressed_arrays(table, &arrays))
        return false;
    decode_cell(arrays, row, column, nodes);
    return true;
}
