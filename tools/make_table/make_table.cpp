// make_table: the whole road of a table in one step, for any model and date.
// Its command line is USAGE and the option table in parse(), which --help
// prints.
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
// --grid-step, --node-step and --fit choose another design for a header,
// packed: its nodes come from the model itself, sampled at the nodes or
// fitted; --budget and --accuracy choose the design themselves
// (design_choice.h), and --whole-rows stores a second-difference header's
// rows without sections. --rate-grid-step puts a header's rate table on a
// grid of its own, coarser than the table's: its step a multiple of the
// table's.
#include "atomic_file.h"
#include "c_header.h"
#include "checked_output.h"
#include "command_line.h"
#include "date_option.h"
#include "design_choice.h"
#include "design_grid.h"
#include "model_at_date.h"
#include "error_bounds.h"
#include "error_model.h"
#include "model_form.h"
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

static const char PROGRAM[] = "make_table";

// The points a design search measures each candidate on.
static const long DESIGN_SEARCH_POINTS = 20000;

static const char USAGE[] =
    "usage: make_table [--model FILE] --date DATE [--out DIR] [--rates] [--reference-nodes FILE]\n"
    "                  [--quantity declination|inclination|horizontal|total]\n"
    "                  [--c-header FILE [--c-source FILE] [--name NAME] [--packed]\n"
    "                   [--error-bounds [--model-error E [--model-error-h B]]]\n"
    "                   [--grid-step DEGREES] [--node-step STEP] [--fit] [--differences]\n"
    "                   [--whole-rows]\n"
    "                   | [--budget BYTES | --accuracy P95] [--target DEVICE] [--cycles N]]\n"
    "                  [--rate-grid-step DEGREES]\n"
    "       (--out, --c-header or both)\n"
    "       make_table [--model FILE] --date DATE --c-header FILE [--c-source FILE] [--name NAME]\n"
    "                  --form model [--degree N] [--coefficient-step NT] [--secular-variation]\n"
    "                  [--quantity Q] [--error-bounds]\n"
    "       make_table --help | --version\n";

static const char ABOUT[] = "Makes a table of the field model at the date on the 5-degree grid, as the\n"
                            "tool's \"Build Lookup Table\" does from the field calculator's answers:\n";

static const char NOTES[] = "--grid-step, --node-step and --fit make a header alone, packed, its nodes\n"
                            "from the model: --fit weighs declination 1 where H >= 2000 nT, 0.1 below.\n"
                            "A date before the model's first year or more than a year past its last is\n"
                            "refused.\n";

// What the command line says, as given and then as checked.
struct make_settings {
    const char *model_path, *date_text, *out_dir, *nodes_path, *quantity_text;
    const char *header_path, *source_path, *header_name, *error_text, *error_h_text;
    const char *grid_step_text, *node_step_text, *budget_text, *accuracy_text, *rate_step_text;
    const char *target_text, *cycles_text, *form_text, *degree_text, *coefficient_step_text;
    bool packed, with_rates, with_bounds, fit, differences, whole_rows, secular_variation;
    bool model_form;                  // --form model, or a budget's choice of one
    model_form_options model_design;  // its degree, step and rates
    const quantity_info *quantity;
    double year;
    header_bounds bounds;
    table_design design;
    int rate_step;     // of --rate-grid-step; 0: the table's
    bool model_nodes;  // nodes from the model itself, not the calculator's lines
    double limit;      // of --budget (bytes) or --accuracy (the quantity's unit)
    int target;        // of --target: enum device_target
    long cycles;       // of --cycles; 0: any
    char choice[240];  // what chose the design, for the header's comment
    char date[40];     // --date as a decimal year, as the calculator's lines and the header give it
};

