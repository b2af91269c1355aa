// table_accuracy: how far a table's lookup lies from the full field model.
//
// Its command line is USAGE and the option table in parse(), which --help
// prints.
//
// Compares the bilinear lookup with the model at N points spread uniformly
// over the sphere from a fixed seed, and prints the absolute error by
// latitude band, ending with one summary line for |latitude| <= 60. The
// table is the one built into the tool unless --table names a directory of
// table files. By default a table is measured against the model and date
// it was made from: the built-in table against the 2010 model at 2012.5, a
// header against the model its comment names, at its date; at another date (without --rates to carry it there)
// the report says it gives the table's age, not its accuracy.
// --svg also draws the table and its error as a world map. A table of
// another quantity (--quantity, with --table) is measured against the
// model's I, H or F; for H also the share of points on the whole sphere
// where the table's heading-quality zone (decl_zone) is the model's.
//
// --rates names the rate table of the table (DIR/rates as make_table
// writes it): the table is then carried to the date by its rates
// (decl_lookup_at). The files do not say their date: the table's is
// --table-date, the model's epoch unless told otherwise, and --date is the
// table's unless told otherwise; the rates are valid over the model's
// years. --years gives one row a year over them (and one for their last
// day), for |latitude| <= 60 and p95 for 60..80, the table alone beside the
// table with rates; with --header, the header's table and its rates.
//
// --header measures the table of a header make_table wrote (any quantity,
// at the header's date unless told otherwise); when it carries error
// bounds (--error-bounds), also how often they cover the real error and
// how tight they are, at points the bounds were not measured at, and with
// --h-header (a header of H) whether the uncertainty is the bound and the
// model's error combined. --f-header and --i-header (headers of F and I
// with bounds) measure the field check: the model's own field passes, and
// one 15 % or 5 degrees off is flagged.
#include "accuracy_map.h"
#include "device_cost.h"
#include "frontier.h"
#include "accuracy_sample.h"
#include "bound_coverage.h"
#include "atomic_file.h"
#include "checked_output.h"
#include "command_line.h"
#include "error_figures.h"
#include "header_table.h"
#include "model_at_date.h"
#include "quantity.h"
#include "table_text.h"
#include "quantity_table.h"
#include "zone_share.h"
#include "zone_word.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static const char PROGRAM[] = "table_accuracy";

static const char USAGE[] =
    "usage: table_accuracy [--points N] [--model FILE] [--date YEAR] [--table DIR] [--svg FILE]\n"
    "                      [--quantity declination|inclination|horizontal|total]\n"
    "       table_accuracy --table DIR --rates DIR [--table-date YEAR] [--years] [--points N]\n"
    "                      [--model FILE] [--date YEAR]\n"
    "       table_accuracy --header FILE [--h-header FILE] [--f-header FILE --i-header FILE]\n"
    "                      [--points N] [--model FILE] [--date YEAR] [--svg FILE]\n"
    "       table_accuracy --header FILE --years [--points N] [--model FILE]\n"
    "       table_accuracy --frontier SVG --date YEAR [--model FILE] [--points N]\n"
    "                      [--target DEVICE] [--budget BYTES] [--cycles N]\n"
    "       table_accuracy --help | --version\n";

static const char ABOUT[] = "Compares a table's bilinear lookup with the field model at N points spread\n"
                            "over the sphere (default 100000) and prints the absolute error by latitude\n"
                            "band, ending with a summary for |latitude| <= 60.\n";

// The errors are held in memory, 8 bytes a point.
constexpr long MAX_POINTS = 10000000;

// What the command line says, as given and then as checked.
struct accuracy_settings {
    const char *points_text, *model_path, *date_text, *table_dir, *svg_path, *rates_dir;
    const char *table_date_text, *quantity_text;
    const char *header_path, *h_path, *f_path, *i_path, *frontier_path;
    const char *target_text, *budget_text, *cycles_text;
    frontier_request frontier;
    bool years, builtin, table_date_known;  // the six files do not say their date
    bool model_given;
    long points;
    const quantity_info *quantity;
    double year, table_year;
};

