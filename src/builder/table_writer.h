// Writing a declination grid as the six files of array-initialiser text.
#ifndef DECLINATION_TABLE_WRITER_H
#define DECLINATION_TABLE_WRITER_H

#include "table_files.h"
#include "table_format.h"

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