static int parse(int argc, char **argv, make_settings *s) {
    const program_option options[] = {
        {"--model", "FILE", "the model (default " DEFAULT_MODEL_NAME ", the newest built in)", &s->model_path,
         nullptr, nullptr},
        {"--date", "DATE", "the date of the table: a decimal year, YEAR,MONTH,DAY or today", &s->date_text,
         nullptr, nullptr},
        {"--out", "DIR", "the six table files into DIR (created if missing)", &s->out_dir, nullptr, nullptr},
        {"--c-header", "FILE", "one C header holding the table, for a firmware build", &s->header_path,
         nullptr, nullptr},
        {"--c-source", "FILE",
         "with --c-header: the table defined in this C source,\n"
         "the header declaring it for any number of files",
         &s->source_path, nullptr, nullptr},
        {"--name", "NAME", "the header's table (default decl_table_today)", &s->header_name, nullptr,
         nullptr},
        {"--packed", nullptr, "the header in the packed form (not for the intensities)", nullptr, &s->packed,
         nullptr},
        {"--quantity", "Q",
         "declination (default), inclination in whole degrees,\n"
         "horizontal or total intensity in units of 10 nT",
         &s->quantity_text, nullptr, nullptr},
        {"--rates", nullptr,
         "also the rate table, whole arcminutes a year: into\nDIR/rates, and into the header as NAME_rates",
         nullptr, &s->with_rates, nullptr},
        {"--reference-nodes", "FILE", "nodes fixed to listed values", &s->nodes_path, nullptr, nullptr},
        {"--error-bounds", nullptr,
         "also NAME_error in the header: a bound on the lookup's\n"
         "error in each block of 10 by 15 degrees (432 bytes), and\n"
         "the model's own error, known for WMM2015, WMM2020, WMM2025",
         nullptr, &s->with_bounds, nullptr},
        {"--model-error", "E",
         "the model's error in the quantity's unit (degrees or nT),\n"
         "for another model; for declination the constant term",
         &s->error_text, nullptr, nullptr},
        {"--model-error-h", "B", "declination's term in 1/H: sqrt(E^2 + (B / H)^2) degrees", &s->error_h_text,
         nullptr, nullptr},
        {"--grid-step", "DEGREES",
         "degrees between nodes (5 default; 6, 10 and every\n"
         "divisor of 90 from 5)",
         &s->grid_step_text, nullptr, nullptr},
        {"--node-step", "STEP",
         "the stored unit: the quantity's unit (1 degree, 10 nT),\n"
         "its half or its quarter",
         &s->node_step_text, nullptr, nullptr},
        {"--budget", "BYTES",
         "the most accurate design (p95 for |latitude| <= 60,\n"
         "then 60..80) whose header fits BYTES of the ATmega2560's\n"
         "flash, every array and struct, rates and bounds included",
         &s->budget_text, nullptr, nullptr},
        {"--accuracy", "P95",
         "the smallest design whose p95 for |latitude| <= 60 is\n"
         "within P95 (the quantity's unit)",
         &s->accuracy_text, nullptr, nullptr},
        {"--form", "model",
         "the header in the model form: the field model itself,\n"
         "its coefficients packed by degree, evaluated on the device",
         &s->form_text, nullptr, nullptr},
        {"--degree", "N", "with --form model: the model to degree N (default 12)", &s->degree_text, nullptr,
         nullptr},
        {"--coefficient-step", "NT",
         "with --form model: the coefficients rounded to steps of\nNT nT (default 1)",
         &s->coefficient_step_text, nullptr, nullptr},
        {"--secular-variation", nullptr,
         "with --form model: the coefficients' yearly rates too, so\n"
         "that it answers over the model's years",
         nullptr, &s->secular_variation, nullptr},
        {"--target", "DEVICE",
         "with --budget or --accuracy: atmega2560 (default),\n"
         "cortex-m4f or cortex-m0, whose flash the budget counts\n"
         "and whose time --cycles is",
         &s->target_text, nullptr, nullptr},
        {"--cycles", "N",
         "with --budget or --accuracy: only designs whose median\n"
         "decl_try_lookup takes at most N cycles on the target\n"
         "(instructions on ARM), by the forms' cost model",
         &s->cycles_text, nullptr, nullptr},
        {"--differences", nullptr,
         "the header in the second-difference form, for nodes\n"
         "finer than the unit",
         nullptr, &s->differences, nullptr},
        {"--fit", nullptr,
         "nodes fitted by least squares so that the lookup lies\n"
         "closest to the model over the sphere; rates fitted for\nthe table they carry",
         nullptr, &s->fit, nullptr},
        {"--whole-rows", nullptr,
         "a second-difference header's rows not cut into\n"
         "sections: fewer bytes, a lookup walks the row",
         nullptr, &s->whole_rows, nullptr},
        {"--rate-grid-step", "DEGREES",
         "with --rates: degrees between the rate table's nodes\n"
         "in the header, a multiple of the table's (default its own)",
         &s->rate_step_text, nullptr, nullptr},
    };
    const program_command command = {PROGRAM, USAGE, ABOUT, options, sizeof options / sizeof *options,
                                     NOTES,   0};
    return parse_command_line(command, argc, argv, nullptr, nullptr);
}

