// The second-difference form's node decoder: from the section of the
// column, one walk over its codes gives the node and the one east of it
// (which may open the next section). Written for 8-bit devices: the walk
// reads a byte at a time and takes its nibbles from a register, counts in
// 8 bits and sums in 16, unsigned (wider where registers are: a node takes
// the low 16 bits), so that a damaged table wraps the same way on every
// target.
#include "form_code.h"

static_assert(DECL_PACKED_SECTION_COLS == 16, "a column's section is its high bits");
// A grid's rows and columns lie within the 5-degree grid's (the step is at
// least 5 degrees), so a row, a column, a section and a row's place among
// the section offsets each count in 8 bits.
static_assert(DECL_MIN_GRID_STEP == DECL_GRID_STEP && DECL_GRID_COLS + DECL_PACKED_SECTION_COLS - 1 < 256 &&
                  DECL_GRID_ROWS * ((DECL_GRID_COLS + 15) / 16 - 1) < 256,
              "8-bit counts");

// The walk's counts: 8 bits on AVR, a register's width elsewhere. Its
// differences: 16 bits on AVR, at least that elsewhere; a node takes only
// their low 16 bits, so that they wrap as 16 bits do everywhere.
typedef __UINT_FAST8_TYPE__ count;
typedef __UINT_FAST16_TYPE__ sum;

// Inline in the cell's decoder, which reads them on every lookup.
static inline __attribute__((always_inline)) bool
read_arrays(const decl_table *table, const grid_geometry &grid, difference_arrays *arrays) {
    if (read_u8(&table->form) != DECL_FORM_DIFFERENCES || grid.columns > DECL_GRID_COLS)
        return false;
    const decl_packed d = read_packed(&table->packed);
    arrays->row_offsets = d.row_offsets;
    arrays->section_offsets = d.section_offsets;
    arrays->bytes = d.bytes;
    arrays->row_count = d.row_count;
    arrays->byte_count = d.byte_count;
    arrays->columns = row_columns(d.section_offsets, grid.columns);
    // row_sections, in 8 bits.
    arrays->sections = d.section_offsets == nullptr
                           ? 1
                           : high_nibble(static_cast<uint8_t>(grid.columns + DECL_PACKED_SECTION_COLS - 1));
    arrays->half_turn = read_u8(&table->quantity) == DECL_QUANTITY_DECLINATION
                            ? static_cast<int16_t>(180 * grid.divisions)
                            : 0;
    return true;
}

bool read_difference_arrays(const decl_table *table, const grid_geometry &grid, difference_arrays *arrays) {
    return read_arrays(table, grid, arrays);
}

// The walk keeps a node biased by half a turn, so that one unsigned
// comparison tells a node within -half..half (biased 0..turn) from one to
// bring round: beyond half back by a turn, below -half forward by one.
// With half 0 (the quantities that do not wrap) the turn is 0 and the
// node is left as it is.
static inline __attribute__((always_inline)) uint16_t wrapped(uint16_t biased, int16_t half, uint16_t turn) {
    if (biased > turn) {
        int16_t v = static_cast<int16_t>(biased - static_cast<uint16_t>(half));
        if (v > half)
            return static_cast<uint16_t>(biased - turn);
        if (v < -half)
            return static_cast<uint16_t>(biased + turn);
    }
    return biased;
}

// The next nibble of an escape into *n: the low one of `byte` when `low`
// is set, else the high one of the next byte. False at the section's end.
static inline __attribute__((always_inline)) bool escape_nibble(const uint8_t *&q, const uint8_t *stop,
                                                                uint8_t &byte, bool &low, uint8_t *n) {
    if (low) {
        low = false;
        *n = static_cast<uint8_t>(byte & 0x0f);
        return true;
    }
    if (q == stop)
        return false;
    byte = read_u8_next(&q);
    low = true;
    *n = high_nibble(byte);
    return true;
}

// What a walk stops at: the west node, then the east one where it lies in
// the same section.
enum { AT_WEST = 1, EAST_TOO = 2 };

// At a node the walk stops at: true once it is the last.
static inline __attribute__((always_inline)) bool arrive(count &stops, count &left, uint16_t value,
                                                         uint16_t &west_value) {
    if (stops & AT_WEST) {
        west_value = value;
        if (stops & EAST_TOO) {
            stops = 0;
            left = 1;
            return false;
        }
    }
    return true;
}

// One column's code taken: true once the walk has reached its last node.
static inline __attribute__((always_inline)) bool step(sum second, sum &difference, uint16_t &value,
                                                       count &left, count &stops, uint16_t &west_value,
                                                       int16_t half, uint16_t turn) {
    difference += second;
    value = wrapped(static_cast<uint16_t>(value + difference), half, turn);
    return --left == 0 && arrive(stops, left, value, west_value);
}

