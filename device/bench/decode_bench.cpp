// The node decoders alone: decode_table_cell of one table (DECODE_HEADER,
// DECODE_TABLE) for the cell of each benchmark point, between the marks,
// then for every cell of the table's grid, between the scan's marks. The
// cells are found outside the marks, so the counts are the decoding of a
// cell's four nodes and the call through the table's code.
#include "device_data.h"
#include "interpolate.h"
#include "platform.h"

#include DECODE_HEADER

static volatile int16_t sink;

__attribute__((noinline)) static void decode(const grid_geometry &grid, const grid_cell &cell) {
    int16_t nodes[4];
    if (!decode_table_cell(&DECODE_TABLE, grid, cell, nodes))
        finish(2);
    sink = static_cast<int16_t>(nodes[0] ^ nodes[1] ^ nodes[2] ^ nodes[3]);
}

int main() {
    grid_geometry grid;
    if (!read_grid(&DECODE_TABLE, &grid))
        finish(1);
    paint_stack();
    for (int16_t i = 0; i < BENCH_POINTS; i++) {
        grid_cell cell;
        if (!locate_cell(grid, read_float(&bench_points[i][0]), read_float(&bench_points[i][1]), &cell))
            finish(1);
        mark_begin();
        decode(grid, cell);
        mark_end();
    }
    int16_t stack = stack_used();
    for (int16_t row = 0; row < grid.rows - 1; row++)
        for (int16_t column = 0; column < grid.columns - 1; column++) {
            grid_cell cell = {row, column, 0, 0};
            scan_begin();
            decode(grid, cell);
            scan_end();
        }
    out_text("stack ");
    out_int(stack);
    out_char('\n');
    finish(0);
}
