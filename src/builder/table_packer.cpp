#include "table_packer.h"

#include "differences_read.h"
#include "packed_read.h"

#include <cstdlib>
#include "quantity.h"

// The change from the sum `from` (the section's first node plus the changes
// so far) that the decoder turns into `to`: the plain difference, or one
// that goes round the half turn, whichever is smallest. A change too large
// for a record comes back as is, and the caller writes a node instead.
static int change_between(int from, int to, int half) {
    if (half == 0)
        return to - from;
    int best = PACKED_MAX_CHANGE + 1;
    for (int turn = -4 * half; turn <= 4 * half; turn += 2 * half) {
        int d = to - from + turn;
        if (packed_wrap(static_cast<int16_t>(from + d), static_cast<int16_t>(half)) == to &&
            (d < 0 ? -d : d) < (best < 0 ? -best : best))
            best = d;
    }
    return best;
}

static void put(packed_table *packed, int byte) {
    packed->bytes[packed->byte_count++] = static_cast<uint8_t>(byte);
}

// A node's magnitude beyond a byte goes into the escape's low bits (never
// for declination in whole degrees, whose nodes lie within 180).
static void put_node(packed_table *packed, int value) {
    int magnitude = value < 0 ? -value : value;
    put(packed, PACKED_LITERAL | (value < 0 ? PACKED_NEGATIVE : 0) | magnitude >> 8);
    put(packed, magnitude & 0xff);
}

// half: half a turn in stored units where the nodes wrap there, else 0.
static int settle(int value, int half) {
    return half != 0 ? packed_wrap(static_cast<int16_t>(value), static_cast<int16_t>(half)) : value;
}

// Columns first..first + width - 1 of one row.
static bool pack_section(const int16_t *values, int first, int width, int half_turn, packed_table *packed) {
    put_node(packed, values[first]);
    int sum = values[first];
    for (int c = first + 1; c < first + width;) {
        int change = change_between(sum, values[c], half_turn);
        if (change < -PACKED_MAX_CHANGE || change > PACKED_MAX_CHANGE) {
            put_node(packed, values[c]);
            sum = values[c];
            ++c;
            continue;
        }
        // The record stands for every column the decoder gets right with it.
        int columns = 1;
        while (columns < PACKED_RUN_MASK + 1 && c + columns < first + width &&
               settle(sum + (columns + 1) * change, half_turn) == values[c + columns])
            ++columns;
        put(packed,
            (change < 0 ? -change : change) << 4 | (change < 0 ? PACKED_NEGATIVE : 0) | (columns - 1));
        sum += columns * change;
        c += columns;
    }
    return true;
}

// The rows of a sectioned form (packed, second differences): each node
// within least..most, each section written by `section`, and the index of
// rows and sections beside them. Whole rows hold every column but the last,
// which must be the first again.
typedef bool section_writer(const int16_t *values, int first, int width, int half, packed_table *packed);

static bool pack_rows(const node_grid &grid, const table_design &design, int form, int least, int most,
                      int half, section_writer *section, packed_table *packed) {
    const int rows = design.rows(), sections = packed_sections(design);
    const int columns = design.columns() - (design.whole_rows ? 1 : 0);  // held
    if (design.columns() > PACKED_MAX_COLUMNS || rows > GRID_ROWS)
        return false;
    packed->form = form;
    packed->design = design;
    packed->byte_count = 0;
    uint8_t *section_offsets = packed->section_offsets;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            if (grid.value[r][c] < least || grid.value[r][c] > most)
                return false;
        if (design.whole_rows && grid.value[r][columns] != grid.value[r][0])
            return false;
        int row_start = packed->byte_count;
        packed->row_offsets[r] = static_cast<uint16_t>(row_start);
        for (int k = 0; k < sections; ++k) {
            int first = k * DECL_PACKED_SECTION_COLS;
            int width = k < sections - 1 ? DECL_PACKED_SECTION_COLS : columns - first;
            if (k > 0)  // a section index byte: at most 4 sections of 32 bytes before the last
                section_offsets[r * (sections - 1) + k - 1] =
                    static_cast<uint8_t>(packed->byte_count - row_start);
            if (!section(grid.value[r], first, width, half, packed))
                return false;
        }
    }
    packed->row_offsets[rows] = static_cast<uint16_t>(packed->byte_count);
    return true;
}

bool pack_grid(const node_grid &grid, packed_table *packed) {
    return pack_design(grid, DEFAULT_DESIGN, true, packed);
}

bool pack_values(const node_grid &grid, bool half_turn, packed_table *packed) {
    return pack_design(grid, DEFAULT_DESIGN, half_turn, packed);
}

bool pack_design(const node_grid &grid, const table_design &design, bool half_turn, packed_table *packed) {
    const int half = half_turn ? 180 * design.divisions : 0;
    const int limit = half_turn ? half : PACKED_MAX_NODE;
    if (design.whole_rows)
        return false;  // the second-difference form's alone
    return pack_rows(grid, design, DECL_FORM_PACKED, -limit, limit, half, pack_section, packed);
}

