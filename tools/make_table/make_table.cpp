// make_table: the whole road of a table in one step, for any model and date.
//
//   make_table --model FILE --date YEAR [--out DIR] [--rates] [--reference-nodes FILE]
//              [--quantity declination|inclination|horizontal|total]
//              [--c-header FILE [--c-source FILE] [--name NAME] [--packed]
//               [--error-bounds [--model-error E [--model-error-h B]]]]
//
// Evaluates the model at the 2701 grid points exactly as the field calculator
// answers the tool's input file, reads the answers as "Build Lookup Table"
// does, fixes the listed nodes, and writes the six table files into DIR,
// and/or the table as one C header (compressed, or packed with --packed). A
// date the calculator refuses for the model is refused here too. Another
// quantity than declination takes the output line's I, H or F column. With
// --rates, the rate table of the same nodes (whole arcminutes a year) goes
// into DIR/rates in the same six-file form, the twelve files replaced as
// one; without it, rates an earlier run left in DIR/rates are taken away.
// With --c-header, the rate table goes into the header beside the table as
// NAME_rates, valid over the model's years, in the table's form. A header
// holds any quantity in the compressed form; the packed form holds nodes
// within +-2047: declination, inclination and the rates. With
// --error-bounds the header also holds NAME_error, a bound on the lookup's
// error in blocks of the sphere, and the model's own error: its
// publisher's for the models listed, else --model-error (and for
// declination --model-error-h), else left out with a note.
// With --c-source, the header only declares the tables (extern) and the
// source defines them, so that any number of files include the header and
// the tables are in flash once; the two files are replaced as a set.
#include "atomic_file.h"
#include "c_header.h"
#include "checked_output.h"
#include "model_at_date.h"
#include "error_model.h"
#include "model_grid.h"
#include "quantity.h"
#include "rate_grid.h"
#include "reference_nodes.h"
#include "table_packer.h"
#include "table_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

static const char USAGE[] =
    "usage: make_table --model FILE --date YEAR [--out DIR] [--rates] [--reference-nodes FILE]\n"
    "                  [--quantity declination|inclination|horizontal|total]\n"
    "                  [--c-header FILE [--c-source FILE] [--name NAME] [--packed]\n"
    "                   [--error-bounds [--model-error E [--model-error-h B]]]]\n"
    "       (--out, --c-header or both)\n"
    "       make_table --help | --version\n";

static const char HELP[] =
    "\n"
    "Makes a table of the field model at the date on the 5-degree grid, as the\n"
    "tool's \"Build Lookup Table\" does from the field calculator's answers:\n"
    "  --out DIR          the six table files into DIR (created if missing)\n"
    "  --c-header FILE    one C header holding the table, for a firmware build\n"
    "  --c-source FILE    with --c-header: the table defined in this C source,\n"
    "                     the header declaring it for any number of files\n"
    "  --name NAME        the header's table (default decl_table_today)\n"
    "  --packed           the header in the packed form (not for the intensities)\n"
    "  --quantity Q       declination (default), inclination in whole degrees,\n"
    "                     horizontal or total intensity in units of 10 nT\n"
    "  --rates            also the rate table, whole arcminutes a year: into\n"
    "                     DIR/rates, and into the header as NAME_rates\n"
    "  --reference-nodes FILE  nodes fixed to listed values\n"
    "  --error-bounds     also NAME_error in the header: a bound on the lookup's\n"
    "                     error in each block of 10 by 15 degrees (432 bytes), and\n"
    "                     the model's own error, known for WMM2015, WMM2020, WMM2025\n"
    "  --model-error E    the model's error in the quantity's unit (degrees or nT),\n"
    "                     for another model; for declination the constant term\n"
    "  --model-error-h B  declination's term in 1/H: sqrt(E^2 + (B / H)^2) degrees\n"
    "A date before the model's first year or more than a year past its last is\n"
    "refused.\n";

static int usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

