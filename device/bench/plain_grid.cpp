// The plain grid for the benchmark: the core's lookup (lookup.cpp, linked
// in place of the whole core) reading its nodes from the host's 16-bit grid
// of the built-in table. Only the node source differs.
#include "device_data.h"
#include "differences_read.h"
#include "packed_read.h"

extern const decl_table plain_table DECL_FLASH = {DECL_FORM_COMPRESSED, DECL_QUANTITY_DECLINATION, 1.0f, 2012.5f, 0.0f, 0.0f, {}, {}, {}, {}};

// The lookup asks for the packed form first; the grid is not in it.
bool read_packed_arrays(const decl_table *, const grid_geometry &, packed_arrays *)
{
    return false;
}

void packed_node_pair(const packed_arrays &, int16_t, int16_t, int16_t[2]) {}

// Nor in second differences.
bool read_difference_arrays(const decl_table *, const grid_geometry &, difference_arrays *)
{
    return false;
}

void difference_node_pair(const difference_arrays &, int16_t, int16_t, int16_t[2]) {}

bool read_compressed_arrays(const decl_table *, compressed_arrays *)
{
    return true;
}

void decode_cell(const compressed_arrays &, int16_t row, int16_t column, int16_t nodes[4])
{
    int16_t north = row < DECL_GRID_ROWS - 1 ? static_cast<int16_t>(row + 1) : row;
    int16_t east = column < DECL_GRID_COLS - 1 ? static_cast<int16_t>(column + 1) : column;
    nodes[0] = read_i16(&builtin_grid[row][column]);
    nodes[1] = read_i16(&builtin_grid[row][east]);
    nodes[2] = read_i16(&builtin_grid[north][column]);
    nodes[3] = read_i16(&builtin_grid[north][east]);
}