static int parse(int argc, char **argv, accuracy_settings *s) {
    const program_option options[] = {
        {"--points", "N", "the number of points (default 100000)", &s->points_text, nullptr, nullptr},
        {"--table", "DIR", "the six files make_table wrote (default the built-in table)", &s->table_dir,
         nullptr, nullptr},
        {"--model", "FILE",
         "the model (default the table's own: the built-in one's\n"
         BUILTIN_MODEL_NAME ", a header's as its comment names it; for\n"
         "six files " DEFAULT_MODEL_NAME ", the newest built in)",
         &s->model_path, nullptr, nullptr},
        {"--date", "YEAR",
         "the model's date (default the table's, --table-date); at\n"
         "another date without --rates, the figures are its age",
         &s->date_text, nullptr, nullptr},
        {"--svg", "FILE", "also draws the table and its error as a world map", &s->svg_path, nullptr,
         nullptr},
        {"--quantity", "Q",
         "the quantity the six files hold; for horizontal also the\n"
         "share of points where the heading zone is the model's",
         &s->quantity_text, nullptr, nullptr},
        {"--rates", "DIR", "the table carried to --date by its rate table", &s->rates_dir, nullptr, nullptr},
        {"--table-date", "YEAR",
         "the date the table was made for (default the built-in\n"
         "table's " BUILTIN_DATE_TEXT "; for six files, the model's epoch)",
         &s->table_date_text, nullptr, nullptr},
        {"--years", nullptr, "with --rates or --header: a row a year over the model's validity", nullptr,
         &s->years, nullptr},
        {"--header", "FILE",
         "a header make_table wrote (its quantity; --date its date);\n"
         "with error bounds, how often they cover the real error",
         &s->header_path, nullptr, nullptr},
        {"--h-header", "FILE",
         "a header of H: whether the uncertainty is the bound and\nthe model's error combined", &s->h_path,
         nullptr, nullptr},
        {"--f-header", "FILE",
         "a header of F with error bounds, and with --i-header:\n"
         "how the field check judges the model's field and one off",
         &s->f_path, nullptr, nullptr},
        {"--i-header", "FILE", "a header of I with error bounds", &s->i_path, nullptr, nullptr},
        {"--frontier", "SVG",
         "every design make_table can choose for --model at\n"
         "--date beside the peers' designs: a row each, and the\n"
         "plot of bytes and time against p95 into SVG",
         &s->frontier_path, nullptr, nullptr},
        {"--target", "DEVICE",
         "with --frontier: atmega2560 (default), cortex-m4f or\n"
         "cortex-m0, whose flash and time the designs are taken in",
         &s->target_text, nullptr, nullptr},
        {"--budget", "BYTES", "with --frontier: the budget whose choice is marked (2048)", &s->budget_text,
         nullptr, nullptr},
        {"--cycles", "N", "with --frontier: the choice within N cycles (instructions on ARM)", &s->cycles_text,
         nullptr, nullptr},
    };
    const program_command command = {PROGRAM, USAGE, ABOUT, options, sizeof options / sizeof *options,
                                     nullptr, 0};
    return parse_command_line(command, argc, argv, nullptr, nullptr);
}

