// plain_design HEADER NAME OUT: the nodes of the table in HEADER (a header
// make_table wrote, of any design) as a plain 16-bit grid in flash, NAME,
// with its step and node divisions: what the benchmark's minimal plain
// lookup of the same geometry reads.
#include "header_table.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fputs("usage: plain_design HEADER NAME OUT\n", stderr);
        return 2;
    }
    static header_table table;
    char why[512];
    if (!read_header_table(argv[1], &table, why, sizeof why)) {
        std::fprintf(stderr, "plain_design: %s\n", why);
        return 1;
    }
    const table_design d = design_of(table.view.grid);
    FILE *out = std::fopen(argv[3], "w");
    if (out == nullptr) {
        std::fprintf(stderr, "plain_design: %s: cannot write\n", argv[3]);
        return 1;
    }
    std::fprintf(out,
                 "/* The nodes of %s as a plain grid, written by plain_design. */\n"
                 "#define %s_STEP %d\n#define %s_ROWS %d\n#define %s_COLS %d\n#define %s_UNIT %gf\n"
                 "static const int16_t %s[%d][%d] DECL_FLASH = {\n",
                 argv[1], argv[2], d.step, argv[2], d.rows(), argv[2], d.columns(), argv[2],
                 1.0 / d.divisions, argv[2], d.rows(), d.columns());
    for (int16_t r = 0; r < d.rows(); ++r) {
        std::fputs("    {", out);
        for (int16_t c = 0; c < d.columns(); ++c)
            std::fprintf(out, "%s%d", c ? "," : "", decl_node(&table.view, r, c));
        std::fputs("},\n", out);
    }
    std::fputs("};\n", out);
    return std::fclose(out) == 0 ? 0 : 1;
}
