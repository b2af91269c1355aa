// Writing a declination grid as the six files of array-initialiser text.
#ifndef DECLINATION_TABLE_WRITER_H
#define DECLINATION_TABLE_WRITER_H

#include "table_format.h"

// The six table files, in the order they are written: the one list of
// their names, for the writer and the readers. (CMake's list is
// DECLINATION_TABLE_FILES, in cmake/DeclinationTableText.cmake.)
constexpr int TABLE_FILE_COUNT = 6;
extern const char *const TABLE_FILE_NAMES[TABLE_FILE_COUNT];
enum table_file {
    FILE_RECORDS,
    FILE_ROW_STARTS,
    FILE_ROW_LENGTHS,
    FILE_EXCEPTIONS,
    FILE_EXCEPTION_SIGNS,
    FILE_FULL_GRID
};

// No table file the writer makes comes near this size; readers refuse
// anything larger.
constexpr int TABLE_FILE_MAX_SIZE = 64 * 1024;

// The largest magnitude a grid node may hold.
constexpr int MAX_DECLINATION = 180;

// Writes the six files for grid into dir ("" for the current directory),
// and takes away the rate table of an earlier grid from dir/rates. All are
// replaced together or not at all, whatever happens (see table_commit.h):
// on failure (or when a node lies outside the range of the quantity, enum
// decl_quantity: beyond +-MAX_DECLINATION for declination) why holds a
// one-line reason and the old table stands.
bool write_table_files(const node_grid &grid, const char *dir, char *why, int why_size,
                       int quantity = DECL_QUANTITY_DECLINATION);

// The same with the rate table of the grid's nodes (whole arcminutes a
// year, within +-DECL_RATE_LIMIT), its six files in dir/rates: the twelve
// replaced as one.
bool write_table_and_rates(const node_grid &grid, const node_grid *rates, const char *dir, char *why,
                           int why_size);

#endif