// The rules between the options, and their values read.
static int check(accuracy_settings *s) {
    const accuracy_settings &c = *s;
    s->points = DEFAULT_ACCURACY_POINTS;
    s->quantity = quantity_named("declination");
    if (!option_count(PROGRAM, "--points", c.points_text, 1, MAX_POINTS, &s->points) ||
        !option_quantity(PROGRAM, "--quantity", c.quantity_text, &s->quantity) ||
        !option_year(PROGRAM, "--date", c.date_text, &s->year) ||
        !option_year(PROGRAM, "--table-date", c.table_date_text, &s->table_year))
        return STATUS_USAGE_ERROR;
    if (c.header_path != nullptr &&
        (c.table_dir != nullptr || c.rates_dir != nullptr || c.quantity_text != nullptr))
        return usage_error(PROGRAM, "--header says its table and quantity itself: not with --table, "
                                    "--rates or --quantity");
    if ((c.f_path == nullptr) != (c.i_path == nullptr) || (c.h_path != nullptr && c.header_path == nullptr))
        return usage_error(PROGRAM, "--f-header and --i-header go together, --h-header with --header");
    const quantity_info &q = *s->quantity;
    if (q.quantity != DECL_QUANTITY_DECLINATION && c.table_dir == nullptr)
        return usage_error(PROGRAM, "--quantity %s needs --table DIR: the built-in table holds declination",
                           q.name);
    if (c.rates_dir != nullptr && q.quantity != DECL_QUANTITY_DECLINATION)
        return usage_error(PROGRAM, "--rates carries a declination table");
    if (c.rates_dir == nullptr && c.header_path == nullptr && c.years)
        return usage_error(PROGRAM, "--years goes with --rates or --header");
    if (c.header_path != nullptr && c.years && (c.date_text != nullptr || c.svg_path != nullptr))
        return usage_error(PROGRAM, "--years measures every year: not with --date or --svg");
    if (c.rates_dir != nullptr && (c.table_dir == nullptr || c.svg_path != nullptr))
        return usage_error(PROGRAM, "--rates goes with --table, and the map is of a table alone");
    if (c.frontier_path != nullptr &&
        (c.date_text == nullptr || c.table_dir != nullptr || c.header_path != nullptr ||
         c.svg_path != nullptr || c.quantity_text != nullptr || c.f_path != nullptr))
        return usage_error(PROGRAM, "--frontier takes --date YEAR and measures make_table's designs: not a "
                                    "table of its own, --svg or --quantity");
    if (c.frontier_path == nullptr && (c.target_text != nullptr || c.budget_text != nullptr || c.cycles_text != nullptr))
        return usage_error(PROGRAM, "--target, --budget and --cycles go with --frontier");
    s->frontier = frontier_request{TARGET_ATMEGA2560, 2048, 0, nullptr, 0};
    if (c.target_text != nullptr && (s->frontier.target = target_named(c.target_text)) < 0)
        return usage_error(PROGRAM, "--target %s: atmega2560, cortex-m4f or cortex-m0 expected", c.target_text);
    long budget = 0;
    if (c.budget_text != nullptr && !option_count(PROGRAM, "--budget", c.budget_text, 1, 1000000000, &budget))
        return STATUS_USAGE_ERROR;
    if (budget > 0)
        s->frontier.budget = static_cast<double>(budget);
    if (c.cycles_text != nullptr &&
        !option_count(PROGRAM, "--cycles", c.cycles_text, 1, 100000000, &s->frontier.cycles))
        return STATUS_USAGE_ERROR;
    // The built-in table is measured against the model it was made from,
    // at its date; the six files do not say theirs.
    s->builtin = c.table_dir == nullptr && c.header_path == nullptr && c.frontier_path == nullptr;
    s->table_date_known = s->builtin || c.header_path != nullptr || c.table_date_text != nullptr;
    s->model_given = c.model_path != nullptr;
    if (c.model_path == nullptr)
        s->model_path = s->builtin ? builtin_model_path() : default_model_path();
    return 0;
}

// --frontier: the designs for the model at the date, and the plot.
static int frontier(const accuracy_settings &s) {
    static field_model model;
    static field_at_date field;
    if (prepare_model_at_date(PROGRAM, s.model_path, s.date_text, &model, &field) != 0)
        return STATUS_DATA_ERROR;
    atomic_file plot;
    if (!atomic_file_open(&plot, s.frontier_path))
        return data_error(PROGRAM, "%s: cannot write: %s", s.frontier_path, std::strerror(errno));
    checked_output out = {stdout, 0};
    out_printf(&out, "%s at %s\n", model.name, s.date_text);
    frontier_request request = s.frontier;
    request.model = &model;
    request.date = s.year;
    write_frontier(field, s.points_text != nullptr ? s.points : 20000, request, &out, plot.stream);
    if (!atomic_file_close(&plot) || !atomic_file_commit(&plot)) {
        int saved = errno;
        atomic_file_discard(&plot);
        return data_error(PROGRAM, "%s: cannot write: %s", s.frontier_path, std::strerror(saved));
    }
    return out_finish(&out, PROGRAM, "standard output") ? 0 : 1;
}

