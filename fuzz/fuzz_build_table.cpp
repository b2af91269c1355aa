// The calculator-output reader and the table writer on any file content.
// A private directory holds six old table files; the input is written there
// as the calculator output, read, and when it reads, written as a table.
// Either the build is refused, and the six old files are byte for byte as
// they were with nothing else left beside them, or the six files are a valid
// table that decodes back to exactly the grid that was read.
#include "calculator_output.h"
#include "fuzz_support.h"
#include "lookup.h"
#include "table_text.h"
#include "table_writer.h"

#include <cstdint>
#include <cstring>
#include <string>

static std::string old_text(const char *name) {
    return std::string("old ") + name + "\n";
}

static void put_old_files(const char *dir) {
    for (const char *name : TABLE_FILE_NAMES) {
        std::string text = old_text(name);
        if (!write_whole_file(std::string(dir) + "/" + name, text.data(), text.size()))
            fuzz_fail("setup", name);
    }
}

static void check_refused(const char *dir, const char *why) {
    if (why[0] == '\0' || std::strchr(why, '\n') != nullptr)
        fuzz_fail("refusal reason is not one line", why);
    for (const char *name : TABLE_FILE_NAMES) {
        std::string text;
        if (!read_whole_file(std::string(dir) + "/" + name, &text) || text != old_text(name))
            fuzz_fail("refused build changed an old file", name);
    }
    if (count_dir_entries(dir) != TABLE_FILE_COUNT + 1)
        fuzz_fail("refused build left a file behind", why);
}

// The written files must read back, in the builder's exact syntax, as a
// table that keeps every rule of the format and decodes to the grid.
static void check_written(const char *dir, const node_grid &grid) {
    static table_text table;  // large; kept off the stack
    static node_grid full;
    char why[512];
    if (!read_table_text(dir, &table, why, sizeof why) || !read_full_grid_text(dir, &full, why, sizeof why))
        fuzz_fail("written table", why);
    decl_table view = view_of(table);
    if (int error = decl_check(&view))
        fuzz_fail("written table", table_error_text(error));
    for (int r = 0; r < GRID_ROWS; ++r)
        for (int c = 0; c < GRID_COLS; ++c)
            if (grid_node_declination(view, r, c) != grid.value[r][c] || full.value[r][c] != grid.value[r][c])
                fuzz_fail("written table does not decode to the grid", "a node differs");
    if (count_dir_entries(dir) != TABLE_FILE_COUNT + 1)
        fuzz_fail("written table", "a file besides the seven");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *dir = scratch_dir();
    std::string output = std::string(dir) + "/geomag70_output_1.txt";
    put_old_files(dir);
    if (!write_whole_file(output, data, size))
        fuzz_fail("setup", "cannot write the calculator output");

    static node_grid grid;
    char why[4096 + 200] = "";
    if (read_calculator_output(output.c_str(), &grid, why, sizeof why) &&
        write_table_files(grid, dir, why, sizeof why))
        check_written(dir, grid);
    else
        check_refused(dir, why);
    return 0;
}
