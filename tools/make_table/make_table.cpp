// make_table: the whole road of a table in one step, for any model and date.
//
//   make_table --model FILE --date YEAR --out DIR [--reference-nodes FILE] [--rates]
//
// Evaluates the model at the 2701 grid points exactly as the field calculator
// answers the tool's input file, reads the answers as "Build Lookup Table"
// does, fixes the listed nodes, and writes the six table files into DIR. A
// date the calculator refuses for the model is refused here too. With
// --rates, the rate table of the same nodes (whole arcminutes a year) goes
// into DIR/rates in the same six-file form, the twelve files replaced as
// one; without it, rates an earlier run left in DIR/rates are taken away.
#include "atomic_file.h"
#include "checked_output.h"
#include "model_at_date.h"
#include "model_grid.h"
#include "rate_grid.h"
#include "reference_nodes.h"
#include "table_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

static const char USAGE[] =
    "usage: make_table --model FILE --date YEAR --out DIR [--reference-nodes FILE] [--rates]\n";

static int usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

int main(int argc, char **argv) {
    guard_standard_streams();
    const char *model_path = nullptr, *date_text = nullptr, *out_dir = nullptr, *nodes_path = nullptr;
    bool with_rates = false;
    for (int i = 1; i < argc; i += 2) {
        if (std::strcmp(argv[i], "--rates") == 0) {
            with_rates = true;
            --i;
            continue;
        }
        if (i + 1 >= argc)
            return usage();
        if (std::strcmp(argv[i], "--model") == 0)
            model_path = argv[i + 1];
        else if (std::strcmp(argv[i], "--date") == 0)
            date_text = argv[i + 1];
        else if (std::strcmp(argv[i], "--out") == 0)
            out_dir = argv[i + 1];
        else if (std::strcmp(argv[i], "--reference-nodes") == 0)
            nodes_path = argv[i + 1];
        else
            return usage();
    }
    if (model_path == nullptr || date_text == nullptr || out_dir == nullptr)
        return usage();

    static field_model model;
    static field_at_date field;
    if (int status = prepare_model_at_date("make_table", model_path, date_text, &model, &field, true))
        return status;
    double year;
    static calculator_model answers;
    read_decimal_year(date_text, &year);
    prepare_calculator_model(model, year, &answers);
    char why[4400];
    static declination_grid grid, rates;
    if (!model_grid(answers, date_text, &grid, stderr, why, sizeof why) ||
        (nodes_path != nullptr && !apply_reference_nodes(nodes_path, &grid, why, sizeof why)) ||
        (with_rates && !rate_grid(answers, date_text, &rates, stderr, why, sizeof why))) {
        std::fprintf(stderr, "make_table: %s\n", why);
        return 1;
    }

    struct stat st;
    if (stat(out_dir, &st) != 0 && (mkdir(out_dir, 0777) != 0 || !sync_parent_dir(out_dir))) {
        std::fprintf(stderr, "make_table: %s: cannot create: %s\n", out_dir, std::strerror(errno));
        return 1;
    }
    if (!write_table_and_rates(grid, with_rates ? &rates : nullptr, out_dir, why, sizeof why)) {
        std::fprintf(stderr, "make_table: %s\n", why);
        return 1;
    }
    return 0;
}
