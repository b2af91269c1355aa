// decl_node: one node, through the decoder of the table's form.
#include "form_link.h"

int16_t decl_node(const decl_table *table, int16_t row, int16_t column) {
    grid_geometry grid;
    if (!read_grid(table, &grid) || row < 0 || row >= grid.rows || column < 0 || column >= grid.columns)
        return 0;
#if DECL_FORMS_AT_LINK
    // The cell whose south-west corner is (row, column) begins with it.
    int16_t nodes[4];
    const decl_form_code *code = code_of(table);
    if (code == nullptr || !read_entry(&code->cell)(table, grid, row, column, nodes))
        return 0;
    return nodes[0];
#else
    int16_t pair[2];
    compressed_arrays arrays;
    packed_arrays packed;
    difference_arrays differences;
    if (read_packed_arrays(table, grid, &packed))
        packed_node_pair(packed, row, column, pair);
    else if (read_difference_arrays(table, grid, &differences))
        difference_node_pair(differences, row, column, pair);
    else if (is_default_grid(grid) && read_compressed_arrays(table, &arrays))
        decode_node_pair(arrays, row, column, pair);
    else
        return 0;
    return pair[0];
#endif
}