// A term of an error model: a finite number at least 0; else a usage error.
static bool read_error_term(const char *option, const char *text, float *value) {
    if (text == nullptr)
        return true;
    char *end;
    double v = std::strtod(text, &end);
    *value = static_cast<float>(v);
    if (end != text && *end == '\0' && v >= 0 && v < 1e30)
        return true;
    usage_error(PROGRAM, "%s %s: a number of at least 0 expected", option, text);
    return false;
}

// A grid step the core reads: a whole number of degrees dividing 90, from
// DECL_MIN_GRID_STEP to 90.
static bool read_grid_step(const char *text, int *step) {
    char *end;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < DECL_MIN_GRID_STEP || value > 90 || 90 % value != 0)
        return false;
    *step = static_cast<int>(value);
    return true;
}

// A node step in the quantity's unit: its whole unit (the scale), its half
// or its quarter, as divisions of the unit.
static bool read_node_step(const char *text, const quantity_info &q, int *divisions) {
    char *end;
    double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value > 0))
        return false;
    for (int d = 1; d <= DECL_MAX_NODE_DIVISIONS; d *= 2)
        if (value == static_cast<double>(q.scale) / d) {
            *divisions = d;
            return true;
        }
    return false;
}

// The rate table's step against the table's: a multiple of it.
static int check_rate_step(const make_settings &s) {
    if (s.rate_step == 0 || s.rate_step % s.design.step == 0)
        return 0;
    return usage_error(PROGRAM, "--rate-grid-step %d: a multiple of the table's grid step, %d, expected",
                       s.rate_step, s.design.step);
}

// --form model: the field model itself, in a header alone; its degree,
// coefficient step and rates.
static int check_model_form(make_settings *s) {
    if (s->form_text == nullptr) {
        if (s->degree_text != nullptr || s->coefficient_step_text != nullptr || s->secular_variation)
            return usage_error(PROGRAM, "--degree, --coefficient-step and --secular-variation go with --form model");
        return 0;
    }
    if (std::strcmp(s->form_text, "model") != 0)
        return usage_error(PROGRAM, "--form %s: model expected (a table takes --packed or --differences)",
                           s->form_text);
    if (s->budget_text != nullptr || s->accuracy_text != nullptr)
        return usage_error(PROGRAM, "--%s chooses the form: not with --form", s->budget_text != nullptr ? "budget" : "accuracy");
    if (s->header_path == nullptr || s->out_dir != nullptr || s->nodes_path != nullptr ||
        s->grid_step_text != nullptr || s->node_step_text != nullptr || s->packed || s->differences || s->fit ||
        s->whole_rows || s->with_rates)
        return usage_error(PROGRAM,
                           "--form model makes a header (--c-header) of the model itself: not with --out, "
                           "--reference-nodes, --grid-step, --node-step, --packed, --differences, --fit, "
                           "--whole-rows or --rates (--secular-variation carries it over the years)");
    model_form_options &m = s->model_design;
    m = model_form_options{};
    char *end;
    if (s->degree_text != nullptr) {
        long degree = std::strtol(s->degree_text, &end, 10);
        if (end == s->degree_text || *end != '\0' || degree < 1 || degree > DECL_MODEL_MAX_DEGREE)
            return usage_error(PROGRAM, "--degree %s: a whole number from 1 to %d expected", s->degree_text,
                               DECL_MODEL_MAX_DEGREE);
        m.degree = static_cast<int>(degree);
    }
    if (s->coefficient_step_text != nullptr) {
        m.step_nt = std::strtod(s->coefficient_step_text, &end);
        if (end == s->coefficient_step_text || *end != '\0' || !(m.step_nt > 0) || m.step_nt > 10000)
            return usage_error(PROGRAM, "--coefficient-step %s: nT above 0 and at most 10000 expected",
                               s->coefficient_step_text);
    }
    m.secular_variation = s->secular_variation;
    s->model_form = true;
    return 0;
}

