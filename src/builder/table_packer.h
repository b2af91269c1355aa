// Turning a grid into the packed form (declination.h, struct decl_packed):
// the same nodes, losslessly, in about a third of the bytes of the
// compressed arrays.
#ifndef DECLINATION_TABLE_PACKER_H
#define DECLINATION_TABLE_PACKER_H

#include "table_format.h"

#include <cstdint>

// The most bytes a packed grid can take: a node of its own at every column
// (2 bytes); in second differences, a 12-bit escape at every column (3.5).
constexpr int PACKED_MAX_BYTES = GRID_NODES * 4;

// The section offsets are row after row, (sections - 1) to a row; none
// where the design has whole rows.
struct packed_table {
    uint16_t row_offsets[GRID_ROWS + 1];
    uint8_t section_offsets[GRID_ROWS * (DECL_PACKED_SECTIONS - 1)];
    uint8_t bytes[PACKED_MAX_BYTES];
    int byte_count;
    table_design design;
    int form;  // DECL_FORM_PACKED (or 0), or DECL_FORM_DIFFERENCES: the same arrays
};

// The sections of a packed row of the design's columns.
constexpr int packed_sections(const table_design &d) {
    return d.whole_rows ? 1 : (d.columns() + DECL_PACKED_SECTION_COLS - 1) / DECL_PACKED_SECTION_COLS;
}

// Packs grid. Each section opens with its first node; then every change
// of at most 14 (taken the short way round the half turn where that is the
// smaller) becomes one record for as many columns as it repeats, up to 8,
// and any larger change a node of its own. False when a node lies beyond
// +-180; packed is then unspecified.
bool pack_grid(const node_grid &grid, packed_table *packed);

// The same for a grid of another quantity (half_turn false: plain
// changes, nodes within +-PACKED_MAX_NODE); pack_grid is half_turn true.
bool pack_values(const node_grid &grid, bool half_turn, packed_table *packed);

// The same for a grid of any design whose columns the form holds: with
// half_turn, nodes within 180 degrees in the design's units, which wrap at
// the half turn; without, nodes within +-PACKED_MAX_NODE. False for a design
// of whole rows, which the packed form does not hold.
bool pack_design(const node_grid &grid, const table_design &design, bool half_turn, packed_table *packed);

// Packs grid (of the design) as a table of quantity (enum decl_quantity):
// declination wrapping at the half turn, any other plainly (false for a
// node beyond what the form holds, as for the intensities); view is the
// table for the core, of that quantity, its scale and the design's grid,
// valid as long as packed is.
bool pack_quantity(const node_grid &grid, int quantity, packed_table *packed, decl_table *view,
                   const table_design &design = DEFAULT_DESIGN);

// The same in the second-difference form (declination.h): false for a
// grid whose columns the form does not hold, a node beyond the quantity's
// range in the design's units (declination's wrapping at the half turn) or
// a second difference beyond what the form holds. A design of whole rows
// takes a grid whose last column is its first (the first meridian again),
// as every grid of the model is, and does not hold it twice.
bool pack_differences(const node_grid &grid, int quantity, packed_table *packed, decl_table *view,
                      const table_design &design);

// pack_quantity for DECL_FORM_PACKED, pack_differences for
// DECL_FORM_DIFFERENCES.
bool pack_in_form(const node_grid &grid, int quantity, int form, packed_table *packed, decl_table *view,
                  const table_design &design);

// True when every node of quantity's range fits the packed form.
bool packed_holds(int least, int most);

// The packed table for the core, valid as long as packed is.
decl_table view_of(const packed_table &packed, float date);

// The bytes a device holds for the table: the offsets and the records.
int packed_size(const packed_table &packed);

#endif
