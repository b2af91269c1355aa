// The plain grid for the benchmark: the core's lookup (lookup.cpp, linked
// in place of the whole core) reading its nodes from the host's 16-bit grid
// of the built-in table, through a form's code of its own as a table names
// it on a device. Only the node source differs.
#include "device_data.h"
#include "form_code.h"

static bool plain_cell(const decl_table *, const grid_geometry &, int16_t row, int16_t column,
                       int16_t nodes[4]) {
    int16_t north = row < DECL_GRID_ROWS - 1 ? static_cast<int16_t>(row + 1) : row;
    int16_t east = column < DECL_GRID_COLS - 1 ? static_cast<int16_t>(column + 1) : column;
    nodes[0] = read_i16(&builtin_grid[row][column]);
    nodes[1] = read_i16(&builtin_grid[row][east]);
    nodes[2] = read_i16(&builtin_grid[north][column]);
    nodes[3] = read_i16(&builtin_grid[north][east]);
    return true;
}

static const decl_form_code plain_code DECL_FLASH = {DECL_FORM_COMPRESSED, plain_cell};

extern const decl_table plain_table DECL_FLASH = {
    DECL_FORM_COMPRESSED, DECL_QUANTITY_DECLINATION, 1.0f, 2012.5f, 0.0f, 0.0f, {}, {}, {}, {}, &plain_code};
