/*
 * Fills the table arrays from a node grid in one pass over its rows. Exception rows keep
 * magnitudes, with their signs packed apart; the others become records of change and run, appended
 * back to back in one array. The running record count is both the total and the place where the
 * next row's records go.
 */
#include "table_compressor.h"

static decl_record make_record(int change, int run) {
    decl_record r;
    r.magnitude = static_cast<int16_t>(change < 0 ? -change : change);
    r.negative = change < 0 ? 1 : 0;
    r.run = static_cast<int16_t>(run);
    return r;
}

int compress_row(const int16_t values[GRID_COLS], decl_record records[MAX_ROW_RECORDS]) {
    int count = 0;
    int previous = values[0];
    int pending_change = 0;
    int pending_run = -1;  // column 0 opens the first record
    for (int c = 0; c < GRID_COLS; ++c) {
        int change = values[c] - previous;
        bool last = c == GRID_COLS - 1;
        if (!last && change == pending_change && pending_run < MAX_RUN) {
            ++pending_run;
        } else {
            // Closes the record for the columns before c: in 5, 5, 7, 9 column 2 writes change 0
            // with run 1, then opens change 2.
            records[count++] = make_record(pending_change, pending_run);
            // No later pass would write the last column's record, so it follows at once.
            if (last)
                records[count++] = make_record(change, 0);
            pending_run = 0;
        }
        previous = values[c];
        pending_change = change;
    }
    return count;
}

void exception_sign_bytes(const int16_t values[GRID_COLS], uint8_t signs[SIGN_BYTES]) {
    // Cleared first, since the loop below only sets bits.
    for (int k = 0; k < SIGN_BYTES; ++k)
        signs[k] = 0;
    for (int c = 0; c < GRID_COLS; ++c)
        if (values[c] < 0)
            signs[sign_byte_index(c)] |= static_cast<uint8_t>(sign_bit_mask(c));
}

void compress_grid(const node_grid &grid, table_text *out) {
    out->record_count = 0;
    for (int r = 0; r < GRID_ROWS; ++r) {
        if (is_exception_row(r)) {
            int s = exception_slot(r);
            for (int c = 0; c < GRID_COLS; ++c)
                out->exceptions[s][c] =
                    static_cast<int16_t>(grid.value[r][c] < 0 ? -grid.value[r][c] : grid.value[r][c]);
            exception_sign_bytes(grid.value[r], out->exception_signs[s]);
        } else {
            int i = compressed_index(r);
            int count = compress_row(grid.value[r], out->records + out->record_count);
            // The first record's change is 0, so the value the changes add to is kept here.
            out->row_starts[i] = grid.value[r][0];
            out->row_lengths[i] = static_cast<int16_t>(count);
            out->record_count += count;
        }
    }
}