// A section's first node at q (at least two bytes before stop): three
// nibbles, a 12-bit two's complement number, biased by half a turn; `byte`
// is left holding its last nibble.
static inline __attribute__((always_inline)) uint16_t first_node(const uint8_t *&q, int16_t half,
                                                                 uint16_t turn, uint8_t &byte) {
    uint16_t value = static_cast<uint16_t>(read_u8_next(&q) << 4);
    byte = read_u8_next(&q);
    value = static_cast<uint16_t>(value | high_nibble(byte));
    if (value & 0x800)
        value = static_cast<uint16_t>(value | 0xf000);
    return wrapped(static_cast<uint16_t>(value + half), half, turn);
}

// DIFFERENCE_WALK_PORTABLE: the walk below on AVR too, for the on-target
// check that meets the two (device/checks/walk_checks.cpp).
#if defined(__AVR__) && !defined(DIFFERENCE_WALK_PORTABLE)
// The walk on AVR is in assembly, in the registers the calling convention
// gives it (differences_walk_avr.S says which): the same nodes as the walk
// below, in fewer cycles.
extern "C" uint32_t decl_difference_walk(const uint8_t *q, const uint8_t *stop, int16_t half, uint8_t west,
                                         bool east_too);
static inline __attribute__((always_inline)) uint32_t walk(const uint8_t *q, const uint8_t *stop, int16_t half,
                                                           uint8_t west, bool east_too) {
    return decl_difference_walk(q, stop, half, west, east_too);
}
#else
// The walk over one section's bytes [q, stop) to its column `west` (from
// 0), and with east_too on to the next column: the west node low, the
// last node reached high. A section too short for its first node gives 0
// for both; one cut short within its codes the value reached for the
// columns not reached.
static __attribute__((noinline)) uint32_t walk(const uint8_t *q, const uint8_t *stop, int16_t half,
                                               uint8_t west, bool east_too) {
    if (stop - q < 2)
        return 0;
    const uint16_t turn = static_cast<uint16_t>(2 * half);
    uint8_t byte, n;
    uint16_t value = first_node(q, half, turn, byte);
    uint16_t west_value = value;
    sum difference = 0, second;
    count left = west, stops = east_too ? AT_WEST | EAST_TOO : AT_WEST;
    bool low;
    if (left == 0 && arrive(stops, left, value, west_value))
        goto done;
    // One code a nibble, a byte at a time, from the low nibble of the byte
    // that holds the first node's last. An escape reads its nibbles one by
    // one and goes on at the nibble after it.
    goto low_nibble;
    for (;;) {
        if (q == stop)
            goto cut;
        byte = read_u8_next(&q);
        n = high_nibble(byte);
        if (n == DIFFERENCE_ESCAPE) {
            low = true;
            goto escape;
        }
        second = static_cast<sum>(n - DIFFERENCE_BIAS);
    then_low:
        if (step(second, difference, value, left, stops, west_value, half, turn))
            goto done;
    low_nibble:
        n = static_cast<uint8_t>(byte & 0x0f);
        if (n == DIFFERENCE_ESCAPE) {
            low = false;
            goto escape;
        }
        second = static_cast<sum>(n - DIFFERENCE_BIAS);
    then_high:
        if (step(second, difference, value, left, stops, west_value, half, turn))
            goto done;
        continue;
    escape:
        // 8 bits, or -128 and 12 bits.
        uint8_t h, l;
        if (!escape_nibble(q, stop, byte, low, &h) || !escape_nibble(q, stop, byte, low, &l))
            goto cut;
        second = static_cast<sum>(static_cast<int8_t>(h << 4 | l));
        if (static_cast<uint16_t>(second) == 0xff80) {
            uint8_t x, y, z;
            if (!escape_nibble(q, stop, byte, low, &x) || !escape_nibble(q, stop, byte, low, &y) ||
                !escape_nibble(q, stop, byte, low, &z))
                goto cut;
            second = static_cast<sum>((x & 0x8 ? 0xf000 : 0) | x << 8 | y << 4 | z);
        }
        if (low)
            goto then_low;
        goto then_high;
    }
cut:
    // Cut short: the value reached stands for the nodes not reached.
    if (stops & AT_WEST)
        west_value = value;
done:
    return static_cast<uint32_t>(static_cast<uint16_t>(value - half)) << 16 |
           static_cast<uint16_t>(west_value - half);
}

#endif

// Where section k of a row lies, as section_start gives it, held within
// the row and the bytes: the row's two offsets read in one run, and the
// section's two offsets side by side. An empty span for a row the table
// does not have.
struct section_span {
    const uint8_t *q, *stop;
};

