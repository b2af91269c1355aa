// decl_node: one node, through the decoder of the table's form.
#include "form_link.h"

int16_t decl_node(const decl_table *table, int16_t row, int16_t column)
{
    if (row < 0 || row >= DECL_GRID_ROWS || column < 0 || column >= DECL_GRID_COLS)
        return 0;
#if DECL_FORMS_AT_LINK
    // The cell whose south-west corner is (row, column) begins with it.
    int16_t nodes[4];
    const decl_form_code *code = code_of(table);
    if (code == nullptr || !read_entry(&code->cell)(table, row, column, nodes))
        return 0;
    return nodes[0];
#else
    int16_t pair[2];
    compressed_arrays arrays;
    packed_arrays packed;
    if (read_packed_arrays(table, &packed))
        packed_node_pair(packed, row, column, pair);
    else if (read_compressed_arrays(table, &arrays))
        decode_node_pair(arrays, row, column, pair);
    else
        return 0;
    return pair[0];
#endif
}