// A term of an error model: a finite number at least 0; else a message.
static bool read_error_term(const char *option, const char *text, float *value) {
    char *end;
    double v = std::strtod(text, &end);
    *value = static_cast<float>(v);
    if (end != text && *end == '\0' && v >= 0 && v < 1e30)
        return true;
    std::fprintf(stderr, "make_table: %s %s: a number of at least 0 expected\n", option, text);
    return false;
}

int main(int argc, char **argv) {
    guard_standard_streams();
    const char *model_path = nullptr, *date_text = nullptr, *out_dir = nullptr, *nodes_path = nullptr;
    const quantity_info *quantity = quantity_named("declination");
    const char *header_path = nullptr, *header_name = nullptr, *source_path = nullptr;
    bool packed = false, with_rates = false, with_bounds = false;
    const char *error_text = nullptr, *error_h_text = nullptr;
    for (int i = 1; i < argc; i += 2) {
        if (int status = standard_option(argv[i], "make_table", USAGE, HELP); status >= 0)
            return status;
        // Flags, without a value.
        bool *flag = std::strcmp(argv[i], "--packed") == 0         ? &packed
                     : std::strcmp(argv[i], "--rates") == 0        ? &with_rates
                     : std::strcmp(argv[i], "--error-bounds") == 0 ? &with_bounds
                                                                   : nullptr;
        if (flag != nullptr) {
            *flag = true;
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
        else if (std::strcmp(argv[i], "--quantity") == 0) {
            if ((quantity = quantity_named(argv[i + 1])) == nullptr) {
                std::fprintf(stderr, "make_table: --quantity %s: one of %s expected\n", argv[i + 1],
                             QUANTITY_NAMES);
                return usage();
            }
        } else if (std::strcmp(argv[i], "--c-header") == 0)
            header_path = argv[i + 1];
        else if (std::strcmp(argv[i], "--c-source") == 0)
            source_path = argv[i + 1];
        else if (std::strcmp(argv[i], "--name") == 0)
            header_name = argv[i + 1];
        else if (std::strcmp(argv[i], "--model-error") == 0)
            error_text = argv[i + 1];
        else if (std::strcmp(argv[i], "--model-error-h") == 0)
            error_h_text = argv[i + 1];
        else
            return usage();
    }
    if (model_path == nullptr || date_text == nullptr || (out_dir == nullptr && header_path == nullptr) ||
        (header_path == nullptr && (header_name != nullptr || packed || with_bounds || source_path != nullptr)) ||
        (!with_bounds && (error_text != nullptr || error_h_text != nullptr)) ||
        (error_h_text != nullptr && error_text == nullptr))
        return usage();
    if (source_path != nullptr && std::strcmp(source_path, header_path) == 0) {
        std::fprintf(stderr, "make_table: --c-source %s: the header's own path\n", source_path);
        return usage();
    }
    if (source_path != nullptr && !is_plain_file_name(header_path)) {
        std::fprintf(stderr, "make_table: --c-header %s: the source includes it by its file name, which must "
                             "be letters, digits and ._-+\n", header_path);
        return usage();
    }
    header_bounds bounds = {};
    if ((error_text != nullptr && !read_error_term("--model-error", error_text, &bounds.model_error)) ||
        (error_h_text != nullptr && !read_error_term("--model-error-h", error_h_text, &bounds.model_error_h)))
        return usage();
    if (error_h_text != nullptr && quantity->quantity != DECL_QUANTITY_DECLINATION) {
        std::fprintf(stderr, "make_table: --model-error-h is declination's term, not --quantity %s's\n",
                     quantity->name);
        return usage();
    }
    if (header_name == nullptr)
        header_name = DEFAULT_HEADER_NAME;
    if (const char *problem = header_name_problem(header_name)) {
        std::fprintf(stderr, "make_table: --name %s: %s\n", header_name, problem);
        return usage();
    }
    // Rates are the declination's; the packed form holds nodes within
    // +-2047, short of the intensities' range.
    if (with_rates && quantity->quantity != DECL_QUANTITY_DECLINATION) {
        std::fprintf(stderr, "make_table: --rates takes declination tables only, not --quantity %s\n",
                     quantity->name);
        return usage();
    }
    if (packed && !packed_holds(quantity->least, quantity->most)) {
        std::fprintf(stderr, "make_table: --packed holds nodes within +-2047, short of --quantity %s; "
                             "it takes the compressed form (--c-header without --packed)\n", quantity->name);
        return usage();
    }
    static field_model model;
    static field_at_date field;
    if (int status = prepare_model_at_date("make_table", model_path, date_text, &model, &field, true))
        return status;
    double year;
    static calculator_model answers;
    read_decimal_year(date_text, &year);
    prepare_calculator_model(model, year, &answers);
    // The model's error: the options', else its publisher's, else left out.
    model_error_terms published;
    if (with_bounds && error_text == nullptr) {
        if (published_model_error(model.name, quantity->quantity, &published)) {
            bounds.model_error = published.error;
            bounds.model_error_h = published.error_h;
        } else {
            std::fprintf(stderr, "make_table: note: the error model of %s is not known (only %s): "
                                 "the error bounds leave the model's error out; --model-error gives it\n",
                         model.name, PUBLISHED_MODELS);
        }
    }
    char why[4400];
    static declination_grid grid, rates;
    if (!model_grid(answers, date_text, &grid, stderr, why, sizeof why, quantity->quantity) ||
        (nodes_path != nullptr && !apply_reference_nodes(nodes_path, &grid, why, sizeof why,
                                                         quantity->least, quantity->most)) ||
        (with_rates && !rate_grid(answers, date_text, &rates, stderr, why, sizeof why))) {
        std::fprintf(stderr, "make_table: %s\n", why);
        return 1;
    }

    struct stat st;
    if (out_dir != nullptr && stat(out_dir, &st) != 0 &&
        (mkdir(out_dir, 0777) != 0 || !sync_parent_dir(out_dir))) {
        std::fprintf(stderr, "make_table: %s: cannot create: %s\n", out_dir, std::strerror(errno));
        return 1;
    }
    if (out_dir != nullptr &&
        !(with_rates ? write_table_and_rates(grid, &rates, out_dir, why, sizeof why)
                     : write_table_files(grid, out_dir, why, sizeof why, quantity->quantity))) {
        std::fprintf(stderr, "make_table: %s\n", why);
        return 1;
    }
    if (header_path != nullptr) {
        header_facts facts;
        int bytes;
        // The rates hold over the years of the model that answers for the
        // date: a file of many models has a slope for each.
        const field_block &block = model.block[field_block_for(model, year)];
        header_rates rate_header = {&rates, static_cast<float>(block.first_year),
                                     static_cast<float>(block.last_year)};
        if (!write_c_header(header_path, source_path, header_name, packed, grid, quantity->quantity,
                            with_rates ? &rate_header : nullptr, with_bounds ? &bounds : nullptr, model.name,
                            date_text, field, &facts,
                            &bytes, why, sizeof why)) {
            std::fprintf(stderr, "make_table: %s\n", why);
            return 1;
        }
        checked_output out = {stdout, 0};
        out_printf(&out, "%s: %s%s, %d bytes; |latitude| <= 60: median %.3f, p95 %.3f, max %.3f %s\n",
                   header_path, with_rates ? "with rates, " : "", packed ? "packed" : "compressed", bytes,
                   facts.median, facts.p95, facts.max, quantity->unit);
        if (with_bounds)
            out_printf(&out, "%s%s: error bounds, %d bytes; median bound %.3f %s%s\n", header_name, ERROR_SUFFIX,
                       bounds.bytes, bounds.median, quantity->unit,
                       bounds.model_error > 0 ? "" : "; the model's error left out");
        if (!out_finish(&out, "make_table", "standard output"))
            return 1;
    }
    return 0;
}