// The design the options choose; another than the 5-degree grid of whole
// units, fitted nodes, or rates on a grid of their own make a header alone,
// and one not of whole units on the 5-degree grid is packed.
static int check_design(make_settings *s) {
    const quantity_info &q = *s->quantity;
    s->design = DEFAULT_DESIGN;
    if (s->rate_step_text != nullptr && !s->with_rates)
        return usage_error(PROGRAM, "--rate-grid-step goes with --rates");
    if (s->rate_step_text != nullptr && !read_grid_step(s->rate_step_text, &s->rate_step))
        return usage_error(PROGRAM,
                           "--rate-grid-step %s: a whole number of degrees that divides 90, from %d, "
                           "expected",
                           s->rate_step_text, DECL_MIN_GRID_STEP);
    if ((s->target_text != nullptr || s->cycles_text != nullptr) && s->budget_text == nullptr &&
        s->accuracy_text == nullptr)
        return usage_error(PROGRAM, "--target and --cycles go with --budget or --accuracy");
    if (s->target_text != nullptr && (s->target = target_named(s->target_text)) < 0)
        return usage_error(PROGRAM, "--target %s: atmega2560, cortex-m4f or cortex-m0 expected",
                           s->target_text);
    if (s->cycles_text != nullptr) {
        char *end;
        s->cycles = std::strtol(s->cycles_text, &end, 10);
        if (end == s->cycles_text || *end != '\0' || s->cycles <= 0 || s->cycles > 100000000)
            return usage_error(PROGRAM, "--cycles %s: a whole number above 0 expected", s->cycles_text);
    }
    if (int status = check_model_form(s))
        return status;
    if (s->model_form)
        return 0;
    if (s->budget_text != nullptr || s->accuracy_text != nullptr) {
        const char *option = s->budget_text != nullptr ? "--budget" : "--accuracy";
        const char *text = s->budget_text != nullptr ? s->budget_text : s->accuracy_text;
        if (s->budget_text != nullptr && s->accuracy_text != nullptr)
            return usage_error(PROGRAM, "--budget and --accuracy choose a design two ways: one of them");
        if (s->grid_step_text != nullptr || s->node_step_text != nullptr || s->packed || s->differences ||
            s->fit || s->whole_rows)
            return usage_error(PROGRAM,
                               "%s chooses the design: not with --grid-step, --node-step, --packed, "
                               "--differences, --fit or --whole-rows",
                               option);
        if (s->header_path == nullptr || s->out_dir != nullptr || s->nodes_path != nullptr)
            return usage_error(PROGRAM, "%s makes a header (--c-header) alone", option);
        char *end;
        s->limit = std::strtod(text, &end);
        if (end == text || *end != '\0' || !(s->limit > 0) || s->limit > 1e9)
            return usage_error(PROGRAM, "%s %s: a number above 0 expected", option, text);
        if (!packed_holds(q.least, q.most))
            return usage_error(PROGRAM, "%s: the designs hold nodes within +-2047, short of --quantity %s",
                               option, q.name);
        s->model_nodes = s->fit = true;
        return 0;
    }
    if (s->grid_step_text != nullptr && !read_grid_step(s->grid_step_text, &s->design.step))
        return usage_error(PROGRAM,
                           "--grid-step %s: a whole number of degrees that divides 90, from %d, "
                           "expected",
                           s->grid_step_text, DECL_MIN_GRID_STEP);
    if (s->node_step_text != nullptr && !read_node_step(s->node_step_text, q, &s->design.divisions))
        return usage_error(PROGRAM, "--node-step %s: %g %s, its half or its quarter expected",
                           s->node_step_text, static_cast<double>(q.scale), q.unit);
    if (int status = check_rate_step(*s))
        return status;
    if (s->rate_step == s->design.step)
        s->rate_step = 0;
    s->model_nodes = s->fit || s->differences || !s->design.is_default() || s->rate_step != 0;
    if (s->differences && s->packed)
        return usage_error(PROGRAM, "--differences and --packed are two forms: one of them");
    if (s->model_nodes && (s->header_path == nullptr || s->out_dir != nullptr || s->nodes_path != nullptr))
        return usage_error(
            PROGRAM, "--grid-step, --node-step, --fit and --rate-grid-step make a header (--c-header) "
                     "alone: the six files and --reference-nodes are the 5-degree table of whole units");
    if (!s->design.is_default() && !s->differences)
        s->packed = true;
    if (s->whole_rows && !s->differences)
        return usage_error(PROGRAM, "--whole-rows goes with --differences");
    s->design.whole_rows = s->whole_rows;
    if ((s->packed || s->differences) &&
        !packed_holds(q.least * s->design.divisions, q.most * s->design.divisions))
        return usage_error(PROGRAM,
                           "--%s holds nodes within +-2047, short of --quantity %s in steps of %g; "
                           "it takes the compressed form (--c-header without --packed or a design)",
                           s->differences ? "differences" : "packed", q.name,
                           static_cast<double>(q.scale) / s->design.divisions);
    return 0;
}