// A figure with three decimals, or "-" for an empty band.
static const char *figure(char *out, int size, double value) {
    if (std::isnan(value))
        std::snprintf(out, size, "-");
    else
        std::snprintf(out, size, "%.3f", value);
    return out;
}

// One row a year over the rates' validity, and one for its last day.
static bool print_years(checked_output *out, const field_model &model, const decl_table &table,
                        const decl_table &rates, long points) {
    out_printf(out, "%-8s %26s   %26s   %17s\n", "", "table alone", "table with rates", "60..80 p95");
    out_printf(out, "%-8s %8s %8s %8s   %8s %8s %8s   %8s %8s\n", "year", "median", "p95", "max", "median",
               "p95", "max", "alone", "rates");
    static field_at_date field;
    double last_day = static_cast<double>(rates.valid_until) - 0.01;
    for (double year = rates.valid_from, next; year <= last_day; year = next) {
        next = year + 1.0 > last_day && year < last_day ? last_day : year + 1.0;
        prepare_field(model, year, &field);
        error_figures alone[LATITUDE_BANDS], carried[LATITUDE_BANDS];
        measure_accuracy(table, field, points, alone);
        // A model form is carried by itself, passed as its own rates.
        measure_accuracy_at(table, table.form == DECL_FORM_MODEL ? table : rates, static_cast<float>(year), field,
                            points, carried);
        out_printf(out, "%-8.2f %8.3f %8.3f %8.3f   %8.3f %8.3f %8.3f   %8.3f %8.3f\n", year, alone[0].median,
                   alone[0].p95, alone[0].max, carried[0].median, carried[0].p95, carried[0].max,
                   alone[1].p95, carried[1].p95);
    }
    return true;
}

// The model at the date, and the table (with its rates) it is measured against.
struct accuracy_inputs {
    field_model model;
    field_at_date field;
    table_text text, rate_text;
    header_table header, h_header, f_header, i_header;
    decl_table table, rates;
    char date_text[32], table_date_text[32];  // as the report names them
};

