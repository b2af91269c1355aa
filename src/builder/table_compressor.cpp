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
            records[count++] = make_record(pending_change, pending_run);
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
    for (int k = 0; k < SIGN_BYTES; ++k)
        signs[k] = 0;
    for (int c = 0; c < GRID_COLS; ++c)
        if (values[c] < 0)
            signs[sign_byte_index(c)] |= static_cast<uint8_t>(sign_bit_mask(c));
}
