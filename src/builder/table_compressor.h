// Turning grid rows into the compressed table format: delta/run records for
// the compressed rows, sign bytes for the exception rows.
#ifndef DECLINATION_TABLE_COMPRESSOR_H
#define DECLINATION_TABLE_COMPRESSOR_H

#include "table_format.h"
#include "table_text.h"

#include <cstdint>

// The most records one row can take: every column a record of its own.
constexpr int MAX_ROW_RECORDS = GRID_COLS;

// Writes the records of one compressed row to records and returns their
// count. The first record covers column 0 with change 0; a record is closed
// when the change differs or it already stands for MAX_RUN + 1 columns; column
// 72 always takes a record of its own. Values must lie within the range of
// the table's quantity (quantity.h): -180..180 for declination.
int compress_row(const int16_t values[GRID_COLS], decl_record records[MAX_ROW_RECORDS]);

// The ten sign bytes of one exception row: column c is bit 7 - c % 8 of byte
// c / 8; the tenth byte holds column 72 in its top bit.
void exception_sign_bytes(const int16_t values[GRID_COLS], uint8_t signs[SIGN_BYTES]);

// The compressed arrays of a whole grid, as the six files would hold them.
void compress_grid(const node_grid &grid, table_text *out);

#endif
