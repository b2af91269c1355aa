// table_accuracy: how far a table's lookup lies from the full field model.
//
//   table_accuracy [--points N] [--model FILE] [--date YEAR] [--table DIR] [--svg FILE]
//                  [--quantity declination|inclination|horizontal|total]
//   table_accuracy --table DIR --rates DIR [--table-date YEAR] [--years] [--points N]
//                  [--model FILE] [--date YEAR]
//   table_accuracy --header FILE [--h-header FILE] [--f-header FILE --i-header FILE]
//                  [--points N] [--model FILE] [--date YEAR] [--svg FILE]
//
// Compares the bilinear lookup with the model at N points spread uniformly
// over the sphere from a fixed seed, and prints the absolute error by
// latitude band, ending with one summary line for |latitude| <= 60. The
// table is the one built into the tool unless --table names a directory of
// table files; the model is the 2010 one at 2012.5 unless told otherwise.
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
// day), for |latitude| <= 60, the table alone beside the table with rates.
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
#include "accuracy_sample.h"
#include "bound_coverage.h"
#include "atomic_file.h"
#include "checked_output.h"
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

#ifndef DEFAULT_MODEL_PATH
#define DEFAULT_MODEL_PATH "data/WMM2010.COF"
#endif

static const char USAGE[] =
    "usage: table_accuracy [--points N] [--model FILE] [--date YEAR] [--table DIR] [--svg FILE]\n"
    "                      [--quantity declination|inclination|horizontal|total]\n"
    "       table_accuracy --table DIR --rates DIR [--table-date YEAR] [--years] [--points N]\n"
    "                      [--model FILE] [--date YEAR]\n"
    "       table_accuracy --header FILE [--h-header FILE] [--f-header FILE --i-header FILE]\n"
    "                      [--points N] [--model FILE] [--date YEAR] [--svg FILE]\n"
    "       table_accuracy --help | --version\n";

static const char HELP[] =
    "\n"
    "Compares a table's bilinear lookup with the field model at N points spread\n"
    "over the sphere (default 100000) and prints the absolute error by latitude\n"
    "band, ending with a summary for |latitude| <= 60.\n"
    "  --table DIR      the six files make_table wrote (default the built-in table)\n"
    "  --model FILE     the model (default the repository's WMM2010.COF)\n"
    "  --date YEAR      the model's date (default 2012.5, or the table's with --rates)\n"
    "  --svg FILE       also draws the table and its error as a world map\n"
    "  --quantity Q     the quantity the six files hold; for horizontal also the\n"
    "                   share of points where the heading zone is the model's\n"
    "  --rates DIR      the table carried to --date by its rate table\n"
    "  --table-date Y   the date the table was made for (default the model's epoch)\n"
    "  --years          with --rates: a row a year over the model's validity\n"
    "  --header FILE    a header make_table wrote (its quantity; --date its date);\n"
    "                   with error bounds, how often they cover the real error\n"
    "  --h-header FILE  a header of H: whether the uncertainty is the bound and\n"
    "                   the model's error combined\n"
    "  --f-header FILE, --i-header FILE  headers of F and I with error bounds:\n"
    "                   how the field check judges the model's field and one off\n";

// The errors are held in memory, 8 bytes a point.
constexpr long MAX_POINTS = 10000000;

static int usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

