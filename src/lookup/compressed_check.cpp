// decl_check of a table in the compressed form.
#include "form_code.h"
#include "quantity_range.h"

static decl_error check_exceptions(const compressed_arrays &a, const quantity_range &range) {
    for (int16_t s = 0; s < DECL_EXCEPTION_SLOTS; s++) {
        const uint8_t *signs = a.exception_signs + s * DECL_SIGN_BYTES;
        for (int16_t c = 0; c < DECL_GRID_COLS; c++) {
            int16_t magnitude = read_i16(a.exceptions + s * DECL_GRID_COLS + c);
            bool negative = (read_u8(signs + (c >> 3)) & (0x80u >> (c & 7))) != 0;
            if (magnitude < 0 || !in_range(negative ? -int32_t(magnitude) : magnitude, range))
                return DECL_ERROR_MAGNITUDE;
        }
        // The tenth byte of a slot holds column 72 alone, in its top bit.
        if (read_u8(signs + DECL_SIGN_BYTES - 1) & 0x7f)
            return DECL_ERROR_SIGN_BYTE;
    }
    return DECL_OK;
}

// Each row: at least one record and none past the end, a first change of
// 0, records {0..the range's width, 0 or 1, 0..7}, a last record of run 0
// (column 72 on its own), 73 columns in all, and every node in range. A
// record's nodes lie between the values before and after it, so those two
// are all that need checking.
static decl_error check_rows(const compressed_arrays &a, const quantity_range &range) {
    const int32_t width = int32_t(range.most) - range.least;
    int16_t first = 0;
    for (int16_t i = 0; i < DECL_COMPRESSED_ROWS; i++) {
        int16_t count = read_i16(a.row_lengths + i);
        if (count < 1 || count > a.record_count - first)
            return DECL_ERROR_ROW_LENGTH;
        const decl_record *records = a.records + first;
        if (read_i16(&records[0].magnitude) != 0 || read_i16(&records[0].negative) != 0)
            return DECL_ERROR_FIRST_RECORD;
        int32_t value = read_i16(a.row_starts + i);
        if (!in_range(value, range))
            return DECL_ERROR_RANGE;
        int16_t columns = 0;
        for (int16_t k = 0; k < count; k++) {
            int16_t magnitude = read_i16(&records[k].magnitude);
            int16_t negative = read_i16(&records[k].negative);
            int16_t run = read_i16(&records[k].run);
            if (magnitude < 0 || magnitude > width || (negative != 0 && negative != 1) || run < 0 ||
                run > DECL_MAX_RUN)
                return DECL_ERROR_RECORD;
            columns = static_cast<int16_t>(columns + run + 1);  // at most 8 a record, 73 records
            if (columns > DECL_GRID_COLS)
                return DECL_ERROR_COLUMNS;
            value += (negative ? -int32_t(magnitude) : int32_t(magnitude)) * (run + 1);
            if (!in_range(value, range))
                return DECL_ERROR_RANGE;
        }
        if (read_i16(&records[count - 1].run) != 0)
            return DECL_ERROR_LAST_RECORD;
        if (columns != DECL_GRID_COLS)
            return DECL_ERROR_COLUMNS;
        first = static_cast<int16_t>(first + count);
    }
    return first == a.record_count ? DECL_OK : DECL_ERROR_EXTRA_RECORDS;
}

decl_error check_compressed_table(const decl_table *table, const grid_geometry &grid) {
    compressed_arrays a;
    quantity_range range;
    if (!read_compressed_arrays(table, &a) || !range_of(read_u8(&table->quantity), &range) ||
        read_float(&table->scale) != range.scale)
        return DECL_ERROR_FORM;
    // The compressed form holds the 5-degree grid in whole units alone.
    if (!is_default_grid(grid) || grid.divisions != 1)
        return DECL_ERROR_DESIGN;
    if (a.exception_slots != DECL_EXCEPTION_SLOTS || a.compressed_rows < DECL_COMPRESSED_ROWS ||
        a.record_count < 0)
        return DECL_ERROR_SHAPE;
    decl_error error = check_exceptions(a, range);
    return error != DECL_OK ? error : check_rows(a, range);
}
