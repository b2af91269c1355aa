// Turning a declination grid into the packed form (declination.h, struct
// decl_packed): the same nodes, losslessly, in about a third of the bytes
// of the compressed arrays.
#ifndef DECLINATION_TABLE_PACKER_H
#define DECLINATION_TABLE_PACKER_H

#include "table_format.h"

#include <cstdint>

// The most bytes a packed grid can take: a node of its own at every column.
constexpr int PACKED_MAX_BYTES = GRID_NODES * 2;

struct packed_table {
    uint16_t row_offsets[GRID_ROWS + 1];
    uint8_t section_offsets[GRID_ROWS][DECL_PACKED_SECTIONS - 1];
    uint8_t bytes[PACKED_MAX_BYTES];
    int byte_count;
};

// Packs grid. Each section opens with its first node; then every change
// of at most 14 (taken the short way round the half turn where that is the
// smaller) becomes one record for as many columns as it repeats, up to 8,
// and any larger change a node of its own. False when a node lies beyond
// +-180; packed is then unspecified.
bool pack_grid(const declination_grid &grid, packed_table *packed);

// The same for a grid of another quantity (half_turn false: plain
// changes, nodes within +-PACKED_MAX_NODE); pack_grid is half_turn true.
bool pack_values(const declination_grid &grid, bool half_turn, packed_table *packed);

// Packs grid as a table of quantity (enum decl_quantity): declination
// with pack_grid, any other with pack_values (false for a node beyond what
// the form holds, as for the intensities); view is the table for the core,
// of that quantity and its scale, valid as long as packed is.
bool pack_quantity(const declination_grid &grid, int quantity, packed_table *packed, table_view *view);

// True when every node of quantity's range fits the packed form.
bool packed_holds(int least, int most);

// The packed table for the core, valid as long as packed is.
table_view view_of(const packed_table &packed, float date);

// The bytes a device holds for the table: the offsets and the records.
int packed_size(const packed_table &packed);

#endif