// The rules between the options, and their values read.
static int check(make_settings *s) {
    const make_settings &c = *s;
    if (c.date_text == nullptr)
        return usage_error(PROGRAM, "--date DATE missing");
    if (c.out_dir == nullptr && c.header_path == nullptr)
        return usage_error(PROGRAM, "--out DIR, --c-header FILE or both expected");
    if (c.header_path == nullptr &&
        (c.header_name != nullptr || c.packed || c.with_bounds || c.source_path != nullptr))
        return usage_error(PROGRAM, "--c-source, --name, --packed and --error-bounds go with --c-header");
    if (c.source_path != nullptr && std::strcmp(c.source_path, c.header_path) == 0)
        return usage_error(PROGRAM, "--c-source %s: the header's own path", c.source_path);
    if (c.source_path != nullptr && !is_plain_file_name(c.header_path))
        return usage_error(PROGRAM,
                           "--c-header %s: the source includes it by its file name, which must "
                           "be letters, digits and ._-+",
                           c.header_path);
    if (!c.with_bounds && (c.error_text != nullptr || c.error_h_text != nullptr))
        return usage_error(PROGRAM, "--model-error and --model-error-h go with --error-bounds");
    if (c.error_h_text != nullptr && c.error_text == nullptr)
        return usage_error(PROGRAM, "--model-error-h goes with --model-error");
    s->quantity = quantity_named("declination");
    int status;
    if (!option_date(PROGRAM, "--date", c.date_text, &s->year, s->date, sizeof s->date, &status))
        return status;
    s->date_text = s->date;
    if (!option_quantity(PROGRAM, "--quantity", c.quantity_text, &s->quantity) ||
        !read_error_term("--model-error", c.error_text, &s->bounds.model_error) ||
        !read_error_term("--model-error-h", c.error_h_text, &s->bounds.model_error_h))
        return STATUS_USAGE_ERROR;
    const quantity_info &q = *s->quantity;
    if (c.error_h_text != nullptr && q.quantity != DECL_QUANTITY_DECLINATION)
        return usage_error(PROGRAM, "--model-error-h is declination's term, not --quantity %s's", q.name);
    if (c.header_name == nullptr)
        s->header_name = DEFAULT_HEADER_NAME;
    if (const char *problem = header_name_problem(s->header_name))
        return usage_error(PROGRAM, "--name %s: %s", s->header_name, problem);
    // Rates are the declination's; the packed form holds nodes within
    // +-2047, short of the intensities' range.
    if (c.with_rates && q.quantity != DECL_QUANTITY_DECLINATION)
        return usage_error(PROGRAM, "--rates takes declination tables only, not --quantity %s", q.name);
    if (c.packed && !packed_holds(q.least, q.most))
        return usage_error(PROGRAM,
                           "--packed holds nodes within +-2047, short of --quantity %s; "
                           "it takes the compressed form (--c-header without --packed)",
                           q.name);
    if (c.model_path == nullptr)
        s->model_path = default_model_path();
    return check_design(s);
}