static bool read_points(const char *text, long *points) {
    char *end;
    errno = 0;
    *points = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && errno == 0 && *points >= 1 && *points <= MAX_POINTS;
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
static bool print_years(checked_output *out, const field_model &model, const table_view &table,
                        const table_view &rates, long points) {
    out_printf(out, "%-8s %26s   %26s\n", "", "table alone", "table with rates");
    out_printf(out, "%-8s %8s %8s %8s   %8s %8s %8s\n", "year", "median", "p95", "max", "median",
               "p95", "max");
    static field_at_date field;
    double last_day = static_cast<double>(rates.valid_until) - 0.01;
    for (double year = rates.valid_from, next; year <= last_day; year = next) {
        next = year + 1.0 > last_day && year < last_day ? last_day : year + 1.0;
        prepare_field(model, year, &field);
        error_figures alone[LATITUDE_BANDS], carried[LATITUDE_BANDS];
        measure_accuracy(table, field, points, alone);
        measure_accuracy_at(table, rates, static_cast<float>(year), field, points, carried);
        out_printf(out, "%-8.2f %8.3f %8.3f %8.3f   %8.3f %8.3f %8.3f\n", year, alone[0].median,
                   alone[0].p95, alone[0].max, carried[0].median, carried[0].p95, carried[0].max);
    }
    return true;
}

// How often the header's bounds cover the real error, how tight they are,
// and, with a table of H, how the uncertainty combines them.
static void print_coverage(checked_output *out, const header_table &header, const table_view *table_of_h,
                           const char *h_path, const field_at_date &field, long points, const char *unit) {
    bound_coverage c = measure_bound_coverage(header.view, header.error_bounds, table_of_h, field, points);
    out_printf(out, "\nerror bounds %s%s at %ld points where H >= %d nT and |latitude| <= %g (none of them\n"
                    "the points the bounds were measured at)\n",
               header.name, ERROR_SUFFIX, c.points, DECL_UNRELIABLE_NT, COVERAGE_LATITUDE);
    out_printf(out, "bound coverage: covered=%ld share=%.3f%% median bound=%.3f median error=%.3f %s "
                    "(%.2f times)\n",
               c.covered, c.points > 0 ? 100.0 * c.covered / c.points : 0.0, c.median_bound, c.median_error,
               unit, c.median_bound / c.median_error);
    if (table_of_h != nullptr)
        out_printf(out, "uncertainty with H from %s: within %.0f%% of the bound and the model's error "
                        "combined at %ld of %ld points (largest difference %.3f%%)\n",
                   h_path, 100 * UNCERTAINTY_TOLERANCE, c.combined, c.points, 100 * c.worst_combined);
}

// How the field check judges the model's own field, and one off.
static void print_field_check(checked_output *out, const header_table &f, const header_table &i,
                              const field_at_date &field, long points) {
    field_check_share s = measure_field_check(f.view, i.view, field, points);
    double n = s.points > 0 ? s.points / 100.0 : 1.0;
    out_printf(out, "\nfield check (range %d times the model's error plus the table's bound) at %ld points\n"
                    "where H >= %d nT and |latitude| <= %g\n",
               DECL_FIELD_FACTOR, s.points, DECL_UNRELIABLE_NT, FIELD_CHECK_LATITUDE);
    out_printf(out, "field check: model's field passed=%.3f%% F 15%% low flagged=%.3f%% F 15%% high "
                    "flagged=%.3f%% I 5 degrees low flagged=%.3f%% I 5 degrees high flagged=%.3f%%\n",
               s.passed / n, s.flagged_f[0] / n, s.flagged_f[1] / n, s.flagged_i[0] / n, s.flagged_i[1] / n);
}

int main(int argc, char **argv) {
    guard_standard_streams();
    const char *model_path = DEFAULT_MODEL_PATH, *date_text = nullptr;
    const char *table_dir = nullptr, *svg_path = nullptr, *rates_dir = nullptr;
    const char *table_date_text = nullptr;
    const char *header_path = nullptr, *h_path = nullptr, *f_path = nullptr, *i_path = nullptr;
    bool years = false;
    long points = DEFAULT_ACCURACY_POINTS;
    const quantity_info *quantity = quantity_named("declination");
    bool quantity_given = false;
    char why[4400];
    for (int i = 1; i < argc; i += 2) {
        if (int status = standard_option(argv[i], "table_accuracy", USAGE, HELP); status >= 0)
            return status;
        if (std::strcmp(argv[i], "--years") == 0) {
            years = true;
            --i;
            continue;
        }
        if (i + 1 >= argc)
            return usage();
        const char *option = argv[i], *value = argv[i + 1];
        if (std::strcmp(option, "--points") == 0) {
            if (!read_points(value, &points)) {
                std::fprintf(stderr, "table_accuracy: --points %s: a whole number 1..%ld expected\n",
                             value, MAX_POINTS);
                return usage();
            }
        } else if (std::strcmp(option, "--model") == 0) {
            model_path = value;
        } else if (std::strcmp(option, "--date") == 0) {
            date_text = value;
        } else if (std::strcmp(option, "--table") == 0) {
            table_dir = value;
        } else if (std::strcmp(option, "--svg") == 0) {
            svg_path = value;
        } else if (std::strcmp(option, "--rates") == 0) {
            rates_dir = value;
        } else if (std::strcmp(option, "--table-date") == 0) {
            table_date_text = value;
        } else if (std::strcmp(option, "--header") == 0) {
            header_path = value;
        } else if (std::strcmp(option, "--h-header") == 0) {
            h_path = value;
        } else if (std::strcmp(option, "--f-header") == 0) {
            f_path = value;
        } else if (std::strcmp(option, "--i-header") == 0) {
            i_path = value;
        } else if (std::strcmp(option, "--quantity") == 0) {
            quantity_given = true;
            if ((quantity = quantity_named(value)) == nullptr) {
                std::fprintf(stderr, "table_accuracy: --quantity %s: one of %s expected\n", value,
                             QUANTITY_NAMES);
                return usage();
            }
        } else {
            return usage();
        }
    }
    if (header_path != nullptr && (table_dir != nullptr || rates_dir != nullptr || quantity_given)) {
        std::fputs("table_accuracy: --header says its table and quantity itself: not with --table, "
                   "--rates or --quantity\n", stderr);
        return usage();
    }
    if ((f_path == nullptr) != (i_path == nullptr) || (h_path != nullptr && header_path == nullptr)) {
        std::fputs("table_accuracy: --f-header and --i-header go together, --h-header with --header\n", stderr);
        return usage();
    }
    static header_table header, h_header, f_header, i_header;
    struct {
        const char *path;
        header_table *table;
    } const headers[] = {{header_path, &header}, {h_path, &h_header}, {f_path, &f_header}, {i_path, &i_header}};
    for (const auto &h : headers) {
        if (h.path != nullptr && !read_header_table(h.path, h.table, why, sizeof why)) {
            std::fprintf(stderr, "table_accuracy: %s\n", why);
            return 1;
        }
    }
    char header_date[32];
    if (header_path != nullptr) {
        quantity = &quantity_of(header.view.quantity);
        std::snprintf(header_date, sizeof header_date, "%.7g", static_cast<double>(header.view.date));
        if (date_text == nullptr)
            date_text = header_date;
    }
    if (quantity->quantity != DECL_QUANTITY_DECLINATION && table_dir == nullptr && header_path == nullptr) {
        std::fprintf(stderr, "table_accuracy: --quantity %s needs --table DIR: the built-in table "
                             "holds declination\n", quantity->name);
        return usage();
    }
    if (rates_dir != nullptr && quantity->quantity != DECL_QUANTITY_DECLINATION) {
        std::fputs("table_accuracy: --rates carries a declination table\n", stderr);
        return usage();
    }
    if (rates_dir == nullptr && (years || table_date_text != nullptr)) {
        std::fputs("table_accuracy: --years and --table-date go with --rates\n", stderr);
        return usage();
    }
    if (rates_dir != nullptr && (table_dir == nullptr || svg_path != nullptr)) {
        std::fputs("table_accuracy: --rates goes with --table, and the map is of a table alone\n",
                   stderr);
        return usage();
    }
    static field_model model;
    static field_at_date field;
    char epoch_text[32];
    double table_year = 0.0;
    if (rates_dir != nullptr) {
        // The model's epoch, the default of both dates.
        if (!load_field_model(model_path, &model, why, sizeof why)) {
            std::fprintf(stderr, "table_accuracy: %s: %s\n", model_path, why);
            return 1;
        }
        std::snprintf(epoch_text, sizeof epoch_text, "%.2f", model.epoch);
        if (table_date_text == nullptr)
            table_date_text = epoch_text;
        if (!read_decimal_year(table_date_text, &table_year)) {
            std::fprintf(stderr, "table_accuracy: --table-date %s: not a decimal year\n",
                         table_date_text);
            return usage();
        }
        if (date_text == nullptr)
            date_text = table_date_text;
    }
    if (date_text == nullptr)
        date_text = "2012.5";
    if (int status = prepare_model_at_date("table_accuracy", model_path, date_text, &model, &field))
        return status == 2 ? usage() : status;

    static table_text text, rate_text;
    table_view table = decl_builtin_table;
    table_view rates = {};
    if (rates_dir != nullptr) {
        if (!read_table_and_rates(table_dir, rates_dir, &text, &rate_text, why, sizeof why)) {
            std::fprintf(stderr, "table_accuracy: %s\n", why);
            return 1;
        }
        table = view_of(text);
        table.date = static_cast<float>(table_year);
        // The rates hold over the years of the model that answers for the
        // table's date: a file of many models has a slope for each.
        const field_block &block = model.block[field_block_for(model, table_year)];
        rates = rates_view_of(rate_text, table.date, static_cast<float>(block.first_year),
                              static_cast<float>(block.last_year));
        if (int error = decl_check_rates(&table, &rates)) {
            std::fprintf(stderr, "table_accuracy: %s and %s: %s\n", table_dir, rates_dir,
                         table_error_text(error));
            return 1;
        }
        double year;
        read_decimal_year(date_text, &year);
        if (!years && !(year >= block.first_year && year < block.last_year)) {
            std::fprintf(stderr,
                         "table_accuracy: --date %s: the rates hold only within %s's years "
                         "(%.1f to %.1f)\n",
                         date_text, block.name, block.first_year, block.last_year);
            return 1;
        }
    } else if (table_dir != nullptr &&
               !read_quantity_table(table_dir, quantity->quantity, &text, &table, why, sizeof why)) {
        std::fprintf(stderr, "table_accuracy: %s\n", why);
        return 1;
    } else if (header_path != nullptr) {
        table = header.view;
    }

    // Opened before the work so that a map that cannot be written costs nothing.
    atomic_file map;
    if (svg_path != nullptr && !atomic_file_open(&map, svg_path)) {
        std::fprintf(stderr, "table_accuracy: %s: cannot write: %s\n", svg_path, std::strerror(errno));
        return 1;
    }

    const char *table_name = table_dir != nullptr ? table_dir : header_path != nullptr ? header_path : "built-in";
    checked_output out = {stdout, 0};
    if (years) {
        out_printf(&out,
                   "table %s of %s with rates %s against %s, %ld points, |latitude| <= 60, "
                   "absolute error in degrees\n\n",
                   table_name, table_date_text, rates_dir, model.name, points);
        print_years(&out, model, table, rates, points);
        return out_finish(&out, "table_accuracy", "standard output") ? 0 : 1;
    }

    error_figures figures[LATITUDE_BANDS];
    if (rates_dir != nullptr) {
        double year;
        read_decimal_year(date_text, &year);
        measure_accuracy_at(table, rates, static_cast<float>(year), field, points, figures);
    } else {
        measure_accuracy(table, field, points, figures);
    }

    if (rates_dir != nullptr)
        out_printf(&out, "table %s of %s with rates %s against %s at %s, %ld points, absolute "
                         "error in degrees\n\n",
                   table_name, table_date_text, rates_dir, model.name, date_text, points);
    else if (quantity->quantity == DECL_QUANTITY_DECLINATION)
        out_printf(&out, "table %s against %s at %s, %ld points, absolute error in degrees\n\n",
                   table_name, model.name, date_text, points);
    else
        out_printf(&out, "table %s of %s against %s at %s, %ld points, absolute error in %s\n\n",
                   table_name, quantity->name, model.name, date_text, points, quantity->unit);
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
    std::snprintf(summary, sizeof summary, "accuracy |lat|<=60: n=%ld median=%s p95=%s p99=%s max=%s",
                  f.count, figure(m, sizeof m, f.median), figure(p95, sizeof p95, f.p95),
                  figure(p99, sizeof p99, f.p99), figure(max, sizeof max, f.max));
    char zone_text[128] = "";
    if (quantity->quantity == DECL_QUANTITY_HORIZONTAL) {
        zone_share z = measure_zone_share(table, field, points);
        std::snprintf(zone_text, sizeof zone_text, "; zone agreement %.3f%% of %ld points on the whole sphere",
                      100.0 * z.agree / z.points, z.points);
        out_printf(&out, "\nheading zones (CAUTION below %d nT, UNRELIABLE below %d nT), %ld points on "
                         "the whole sphere\n%-10s %8s %8s\n",
                   DECL_CAUTION_NT, DECL_UNRELIABLE_NT, z.points, "zone", "table", "model");
        for (int k = DECL_ZONE_OK; k <= DECL_ZONE_UNRELIABLE; ++k)
            out_printf(&out, "%-10s %8ld %8ld\n", zone_word(k), z.table[k], z.model[k]);
        out_printf(&out, "zone agreement: n=%ld agree=%ld share=%.3f%%\n", z.points, z.agree,
                   100.0 * z.agree / z.points);
    }
    if (header_path != nullptr && header.has_bounds)
        print_coverage(&out, header, h_path != nullptr ? &h_header.view : nullptr, h_path, field, points,
                       quantity->unit);
    if (f_path != nullptr)
        print_field_check(&out, f_header, i_header, field, points);
    out_printf(&out, "\n%s\n", summary);

    if (svg_path != nullptr) {
        char title[4400];
        if (quantity->quantity == DECL_QUANTITY_DECLINATION)
            std::snprintf(title, sizeof title, "Table %s against %s at %s", table_name, model.name,
                          date_text);
        else
            std::snprintf(title, sizeof title, "Table %s of %s against %s at %s (errors in %s)",
                          table_name, quantity->name, model.name, date_text, quantity->unit);
        char subtitle[sizeof summary + sizeof zone_text];
        std::snprintf(subtitle, sizeof subtitle, "%s%s", summary, zone_text);
        write_accuracy_map(map.stream, table, field, title, subtitle);
        if (!atomic_file_close(&map) || !atomic_file_commit(&map)) {
            std::fprintf(stderr, "table_accuracy: %s: cannot write: %s\n", svg_path,
                         std::strerror(errno));
            atomic_file_discard(&map);
            return 1;
        }
    }
    return out_finish(&out, "table_accuracy", "standard output") ? 0 : 1;
}
