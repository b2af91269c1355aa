// decl_check: what the table builder guarantees of every table it writes.
#include "packed_read.h"

static int check_exceptions(const compressed_arrays &a)
{
    for (int16_t i = 0; i < DECL_EXCEPTION_SLOTS * DECL_GRID_COLS; i++) {
        int16_t magnitude = read_i16(a.exceptions + i);
        if (magnitude < 0 || magnitude > 180)
            return DECL_ERROR_MAGNITUDE;
    }
    // The tenth byte of a slot holds column 72 alone, in its top bit.
    for (int16_t s = 0; s < DECL_EXCEPTION_SLOTS; s++)
        if (read_u8(a.exception_signs + s * DECL_SIGN_BYTES + DECL_SIGN_BYTES - 1) & 0x7f)
            return DECL_ERROR_SIGN_BYTE;
    return DECL_OK;
}

// Each row: at least one record and none past the end, a first change of
// 0, records {0..360, 0 or 1, 0..7}, a last record of run 0 (column 72 on
// its own), 73 columns in all.
static int check_rows(const compressed_arrays &a)
{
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
            if (magnitude < 0 || magnitude > 360 || (negative != 0 && negative != 1) || run < 0 ||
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
    if (read_u8(&table->form) == DECL_FORM_PACKED)
        return check_packed_table(table);
    compressed_arrays a;
    if (!read_compressed_arrays(table, &a) ||
        read_u8(&table->quantity) != DECL_QUANTITY_DECLINATION ||
        read_float(&table->scale) != 1.0f)
        return DECL_ERROR_FORM;
    if (a.exception_slots != DECL_EXCEPTION_SLOTS || a.compressed_rows < DECL_COMPRESSED_ROWS ||
        a.record_count < 0)
        return DECL_ERROR_SHAPE;
    int error = check_exceptions(a);
    return error != DECL_OK ? error : check_rows(a);
}