// The table and its rates, made from the model.
struct made_table {
    field_model model;
    field_at_date field;
    calculator_model answers;
    node_grid grid, rates;
    model_form form;  // --form model: the coefficients packed
    decl_table made;  // and their table
};

static int make(make_settings *s, made_table *t) {
    const quantity_info &q = *s->quantity;
    if (prepare_model_at_date(PROGRAM, s->model_path, s->date_text, &t->model, &t->field, true) != 0)
        return STATUS_DATA_ERROR;
    prepare_calculator_model(t->model, s->year, &t->answers);
    // The model's error: the options', else its publisher's, else left out.
    model_error_terms published;
    if (s->with_bounds && s->error_text == nullptr) {
        if (published_model_error(t->model.name, q.quantity, &published)) {
            s->bounds.model_error = published.error;
            s->bounds.model_error_h = published.error_h;
        } else {
            std::fprintf(stderr,
                         "make_table: note: the error model of %s is not known (only %s): "
                         "the error bounds leave the model's error out; --model-error gives it\n",
                         t->model.name, PUBLISHED_MODELS);
        }
    }
    char why[4400];
    if (s->budget_text != nullptr || s->accuracy_text != nullptr) {
        // The search measures on fewer points than the header's figures.
        const bool budget = s->budget_text != nullptr;
        design_choice choice;
        char text[120];
        // Everything the header puts in flash counts: the rates the design
        // carries (fitted for its nodes) and the error bounds too.
        const field_block &block = t->model.block[field_block_for(t->model, s->year)];
        design_request request = {s->target,          s->cycles,      &t->model,
                                  s->with_rates,      block.first_year, s->year,
                                  block.last_year,    s->rate_step,   s->with_bounds ? BOUND_BLOCKS : 0};
        bool too_slow = false;
        bool found = choose_design(t->field, q.quantity, budget, s->limit, DESIGN_SEARCH_POINTS, request,
                                   &choice, &too_slow);
        describe_design(choice, q.quantity, text, sizeof text);
        if (too_slow)
            return data_error(
                PROGRAM, "--cycles %s: no design is within it on the %s; the fastest is the %s (%ld %s)",
                s->cycles_text, target_title(s->target), text, choice.cycles, target_unit(s->target));
        if (!found)
            return data_error(PROGRAM,
                              budget ? "--budget %s: no design fits; the smallest is the %s"
                                     : "--accuracy %s: no design reaches it; the most accurate is the %s "
                                       "(p95 %.3f)",
                              budget ? s->budget_text : s->accuracy_text, text, choice.figures.p95);
        if (choice.form == DECL_FORM_MODEL) {
            // The model form carries its own rates: its secular variation.
            s->model_form = true;
            s->model_design = model_form_options{};
            s->model_design.degree = choice.degree;
            s->model_design.step_nt = choice.coefficient_step;
            s->model_design.secular_variation = choice.secular_variation;
            s->with_rates = s->fit = s->model_nodes = false;
        }
        s->design = choice.design;
        if (int status = check_rate_step(*s))
            return status;
        if (s->rate_step == s->design.step)
            s->rate_step = 0;
        s->differences = choice.form == DECL_FORM_DIFFERENCES;
        s->packed = !s->differences;
        char within[80] = "";
        if (s->cycles > 0)
            std::snprintf(within, sizeof within, ", a median lookup within %ld %s (cost model %ld)",
                          s->cycles, target_unit(s->target), choice.cycles);
        if (budget)
            std::snprintf(s->choice, sizeof s->choice,
                          "for --budget %s: the most accurate design within %s bytes of the %s's flash%s",
                          s->budget_text, s->budget_text, target_title(s->target), within);
        else
            std::snprintf(s->choice, sizeof s->choice,
                          "for --accuracy %s: the smallest design with p95 within %s%s%s%s", s->accuracy_text,
                          s->accuracy_text, s->target != 0 ? " on the " : "",
                          s->target != 0 ? target_title(s->target) : "", within);
    }
    if (s->model_form) {
        // A degree beyond the file's, or a step no width holds, is refused here.
        if (!encode_model_form(t->model, s->year, s->model_design, &t->form, why, sizeof why))
            return data_error(PROGRAM, "--form model: %s", why);
        t->made = model_form_table(t->form, static_cast<uint8_t>(q.quantity));
        return 0;
    }
    if (s->model_nodes) {
        if (s->fit)
            fit_design(t->field, q.quantity, s->design, &t->grid);
        else
            sample_design(t->field, q.quantity, s->design, &t->grid);
        const field_block &block = t->model.block[field_block_for(t->model, s->year)];
        const table_design rate_design = {s->rate_step != 0 ? s->rate_step : s->design.step, 1};
        if (s->with_rates && s->fit) {
            fit_design_rates(t->model, block.first_year, s->year, block.last_year, t->grid, s->design,
                             rate_design, &t->rates);
        } else if (s->with_rates) {
            static field_at_date rate;
            prepare_field_rate(t->model, s->year, &rate);
            sample_design_rates(t->field, rate, rate_design, &t->rates);
        }
        return 0;
    }
    if (!model_grid(t->answers, s->date_text, &t->grid, stderr, why, sizeof why, q.quantity) ||
        (s->nodes_path != nullptr &&
         !apply_reference_nodes(s->nodes_path, &t->grid, why, sizeof why, q.least, q.most)) ||
        (s->with_rates && !rate_grid(t->answers, s->date_text, &t->rates, stderr, why, sizeof why)))
        return data_error(PROGRAM, "%s", why);
    return 0;
}

