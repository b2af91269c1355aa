/*
 * Reads the whole grid before a table file is touched: a failed read skips the writing, and either
 * step leaves its reason in why.
 */
#include "build_lookup_table.h"

#include "atomic_file.h"
#include "calculator_files.h"
#include "calculator_output.h"
#include "table_writer.h"

#include <cstdio>

bool build_lookup_table() {
    node_grid grid;
    char why[ATOMIC_PATH_SIZE + 200];
    if (!read_calculator_output(CALCULATOR_OUTPUT_FILE, &grid, why, sizeof why) ||
        !write_table_files(grid, "", why, sizeof why)) {
        std::fprintf(stderr, "declination: %s\n", why);
        return false;
    }
    return true;
}
