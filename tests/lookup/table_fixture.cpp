/*
 * Builds compressed tables on the heap from grids of node values and presents them as decl_table
 * views. compress_grid sends each row one of two ways: exception rows are stored node by node as
 * magnitudes and sign bits, the others as a start value and records of column-to-column changes.
 * view_of borrows the storage's pointers and copies its counts, so the storage must outlive the
 * view.
 */
#include "table_fixture.h"

#include <algorithm>
#include <cstdlib>

table_storage empty_table(int slots) {
    table_storage table;
    table.exceptions = std::make_unique<int16_t[][GRID_COLS]>(slots);
    // make_unique zeroes the array, and compress_grid relies on that: it only ORs in the bits of
    // negative nodes.
    table.exception_signs = std::make_unique<uint8_t[][SIGN_BYTES]>(slots);
    table.exception_slots = slots;
    return table;
}

static void add_record(table_storage &table, int change, int run) {
    table.records.push_back({static_cast<int16_t>(std::abs(change)), static_cast<int16_t>(change < 0 ? 1 : 0),
                             static_cast<int16_t>(run)});
}

// One record per change, split after MAX_RUN + 1 columns; column 72 always
// gets a record of its own.
static void compress_row(table_storage &table, const int16_t *values) {
    size_t before = table.records.size();
    int pending_change = 0;
    // A run counts the columns after a record's first, so -1 means none yet. Column 0 has change 0
    // by definition and raises it to 0, which is why a row's first record has magnitude 0.
    int pending_run = -1;
    for (int c = 0; c < GRID_COLS; c++) {
        int change = c == 0 ? 0 : values[c] - values[c - 1];
        if (c != GRID_COLS - 1 && change == pending_change && pending_run < MAX_RUN) {
            pending_run++;
            continue;
        }
        // A flat row gets here at columns 8, 16 and so on to 64, then at 72: nine records of run
        // 7, followed by column 72's own.
        add_record(table, pending_change, pending_run);
        if (c == GRID_COLS - 1)
            add_record(table, change, 0);
        pending_change = change;
        pending_run = 0;
    }
    // The first change is 0, so column 0's value is kept here; a later column is this plus the
    // changes up to it.
    table.row_starts.push_back(values[0]);
    table.row_lengths.push_back(static_cast<int16_t>(table.records.size() - before));
}

table_storage compress_grid(const node_grid &grid) {
    table_storage table = empty_table(EXCEPTION_SLOTS);
    for (int row = 0; row < GRID_ROWS; row++) {
        const int16_t *values = grid.value[row];
        if (!is_exception_row(row)) {
            compress_row(table, values);
            continue;
        }
        int slot = exception_slot(row);
        for (int c = 0; c < GRID_COLS; c++) {
            table.exceptions[slot][c] = static_cast<int16_t>(std::abs(values[c]));
            if (values[c] < 0)
                table.exception_signs[slot][sign_byte_index(c)] |= static_cast<uint8_t>(sign_bit_mask(c));
        }
    }
    table.records.shrink_to_fit();
    return table;
}

decl_table view_of(const table_storage &table) {
    decl_table view{};
    view.form = DECL_FORM_COMPRESSED;
    view.quantity = DECL_QUANTITY_DECLINATION;
    view.scale = 1.0f;
    decl_compressed &c = view.compressed;
    c.exceptions = table.exceptions ? table.exceptions[0] : nullptr;
    c.exception_signs = table.exception_signs ? table.exception_signs[0] : nullptr;
    c.exception_slots = static_cast<int16_t>(table.exception_slots);
    c.row_starts = table.row_starts.data();
    c.row_lengths = table.row_lengths.data();
    // Counts only rows that have both a start and a length, should the two vectors differ in size.
    c.compressed_rows = static_cast<int16_t>(std::min(table.row_starts.size(), table.row_lengths.size()));
    c.records = table.records.data();
    c.record_count = static_cast<int16_t>(table.records.size());
    return view;
}

node_grid varied_grid() {
    node_grid grid{};
    for (int row = 0; row < GRID_ROWS; row++) {
        for (int c = 0; c < GRID_COLS; c++) {
            int v = 0;
            if (is_exception_row(row))
                v = (row * 37 + c * 11) % 331 - 150;  // -150..180
            else if (row == 7)
                v = 10;  // flat: nine {0,0,7} and one {0,0,0}
            else if (row == 8)
                v = c - 36;  // one change all along, split into runs of eight
            else if (row == 9)
                v = c < 72 ? -10 : -11;  // the only change is at column 72
            else if (row == 10)
                v = c % 2 ? 40 : -45;  // changes of 85 either way
            else if (row == 33)
                v = c < 30 ? -99 : 99 - c;  // a jump of 168, then a long slope
            else
                v = (row * 13 + c * c * 7) % 61 - 30;
            grid.value[row][c] = static_cast<int16_t>(v);
        }
    }
    return grid;
}
