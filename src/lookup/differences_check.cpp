// decl_check for the second-difference form: what its encoder guarantees
// of every table it writes.
#include "differences_read.h"
#include "quantity_range.h"

// Section k of row r: its first node, a code for each further column and
// nothing after them but a padding nibble of 0; every node within the
// quantity's range (declination wraps at the half turn, so its nodes lie
// in range by themselves once its first one does).
static decl_error check_section(const difference_arrays &a, const quantity_range &range, int16_t r,
                                int16_t k) {
    uint16_t p = section_start(a, r, k), end = section_start(a, r, static_cast<int16_t>(k + 1));
    int16_t width = section_columns(a, k);
    nibble_reader reader = {a.bytes + p, a.bytes + end, 0, false, false};
    int32_t value = twelve_bits(&reader);
    if (reader.done || !in_range(value, range))
        return DECL_ERROR_DIFFERENCES;
    int32_t difference = 0;
    for (int16_t c = 1; c < width; c++) {
        int16_t second = next_difference(&reader);
        if (reader.done)
            return DECL_ERROR_DIFFERENCES;
        difference += second;
        value += difference;
        if (a.half_turn != 0)
            value = value > a.half_turn    ? value - 2 * a.half_turn
                    : value < -a.half_turn ? value + 2 * a.half_turn
                                           : value;
        if (!in_range(value, range) || difference < -32768 || difference > 32767)
            return DECL_ERROR_DIFFERENCES;
    }
    if ((reader.low && (reader.byte & 0x0f) != 0) || reader.p != reader.end)
        return DECL_ERROR_DIFFERENCES;
    return DECL_OK;
}

decl_error check_difference_table(const decl_table *table, const grid_geometry &grid) {
    difference_arrays a;
    quantity_range range;
    if (!range_of(read_u8(&table->quantity), &range) || read_float(&table->scale) != range.scale)
        return DECL_ERROR_FORM;
    if (!read_difference_arrays(table, grid, &a))
        return DECL_ERROR_DESIGN;
    range.least = static_cast<int16_t>(range.least * grid.divisions);
    range.most = static_cast<int16_t>(range.most * grid.divisions);
    if (decl_error error = check_section_index(a, grid))
        return error;
    for (int16_t r = 0; r < grid.rows; r++)
        for (int16_t k = 0; k < a.sections; k++)
            if (decl_error error = check_section(a, range, r, k))
                return error;
    return DECL_OK;
}
