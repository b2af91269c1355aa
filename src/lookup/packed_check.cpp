// decl_check for the packed form: what the packer guarantees of every
// table it writes.
#include "packed_read.h"
#include "quantity_range.h"

// Section k of a row, bytes p up to end: opened by a node within the
// quantity's range (for declination, with the reserved bits clear),
// records of changes up to 14 (nibble 15 is the node escape), exactly its
// columns, and its bytes used up. Declination wraps at the half turn, so
// its sums lie in range by themselves; for the other quantities every sum
// must (a record's nodes lie between the sums before and after it).
static decl_error check_section(const packed_arrays &a, const quantity_range &range, int16_t k, uint16_t p,
                                uint16_t end) {
    int16_t width = section_columns(a, k);
    const bool half_turn = a.half_turn != 0;  // declination
    int16_t columns = 0;
    int32_t value = 0;
    while (p < end) {
        uint8_t b = read_u8(a.bytes + p++);
        if ((b & PACKED_LITERAL) == PACKED_LITERAL) {
            if ((b & PACKED_RUN_MASK & ~a.high_bits) != 0 || p == end)
                return DECL_ERROR_LITERAL;
            int32_t node = (b & a.high_bits) << 8 | read_u8(a.bytes + p);
            value = (b & PACKED_NEGATIVE) ? -node : node;
            if (!in_range(value, range))
                return DECL_ERROR_LITERAL;
            p++;
            columns++;
        } else {
            if (columns == 0)
                return DECL_ERROR_LITERAL;
            int16_t run = static_cast<int16_t>((b & PACKED_RUN_MASK) + 1);
            int16_t magnitude = high_nibble(b);
            columns = static_cast<int16_t>(columns + run);
            value += (b & PACKED_NEGATIVE) ? -magnitude * run : magnitude * run;
            if (!half_turn && !in_range(value, range))
                return DECL_ERROR_RANGE;
        }
        if (columns > width)
            return DECL_ERROR_SECTION;
    }
    if (columns == 0)
        return DECL_ERROR_LITERAL;
    return columns == width ? DECL_OK : DECL_ERROR_SECTION;
}

decl_error check_packed_table(const decl_table *table, const grid_geometry &grid) {
    packed_arrays a;
    quantity_range range;
    if (!range_of(read_u8(&table->quantity), &range) || read_float(&table->scale) != range.scale)
        return DECL_ERROR_FORM;
    if (!read_packed_arrays(table, grid, &a))
        return DECL_ERROR_DESIGN;
    // The range in stored units.
    range.least = static_cast<int16_t>(range.least * grid.divisions);
    range.most = static_cast<int16_t>(range.most * grid.divisions);
    if (decl_error error = check_section_index(a, grid))
        return error;
    for (int16_t r = 0; r < grid.rows; r++)
        for (int16_t k = 0; k < a.sections; k++) {
            decl_error error = check_section(a, range, k, section_start(a, r, k), section_start(a, r, k + 1));
            if (error != DECL_OK)
                return error;
        }
    return DECL_OK;
}