static int load(accuracy_settings *s, accuracy_inputs *in) {
    char why[4400];
    struct {
        const char *path;
        header_table *table;
    } const headers[] = {{s->header_path, &in->header},
                         {s->h_path, &in->h_header},
                         {s->f_path, &in->f_header},
                         {s->i_path, &in->i_header}};
    for (const auto &h : headers)
        if (h.path != nullptr && !read_header_table(h.path, h.table, why, sizeof why))
            return data_error(PROGRAM, "%s", why);
    // A header says its quantity and date, the table's date, and the model
    // it was made from (a source of a pair does not).
    if (s->header_path != nullptr) {
        s->quantity = &quantity_of(in->header.view.quantity);
        const char *model = in->header.model;
        if (!s->model_given && model[0] != '\0') {
            s->model_path = carried_model_named(model);
            if (s->model_path == nullptr)
                return data_error(PROGRAM, "%s: made from %s, which is not among the models carried: "
                                  "--model FILE names it", s->header_path, model);
        }
        if (s->table_date_text == nullptr) {
            s->table_year = in->header.view.date;
            std::snprintf(in->table_date_text, sizeof in->table_date_text, "%.7g", s->table_year);
            s->table_date_text = in->table_date_text;
        }
    }
    // The dates: the table's is --table-date or the model's epoch, and the
    // model is measured at --date or the table's date.
    if (!load_field_model(s->model_path, &in->model, why, sizeof why))
        return data_error(PROGRAM, "%s: %s", s->model_path, why);
    const field_model &m = in->model;
    if (s->table_date_text == nullptr && s->builtin) {
        s->table_year = BUILTIN_DATE;
        std::snprintf(in->table_date_text, sizeof in->table_date_text, "%s", BUILTIN_DATE_TEXT);
    } else if (s->table_date_text == nullptr) {
        s->table_year = m.epoch;
        std::snprintf(in->table_date_text, sizeof in->table_date_text, "%.2f", m.epoch);
    } else if (s->table_date_text != in->table_date_text) {
        std::snprintf(in->table_date_text, sizeof in->table_date_text, "%s", s->table_date_text);
    }
    if (s->date_text == nullptr) {
        s->year = s->table_year;
        std::snprintf(in->date_text, sizeof in->date_text, "%s", in->table_date_text);
    } else {
        std::snprintf(in->date_text, sizeof in->date_text, "%s", s->date_text);
    }
    if (prepare_model_at_date(PROGRAM, s->model_path, in->date_text, &in->model, &in->field) != 0)
        return STATUS_DATA_ERROR;
    in->table = decl_builtin_table;
    if (s->rates_dir != nullptr) {
        // The rates hold over the years of the model that answers for the
        // table's date: a file of many models has a slope for each.
        const field_block &block = m.block[field_block_for(m, s->table_year)];
        if (!read_rate_pair(s->table_dir, s->rates_dir, static_cast<float>(s->table_year),
                            static_cast<float>(block.first_year), static_cast<float>(block.last_year),
                            &in->text, &in->rate_text, &in->table, &in->rates, why, sizeof why))
            return data_error(PROGRAM, "%s", why);
        if (!s->years && !(s->year >= block.first_year && s->year < block.last_year))
            return data_error(PROGRAM, "--date %s: the rates hold only within %s's years (%.1f to %.1f)",
                              in->date_text, block.name, block.first_year, block.last_year);
    } else if (s->table_dir != nullptr && !read_quantity_table(s->table_dir, s->quantity->quantity, &in->text,
                                                               &in->table, why, sizeof why)) {
        return data_error(PROGRAM, "%s", why);
    } else if (s->header_path != nullptr) {
        in->table = in->header.view;
        // The model form carries its rates itself: its secular variation.
        const bool model = in->table.form == DECL_FORM_MODEL;
        if (s->years && model && (in->table.packed.bytes[1] & 1) == 0)
            return data_error(PROGRAM, "--years: %s holds no secular variation (make_table --form model "
                                       "--secular-variation)",
                              s->header_path);
        if (s->years && model)
            in->header.has_rates = true;
        if (s->years && !in->header.has_rates)
            return data_error(PROGRAM, "--years: %s holds no rate table (make_table --rates)",
                              s->header_path);
        in->rates = model ? in->table : in->header.rates;
    }
    return 0;
}

// How often the header's bounds cover the real error, how tight they are,
// and, with a table of H, how the uncertainty combines them.
static void print_coverage(checked_output *out, const header_table &header, const decl_table *table_of_h,
                           const char *h_path, const field_at_date &field, long points, const char *unit) {
    bound_coverage c = measure_bound_coverage(header.view, header.error_bounds, table_of_h, field, points);
    out_printf(out,
               "\nerror bounds %s%s at %ld points where H >= %d nT and |latitude| <= %g (none of them\n"
               "the points the bounds were measured at)\n",
               header.name, ERROR_SUFFIX, c.points, DECL_UNRELIABLE_NT, COVERAGE_LATITUDE);
    out_printf(out,
               "bound coverage: covered=%ld share=%.3f%% median bound=%.3f median error=%.3f %s "
               "(%.2f times)\n",
               c.covered, c.points > 0 ? 100.0 * c.covered / c.points : 0.0, c.median_bound, c.median_error,
               unit, c.median_bound / c.median_error);
    if (table_of_h != nullptr)
        out_printf(out,
                   "uncertainty with H from %s: within %.0f%% of the bound and the model's error "
                   "combined at %ld of %ld points (largest difference %.3f%%)\n",
                   h_path, 100 * UNCERTAINTY_TOLERANCE, c.combined, c.points, 100 * c.worst_combined);
}

