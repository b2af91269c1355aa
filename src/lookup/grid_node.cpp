#include "grid_node.h"

static int exception_node(const table_view &table, int row, int column)
{
    int slot = exception_slot(row);
    if (slot >= table.exception_slots)
        return 0;
    int value = table.exceptions[slot][column];
    int negative = table.exception_signs[slot][sign_byte_index(column)] & sign_bit_mask(column);
    return negative ? -value : value;
}

// A compressed row is its start value plus the changes its records hand out,
// one change to each column from column 0 on. The records of row i follow
// those of the rows before it, so their offset is the sum of those rows'
// lengths; no table of offsets is kept.
static int compressed_node(const table_view &table, int row, int column)
{
    int i = compressed_index(row);
    if (i >= table.compressed_rows)
        return 0;
    if (column == 0)
        return table.row_starts[i];

    int first = 0;
    for (int j = 0; j < i; j++)
        first += table.row_lengths[j];
    int last = first + table.row_lengths[i];

    // Read only records that exist: lengths may be negative or run past the end.
    if (first < 0)
        first = 0;
    if (last > table.record_count)
        last = table.record_count;

    // Add each record's change for all the columns it covers, until the
    // column is reached; the last record taken may reach past the column, and
    // the changes it handed out beyond it are taken back below. Each step of
    // this loop is straight-line code. The records before the last one taken
    // cover at most 72 columns, so with 16-bit fields the sums stay inside int.
    int value = table.row_starts[i];
    int covered = 0;
    int change = 0;
    for (int r = first; r < last && covered <= column; r++) {
        const delta_run &record = table.records[r];
        change = (1 - 2 * (record.negative == 1)) * record.magnitude;  // no branch on the sign
        int columns = record.run + 1;
        columns = columns > 0 ? columns : 0;
        value += change * columns;
        covered += columns;
    }
    int beyond = covered - (column + 1);
    beyond = beyond > 0 ? beyond : 0;
    return value - change * beyond;
}

int grid_node_declination(const table_view &table, int16_t row, int16_t column)
{
    if (!is_valid_row(row) || !is_valid_column(column))
        return 0;
    if (is_exception_row(row))
        return exception_node(table, row, column);
    return compressed_node(table, row, column);
}