static int write_outputs(make_settings *s, made_table *t) {
    const quantity_info &q = *s->quantity;
    char why[4400];
    struct stat st;
    if (s->out_dir != nullptr && stat(s->out_dir, &st) != 0 &&
        (mkdir(s->out_dir, 0777) != 0 || !sync_parent_dir(s->out_dir)))
        return data_error(PROGRAM, "%s: cannot create: %s", s->out_dir, std::strerror(errno));
    if (s->out_dir != nullptr &&
        !(s->with_rates ? write_table_and_rates(t->grid, &t->rates, s->out_dir, why, sizeof why)
                        : write_table_files(t->grid, s->out_dir, why, sizeof why, q.quantity)))
        return data_error(PROGRAM, "%s", why);
    if (s->header_path == nullptr)
        return 0;
    // The rates hold over the years of the model that answers for the
    // date: a file of many models has a slope for each.
    const field_block &block = t->model.block[field_block_for(t->model, s->year)];
    const header_rates rate_header = {&t->rates, static_cast<float>(block.first_year),
                                      static_cast<float>(block.last_year), 1, s->rate_step};
    const int form = s->model_form    ? DECL_FORM_MODEL
                     : s->differences ? DECL_FORM_DIFFERENCES
                     : s->packed      ? DECL_FORM_PACKED
                                      : DECL_FORM_COMPRESSED;
    header_request request = {};
    request.path = s->header_path;
    request.source_path = s->source_path;
    request.name = s->header_name;
    request.form = form;
    request.grid = &t->grid;
    request.quantity = q.quantity;
    request.design = s->design;
    request.rates = s->with_rates ? &rate_header : nullptr;
    request.bounds = s->with_bounds ? &s->bounds : nullptr;
    request.model_name = t->model.name;
    request.date_text = s->date_text;
    request.field = &t->field;
    request.fitted = s->fit;
    request.choice = s->choice[0] != '\0' ? s->choice : nullptr;
    request.made = s->model_form ? &t->made : nullptr;
    header_facts facts;
    if (!write_c_header(request, &facts, why, sizeof why))
        return data_error(PROGRAM, "%s", why);
    checked_output out = {stdout, 0};
    char design_text[80] = "", rates_text[40] = "";
    if (s->with_rates && s->rate_step != 0)
        std::snprintf(rates_text, sizeof rates_text, "with %d-degree rates (%d bytes), ", s->rate_step,
                      facts.rate_bytes);
    else if (s->with_rates)
        std::snprintf(rates_text, sizeof rates_text, "with rates, ");
    if (s->model_form)
        std::snprintf(design_text, sizeof design_text, "to degree %d, coefficients in steps of %g nT%s",
                      t->form.degree, s->model_design.step_nt,
                      t->form.secular_variation ? ", with secular variation" : "");
    else if (s->model_nodes)
        std::snprintf(design_text, sizeof design_text, "%d-degree grid, %s%g-%s nodes, ", s->design.step,
                      s->fit ? "fitted " : "", static_cast<double>(q.scale) / s->design.divisions,
                      q.quantity == DECL_QUANTITY_DECLINATION || q.quantity == DECL_QUANTITY_INCLINATION
                          ? "degree"
                          : q.unit);
    if (s->model_form)
        out_printf(&out, "%s: model form %s", s->header_path, design_text);
    else
        out_printf(&out, "%s: %s%s%s%s", s->header_path, design_text, rates_text, form_name(form),
                   s->design.whole_rows ? " in whole rows" : "");
    out_printf(&out, ", %d bytes, %d in flash; |latitude| <= 60: median %.3f, p95 %.3f, max %.3f %s\n",
               facts.bytes, facts.flash_bytes[s->target], facts.median, facts.p95, facts.max, q.unit);
    if (facts.choice != nullptr)
        out_printf(&out,
                   "design %s; |latitude| <= 60: median %.3f, p95 %.3f, p99 %.3f, max %.3f; 60..80 p95 %.3f; "
                   "above 80 p95 %.3f; H >= 2000 nT p95 %.3f %s\n",
                   facts.choice, facts.figures.median, facts.figures.p95, facts.figures.p99,
                   facts.figures.max, facts.figures.p95_high, facts.figures.p95_polar,
                   facts.figures.p95_compass, q.unit);
    if (s->with_bounds)
        out_printf(&out, "%s%s: error bounds, %d bytes; median bound %.3f %s%s\n", s->header_name,
                   ERROR_SUFFIX, facts.bounds_bytes, facts.bounds_median, q.unit,
                   s->bounds.model_error > 0 ? "" : "; the model's error left out");
    return out_finish(&out, PROGRAM, "standard output") ? 0 : STATUS_DATA_ERROR;
}

int main(int argc, char **argv) {
    guard_standard_streams();
    make_settings settings = {};
    if (int status = parse(argc, argv, &settings); status >= 0)
        return status;
    if (int status = check(&settings))
        return status;
    static made_table table;
    if (int status = make(&settings, &table))
        return status;
    return write_outputs(&settings, &table);
}