static inline __attribute__((always_inline)) section_span span_of(const difference_arrays &a, uint8_t row,
                                                                  uint8_t k) {
    section_span span = {a.bytes, a.bytes};
    if (row >= a.row_count || a.byte_count <= 0)
        return span;
    const int16_t *o = reinterpret_cast<const int16_t *>(a.row_offsets) + row;
    const uint16_t row_start = static_cast<uint16_t>(read_i16_next(&o));
    uint16_t start = row_start, end = static_cast<uint16_t>(read_i16_next(&o));
    const uint16_t limit =
        end < static_cast<uint16_t>(a.byte_count) ? end : static_cast<uint16_t>(a.byte_count);
    const uint8_t later = static_cast<uint8_t>(a.sections - 1);  // the sections after a row's first
    if (later != 0) {
        const uint8_t *offsets = a.section_offsets + static_cast<uint8_t>(row * later + k);
        if (k > 0)
            start = static_cast<uint16_t>(row_start + read_u8(offsets - 1));
        if (k < later)
            end = static_cast<uint16_t>(row_start + read_u8(offsets));
    }
    if (end > limit)
        end = limit;
    if (start > end)
        start = end;
    span.q = a.bytes + start;
    span.stop = a.bytes + end;
    return span;
}

// What a column asks of its row: the section it lies in, its place there,
// and where the east node lies.
struct column_place {
    uint8_t section, west;
    bool last;       // the grid's last column: the east node is itself
    bool east_here;  // the east node is in the same section
    uint8_t east;    // else the section the east node opens
};

// In whole rows (no section offsets) the grid's last column, a.columns, is
// the first again, and the first node is the east node of the column
// before it.
static inline __attribute__((always_inline)) column_place place_of(const difference_arrays &a,
                                                                   uint8_t column) {
    column_place p;
    const uint8_t columns = static_cast<uint8_t>(a.columns);
    if (a.section_offsets == nullptr) {
        p.section = 0;
        p.last = column >= columns;
        p.west = p.last ? 0 : column;
        p.east_here = column + 1 < columns;
        p.east = 0;
        return p;
    }
    p.section = high_nibble(column);
    p.west = static_cast<uint8_t>(column & (DECL_PACKED_SECTION_COLS - 1));
    p.last = column + 1 == columns;
    p.east_here = !p.last && p.west + 1 < DECL_PACKED_SECTION_COLS;
    p.east = static_cast<uint8_t>(p.section + 1);
    return p;
}

// The pair of a row from its walk: the east node from the walk, or the
// first node of the next section.
static inline __attribute__((always_inline)) void pair_of(const difference_arrays &a, uint8_t row,
                                                          const column_place &p, int16_t pair[2]) {
    const section_span span = span_of(a, row, p.section);
    const uint32_t nodes = walk(span.q, span.stop, a.half_turn, p.west, p.east_here);
    pair[0] = static_cast<int16_t>(nodes);
    pair[1] = static_cast<int16_t>(nodes >> 16);
    if (p.east_here)
        return;
    if (p.last) {
        pair[1] = pair[0];
    } else {
        section_span next = span_of(a, row, p.east);
        pair[1] = static_cast<int16_t>(walk(next.q, next.stop, a.half_turn, 0, false));
    }
}

void difference_node_pair(const difference_arrays &a, int16_t row, int16_t column, int16_t pair[2]) {
    pair_of(a, static_cast<uint8_t>(row), place_of(a, static_cast<uint8_t>(column)), pair);
}

// The form's cell for its decl_form_code, beside the decoder it calls: the
// column's place and the north row once, then each row's pair.
bool difference_table_cell(const decl_table *table, const grid_geometry &grid, int16_t row, int16_t column,
                           int16_t nodes[4]) {
    difference_arrays a = difference_arrays();  // avr-gcc 5 takes half_turn for unset otherwise
    if (!read_arrays(table, grid, &a))
        return false;
    const column_place p = place_of(a, static_cast<uint8_t>(column));
    const uint8_t north = static_cast<uint8_t>(row < grid.rows - 1 ? row + 1 : row);
#if defined(__AVR__)
    // One copy of a row's code, in flash that is scarce.
    uint8_t r = static_cast<uint8_t>(row);
    for (int16_t *pair = nodes;; pair += 2) {
        pair_of(a, r, p, pair);
        if (pair != nodes)
            return true;
        r = north;
    }
#else
    // Both rows in line: fewer instructions, some 260 bytes more.
    pair_of(a, static_cast<uint8_t>(row), p, nodes);
    pair_of(a, north, p, nodes + 2);
    return true;
#endif
}