// How the field check judges the model's own field, and one off.
static void print_field_check(checked_output *out, const header_table &f, const header_table &i,
                              const field_at_date &field, long points) {
    field_check_share s = measure_field_check(f.view, i.view, field, points);
    double n = s.points > 0 ? s.points / 100.0 : 1.0;
    out_printf(out,
               "\nfield check (range %d times the model's error plus the table's bound) at %ld points\n"
               "where H >= %d nT and |latitude| <= %g\n",
               DECL_FIELD_FACTOR, s.points, DECL_UNRELIABLE_NT, FIELD_CHECK_LATITUDE);
    out_printf(out,
               "field check: model's field passed=%.3f%% F 15%% low flagged=%.3f%% F 15%% high "
               "flagged=%.3f%% I 5 degrees low flagged=%.3f%% I 5 degrees high flagged=%.3f%%\n",
               s.passed / n, s.flagged_f[0] / n, s.flagged_f[1] / n, s.flagged_i[0] / n, s.flagged_i[1] / n);
}

// The figures, the report and the map.
static int run(const accuracy_settings &s, accuracy_inputs &inputs) {
    const quantity_info *quantity = s.quantity;
    const field_model &model = inputs.model;
    const field_at_date &field = inputs.field;
    const decl_table &table = inputs.table, &rates = inputs.rates;
    const char *table_dir = s.table_dir, *rates_dir = s.rates_dir, *svg_path = s.svg_path;
    const char *date_text = inputs.date_text, *table_date_text = inputs.table_date_text;
    long points = s.points;

    // Opened before the work so that a map that cannot be written costs nothing.
    atomic_file map;
    if (svg_path != nullptr && !atomic_file_open(&map, svg_path))
        return data_error(PROGRAM, "%s: cannot write: %s", svg_path, std::strerror(errno));

    const char *table_name = table_dir != nullptr       ? table_dir
                             : s.header_path != nullptr ? s.header_path
                                                        : "built-in";
    checked_output out = {stdout, 0};
    if (s.years) {
        char header_rates[HEADER_NAME_MAX + 24];
        std::snprintf(header_rates, sizeof header_rates, "%s%s", inputs.header.name,
                      table.form == DECL_FORM_MODEL ? "'s secular variation" : RATES_SUFFIX);
        out_printf(&out,
                   "table %s of %s with rates %s against %s, %ld points, |latitude| <= 60, "
                   "absolute error in degrees\n\n",
                   table_name, table_date_text, rates_dir != nullptr ? rates_dir : header_rates, model.name,
                   points);
        print_years(&out, model, table, rates, points);
        return out_finish(&out, PROGRAM, "standard output") ? 0 : 1;
    }

    // Measured at another date than the table's own, without rates to carry
    // it there, the figures are the table's age more than its accuracy.
    const bool age = rates_dir == nullptr && s.table_date_known && std::fabs(s.year - s.table_year) > 1e-6;
    error_figures figures[LATITUDE_BANDS];
    if (rates_dir != nullptr) {
        measure_accuracy_at(table, rates, static_cast<float>(s.year), field, points, figures);
    } else {
        measure_accuracy(table, field, points, figures);
    }

    if (rates_dir != nullptr)
        out_printf(&out,
                   "table %s of %s with rates %s against %s at %s, %ld points, absolute "
                   "error in degrees\n\n",
                   table_name, table_date_text, rates_dir, model.name, date_text, points);
    else if (quantity->quantity == DECL_QUANTITY_DECLINATION)
        out_printf(&out, "table %s against %s at %s, %ld points, absolute error in degrees\n\n", table_name,
                   model.name, date_text, points);
    else
        out_printf(&out, "table %s of %s against %s at %s, %ld points, absolute error in %s\n\n", table_name,
                   quantity->name, model.name, date_text, points, quantity->unit);
    if (age)
        out_printf(&out,
                   "age: the table is of %s and the model at %s, so these are mostly the field's change\n"
                   "between the two dates, not the table's accuracy (that is at --date %s)\n\n",
                   table_date_text, date_text, table_date_text);
    out_printf(&out, "%-10s %8s %8s %8s %8s %8s\n", "|latitude|", "count", "median", "p95", "p99", "max");
    char m[32], p95[32], p99[32], max[32];
    for (int b = 0; b < LATITUDE_BANDS; ++b) {
        const error_figures &f = figures[b];
        out_printf(&out, "%-10s %8ld %8s %8s %8s %8s\n", LATITUDE_BAND_NAMES[b], f.count,
                   figure(m, sizeof m, f.median), figure(p95, sizeof p95, f.p95),
                   figure(p99, sizeof p99, f.p99), figure(max, sizeof max, f.max));
    }
    const error_figures &f = figures[0];
    char summary[256];
    std::snprintf(summary, sizeof summary, "%s |lat|<=60: n=%ld median=%s p95=%s p99=%s max=%s",
                  age ? "age" : "accuracy", f.count, figure(m, sizeof m, f.median), figure(p95, sizeof p95, f.p95),
                  figure(p99, sizeof p99, f.p99), figure(max, sizeof max, f.max));
    char zone_text[128] = "";
    if (quantity->quantity == DECL_QUANTITY_HORIZONTAL) {
        zone_share z = measure_zone_share(table, field, points);
        std::snprintf(zone_text, sizeof zone_text,
                      "; zone agreement %.3f%% of %ld points on the whole sphere", 100.0 * z.agree / z.points,
                      z.points);
        out_printf(&out,
                   "\nheading zones (CAUTION below %d nT, UNRELIABLE below %d nT), %ld points on "
                   "the whole sphere\n%-10s %8s %8s\n",
                   DECL_CAUTION_NT, DECL_UNRELIABLE_NT, z.points, "zone", "table", "model");
        for (int k = DECL_ZONE_OK; k <= DECL_ZONE_UNRELIABLE; ++k)
            out_printf(&out, "%-10s %8ld %8ld\n", zone_word(k), z.table[k], z.model[k]);
        out_printf(&out, "zone agreement: n=%ld agree=%ld share=%.3f%%\n", z.points, z.agree,
                   100.0 * z.agree / z.points);
    }
    if (s.header_path != nullptr && inputs.header.has_bounds)
        print_coverage(&out, inputs.header, s.h_path != nullptr ? &inputs.h_header.view : nullptr, s.h_path,
                       field, points, quantity->unit);
    if (s.f_path != nullptr)
        print_field_check(&out, inputs.f_header, inputs.i_header, field, points);
    out_printf(&out, "\n%s\n", summary);

    if (svg_path != nullptr) {
        char title[4400];
        if (quantity->quantity == DECL_QUANTITY_DECLINATION)
            std::snprintf(title, sizeof title, "Table %s against %s at %s", table_name, model.name,
                          date_text);
        else
            std::snprintf(title, sizeof title, "Table %s of %s against %s at %s (errors in %s)", table_name,
                          quantity->name, model.name, date_text, quantity->unit);
        char subtitle[sizeof summary + sizeof zone_text];
        std::snprintf(subtitle, sizeof subtitle, "%s%s", summary, zone_text);
        write_accuracy_map(map.stream, table, field, title, subtitle);
        if (!atomic_file_close(&map) || !atomic_file_commit(&map)) {
            std::fprintf(stderr, "table_accuracy: %s: cannot write: %s\n", svg_path, std::strerror(errno));
            atomic_file_discard(&map);
            return 1;
        }
    }
    return out_finish(&out, PROGRAM, "standard output") ? 0 : 1;
}

int main(int argc, char **argv) {
    guard_standard_streams();
    accuracy_settings settings = {};
    if (int status = parse(argc, argv, &settings); status >= 0)
        return status;
    if (int status = check(&settings))
        return status;
    if (settings.frontier_path != nullptr)
        return frontier(settings);
    static accuracy_inputs inputs;
    if (int status = load(&settings, &inputs))
        return status;
    return run(settings, inputs);
}