decl_table view_of(const packed_table &packed, float date) {
    decl_table view{};
    view.form =
        static_cast<uint8_t>(packed.form == DECL_FORM_DIFFERENCES ? DECL_FORM_DIFFERENCES : DECL_FORM_PACKED);
    view.quantity = DECL_QUANTITY_DECLINATION;
    view.scale = 1.0f;
    view.date = date;
    view.packed = decl_packed{packed.row_offsets, packed.design.whole_rows ? nullptr : packed.section_offsets,
                              packed.bytes, static_cast<int16_t>(packed.design.rows()),
                              static_cast<int16_t>(packed.byte_count)};
    view.grid = grid_of(packed.design);
    return view;
}

int packed_size(const packed_table &packed) {
    int rows = packed.design.rows();
    return (rows + 1) * 2 + rows * (packed_sections(packed.design) - 1) + packed.byte_count;
}

bool packed_holds(int least, int most) {
    return least >= -PACKED_MAX_NODE && most <= PACKED_MAX_NODE;
}

bool pack_quantity(const node_grid &grid, int quantity, packed_table *packed, decl_table *view,
                   const table_design &design) {
    if (!pack_design(grid, design, quantity == DECL_QUANTITY_DECLINATION, packed))
        return false;
    *view = table_of(view_of(*packed, 0.0f), quantity, 0.0f, 0.0f, 0.0f);
    return true;
}

// The second differences of one section, columns first..first + width - 1,
// in nibbles after its first node; false for one beyond 12 bits.
struct nibble_writer {
    packed_table *packed;
    bool low;
};

static void put_nibble(nibble_writer *w, int n) {
    if (w->low) {
        w->packed->bytes[w->packed->byte_count - 1] |= static_cast<uint8_t>(n);
    } else {
        put(w->packed, n << 4);
    }
    w->low = !w->low;
}

static bool difference_section(const int16_t *values, int first, int width, int half, packed_table *packed) {
    int v = values[first];
    nibble_writer w = {packed, false};
    put_nibble(&w, (v >> 8) & 0xf);
    put_nibble(&w, (v >> 4) & 0xf);
    put_nibble(&w, v & 0xf);
    int difference = 0;
    for (int c = first + 1; c < first + width; ++c) {
        // The difference the decoder turns into the node, nearest the one
        // before: the plain one, or one round the half turn.
        int best = 0;
        bool found = false;
        for (int turn = -2; turn <= 2; ++turn) {
            if (half == 0 && turn != 0)
                continue;
            int d = values[c] - v + turn * 2 * half;
            if (settle(v + d, half) != values[c])
                continue;
            if (!found || std::abs(d - difference) < std::abs(best - difference))
                best = d;
            found = true;
        }
        int second = best - difference;
        if (!found || second < -DIFFERENCE_MAX_ESCAPED - 1 || second > DIFFERENCE_MAX_ESCAPED)
            return false;
        if (second >= -DIFFERENCE_BIAS && second <= DIFFERENCE_BIAS) {
            put_nibble(&w, second + DIFFERENCE_BIAS);
        } else if (second >= -127 && second <= 127) {
            put_nibble(&w, DIFFERENCE_ESCAPE);
            put_nibble(&w, (second >> 4) & 0xf);
            put_nibble(&w, second & 0xf);
        } else {
            int bits = second & 0xfff;
            put_nibble(&w, DIFFERENCE_ESCAPE);
            put_nibble(&w, 8);
            put_nibble(&w, 0);
            put_nibble(&w, bits >> 8);
            put_nibble(&w, (bits >> 4) & 0xf);
            put_nibble(&w, bits & 0xf);
        }
        difference = best;
        v = values[c];
    }
    return true;
}

bool pack_differences(const node_grid &grid, int quantity, packed_table *packed, decl_table *view,
                      const table_design &design) {
    const quantity_info &q = quantity_of(quantity);
    const int half = quantity == DECL_QUANTITY_DECLINATION ? 180 * design.divisions : 0;
    const int least = q.least * design.divisions, most = q.most * design.divisions;
    if (!pack_rows(grid, design, DECL_FORM_DIFFERENCES, least < -PACKED_MAX_NODE ? -PACKED_MAX_NODE : least,
                   most > PACKED_MAX_NODE ? PACKED_MAX_NODE : most, half, difference_section, packed))
        return false;
    *view = view_of(*packed, 0.0f);
    view->quantity = static_cast<uint8_t>(q.quantity);
    view->scale = q.scale;
    return true;
}

bool pack_in_form(const node_grid &grid, int quantity, int form, packed_table *packed, decl_table *view,
                  const table_design &design) {
    return form == DECL_FORM_DIFFERENCES ? pack_differences(grid, quantity, packed, view, design)
                                         : pack_quantity(grid, quantity, packed, view, design);
}
