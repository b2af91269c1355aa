// decl_check: what the table builder guarantees of every table it writes.
#include "table_read.h"

// The largest magnitude a node of the quantity holds; 0 for a quantity or
// scale this core does not read.
static int16_t node_range(uint8_t quantity, float scale)
{
    if (scale != 1.0f)
        return 0;
    switch (quantity) {
    case DECL_QUANTITY_DECLINATION: return 180;
    case DECL_QUANTITY_DECLINATION_RATE: return DECL_RATE_LIMIT;
    default: return 0;
    }
}

static int check_exceptions(const compressed_arrays &a, int16_t range)
{
    for (int16_t i = 0; i < DECL_EXCEPTION_SLOTS * DECL_GRID_COLS; i++) {
        int16_t magnitude = read_i16(a.exceptions + i);
        if (magnitude < 0 || magnitude > range)
            return DECL_ERROR_MAGNITUDE;
    }
    // The tenth byte of a slot holds column 72 alone, in its top bit.
    for (int16_t s = 0; s < DECL_EXCEPTION_SLOTS; s++)
        if (read_u8(a.exception_signs + s * DECL_SIGN_BYTES + DECL_SIGN_BYTES - 1) & 0x7f)
            return DECL_ERROR_SIGN_BYTE;
    return DECL_OK;
}

// Each row: at least one record and none past the end, a first change of
// 0, records {0..2 range, 0 or 1, 0..7}, a last record of run 0 (column 72
// on its own), 73 columns in all.
static int check_rows(const compressed_arrays &a, int16_t range)
{
    int16_t most_change = static_cast<int16_t>(2 * range);  // 3600 at most
    int16_t first = 0;
    for (int16_t i = 0; i < DECL_COMPRESSED_ROWS; i++) {
        int16_t count = read_i16(a.row_lengths + i);
        if (count < 1 || count > a.record_count - first)
            return DECL_ERROR_ROW_LENGTH;
        const decl_record *records = a.records + first;
        if (read_i16(&records[0].magnitude) != 0 || read_i16(&records[0].negative) != 0)
            return DECL_ERROR_FIRST_RECORD;
        int16_t columns = 0;
        for (int16_t k = 0; k < count; k++) {
            int16_t magnitude = read_i16(&records[k].magnitude);
            int16_t negative = read_i16(&records[k].negative);
            int16_t run = read_i16(&records[k].run);
            if (magnitude < 0 || magnitude > most_change || (negative != 0 && negative != 1) || run < 0 ||
                run > DECL_MAX_RUN)
                return DECL_ERROR_RECORD;
            columns = static_cast<int16_t>(columns + run + 1);  // at most 8 a record, 73 records
            if (columns > DECL_GRID_COLS)
                return DECL_ERROR_COLUMNS;
        }
        if (read_i16(&records[count - 1].run) != 0)
            return DECL_ERROR_LAST_RECORD;
        if (columns != DECL_GRID_COLS)
            return DECL_ERROR_COLUMNS;
        first = static_cast<int16_t>(first + count);
    }
    return first == a.record_count ? DECL_OK : DECL_ERROR_EXTRA_RECORDS;
}

int decl_check(const decl_table *table)
{
    compressed_arrays a;
    int16_t range = node_range(read_u8(&table->quantity), read_float(&table->scale));
    if (!read_compressed_arrays(table, &a) || range == 0)
        return DECL_ERROR_FORM;
    if (a.exception_slots != DECL_EXCEPTION_SLOTS || a.compressed_rows < DECL_COMPRESSED_ROWS ||
        a.record_count < 0)
        return DECL_ERROR_SHAPE;
    int error = check_exceptions(a, range);
    return error != DECL_OK ? error : check_rows(a, range);
}
