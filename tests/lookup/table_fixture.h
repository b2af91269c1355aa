// Small compressed tables for the lookup tests, built on the heap with
// exactly as many elements as their counts say, so that any read past them
// shows under AddressSanitizer.
#ifndef DECLINATION_TESTS_TABLE_FIXTURE_H
#define DECLINATION_TESTS_TABLE_FIXTURE_H

#include <memory>
#include <vector>

#include "table_format.h"

struct table_storage {
    std::unique_ptr<int16_t[][GRID_COLS]> exceptions;
    std::unique_ptr<uint8_t[][SIGN_BYTES]> exception_signs;
    int exception_slots = 0;
    std::vector<int16_t> row_starts;
    std::vector<int16_t> row_lengths;
    std::vector<decl_record> records;
};

// Storage for `slots` exception slots, all zero, and no compressed rows.
table_storage empty_table(int slots);

// The grid compressed the way the table builder writes it.
table_storage compress_grid(const node_grid &grid);

// The storage as a table for the core, with counts taken from what it holds.
decl_table view_of(const table_storage &table);

// A grid with something of everything: negative values, magnitudes up to 180
// in the exception rows, changes larger than 15, flat rows, long runs of one
// change, and a change at column 72 alone.
node_grid varied_grid();

#endif
