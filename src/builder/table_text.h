// Reading the table files back: a parser of exactly the text the table
// builder writes, for programs that measure or check a table made elsewhere.
// Anything else is refused with a reason naming the file and the line.
#ifndef DECLINATION_TABLE_TEXT_H
#define DECLINATION_TABLE_TEXT_H

#include "table_format.h"

// A whole compressed table (and, when present, its full grid) held in
// fixed-size arrays.
struct table_text {
    int16_t exceptions[EXCEPTION_SLOTS][GRID_COLS];
    uint8_t exception_signs[EXCEPTION_SLOTS][SIGN_BYTES];
    int16_t row_starts[COMPRESSED_ROWS];
    int16_t row_lengths[COMPRESSED_ROWS];
    decl_record records[COMPRESSED_ROWS * GRID_COLS];
    int record_count;
};

// Both readers hold dir's table lock while they read (see table_commit.h),
// and read regular files only, none beyond TABLE_FILE_MAX_SIZE bytes.

// Reads the five compressed-table files from dir. False with a one-line
// reason in why when a file is missing or is not in the builder's syntax,
// when a sign byte lies outside 0..255, or when the row lengths disagree
// with the records on each row's line.
bool read_table_text(const char *dir, table_text *table, char *why, int why_size);

// Reads the table in dir and the rate table in rates_dir (dir/rates as
// make_table writes it) under dir's lock, so that the two are of one
// replacement, and under rates_dir's own lock when it is another
// directory. False with a reason as above.
bool read_table_and_rates(const char *dir, const char *rates_dir, table_text *table, table_text *rates,
                          char *why, int why_size);

// Reads dir's "wmm_ss.txt", the full grid, the same way.
bool read_full_grid_text(const char *dir, node_grid *grid, char *why, int why_size);

// The table for the core (declination.h), valid as long as table is; check
// it with decl_check.
decl_table view_of(const table_text &table);

// What a decl_check error code means, in a few words.
const char *table_error_text(int error);

#endif
