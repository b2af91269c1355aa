// table_lookup: the declination at points, for scripts and people.
//
//   table_lookup [--table DIR [--quantity Q] | --header FILE] [--zone-table DIR] [LAT LON]
//   table_lookup --table DIR --rates DIR --year Y [--table-date Y] [--model FILE]
//                [--zone-table DIR] [LAT LON]
//   table_lookup --header FILE --year Y [--zone-table DIR] [LAT LON]
//   table_lookup [any of the above] --which
//   table_lookup --header FILE [--zone-table DIR] --uncertainty
//                [--check-field F I --f-header FILE --i-header FILE] [LAT LON]
//
// Answers from the table built into the tool, from the six files make_table
// wrote into DIR, or from a C header make_table wrote. With a point, prints
// its declination; without, reads "LAT LON" lines from standard input and
// writes "LAT LON DECLINATION" for each. A line that is not a point gets one
// message on standard error, and the status at the end is 1. --zone-table
// adds the heading-quality zone (decl_zone) from a table of the horizontal
// intensity; --rates carries the table to the year Y by its rate table
// (decl_lookup_at). --uncertainty adds the answer's uncertainty
// (decl_try_uncertainty) from the header's error bounds, with the model's
// error at the H of --zone-table when given; --check-field F I adds the
// field check (decl_field_check) of a measured total intensity F (nT) and
// inclination I (degrees) against headers of F and I with error bounds.
#include "checked_output.h"
#include "header_table.h"
#include "model_at_date.h"
#include "quantity.h"
#include "quantity_table.h"
#include "table_text.h"
#include "zone_word.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef DEFAULT_RATES_MODEL_PATH
#define DEFAULT_RATES_MODEL_PATH "data/WMM2025.COF"
#endif

static const char USAGE[] =
    "usage: table_lookup [--table DIR [--quantity Q] | --header FILE] [--zone-table DIR] [LAT LON]\n"
    "       table_lookup --table DIR --rates DIR --year Y [--table-date Y] [--model FILE]\n"
    "                    [--zone-table DIR] [LAT LON]\n"
    "       table_lookup --header FILE --year Y [--zone-table DIR] [LAT LON]\n"
    "       table_lookup [any of the above] --which\n"
    "       table_lookup --header FILE [--zone-table DIR] --uncertainty\n"
    "                    [--check-field F I --f-header FILE --i-header FILE] [LAT LON]\n"
    "       table_lookup --help | --version\n";

static const char HELP[] =
    "\n"
    "Prints the magnetic declination in degrees (east positive) at LAT LON,\n"
    "interpolated in a table of whole degrees on a 5-degree grid. Without a\n"
    "point, reads \"LAT LON\" lines from standard input and writes\n"
    "\"LAT LON DECLINATION\" for each; a line that is not a point is named on\n"
    "standard error and the status is then 1.\n"
    "\n"
    "The table answered from:\n"
    "  (default)       the table built into the tool: WMM2010 at 2012.5, compressed\n"
    "  --table DIR     the six table files make_table wrote into DIR\n"
    "  --header FILE   a C header make_table wrote (--c-header)\n"
    "  --which         says which table, and looks nothing up\n"
    "  --quantity Q    with --table: the six files hold Q, one of\n"
    "                  declination|inclination|horizontal|total; the answer is then\n"
    "                  inclination in degrees or intensity in nT (a header says\n"
    "                  its quantity itself)\n"
    "\n"
    "  --zone-table DIR  adds the heading-quality zone beside each answer: OK,\n"
    "                  CAUTION (H below 6000 nT) or UNRELIABLE (below 2000 nT),\n"
    "                  from the six files of a horizontal-intensity table\n"
    "                  (make_table --quantity horizontal --out DIR)\n"
    "\n"
    "The table carried to another date by its rate table (make_table --rates):\n"
    "  --rates DIR     the rate table's six files (DIR/rates of the table's --out),\n"
    "                  with --table DIR\n"
    "  --year Y        the decimal year to answer for, within the model's validity\n"
    "  --model FILE    the model the tables were made from; its validity bounds Y\n"
    "                  (default " DEFAULT_RATES_MODEL_PATH ")\n"
    "  --table-date Y  the date the table was made for; the six files do not say\n"
    "                  it (default the model's epoch, as make_table --date EPOCH)\n"
    "\n"
    "Error bars and a field check, from headers made with make_table --error-bounds:\n"
    "  --uncertainty   adds the answer's uncertainty after it, in its unit: the\n"
    "                  header's bound on its own error, with --zone-table combined\n"
    "                  with the model's error at that table's H (nan: none there)\n"
    "  --check-field F I  adds whether a magnetometer's total intensity F (nT)\n"
    "                  and inclination I (degrees) are the field expected there:\n"
    "                  FIELD_OK, F_OUT, I_OUT, F_AND_I_OUT or FIELD_UNKNOWN\n"
    "  --f-header FILE, --i-header FILE  the headers of F and I it judges by\n";

// The longest input line taken; longer ones are bad lines.
constexpr int LINE_MAX_LENGTH = 200;

static int usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

// A coordinate: one decimal number and nothing else, finite as the float
// the lookup takes (1e300 is not).
static bool read_coordinate(const char *text, double *value) {
    char *end;
    *value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(static_cast<float>(*value));
}

// A point, or the reason it is not one.
static const char *point_problem(double latitude, double longitude) {
    (void)longitude;  // any finite longitude wraps
    return latitude >= -90.0 && latitude <= 90.0 ? nullptr : "latitude outside -90..90";
}

// What the answers come from: the table, and with it a rate table carried
// to year, and a table of H for the zone.
struct answer_source {
    table_view table;
    const table_view *rates;  // null: the table at its own date
    float year;
    const table_view *zone;   // null: no zone word
    const table_view *bounds; // null: no uncertainty
    const table_view *table_of_f, *table_of_i;  // null: no field check
    float measured_f, measured_i;
};

static void print_which(const char *table_dir, const char *header_path, const answer_source &s,
                        const char *header_name, const char *rates_dir, const char *rates_label,
                        const char *zone_dir) {
    const table_view &table = s.table;
    if (table_dir != nullptr)
        std::printf("table files in %s (%s%s%s)\n", table_dir, form_name(table.form),
                    table.quantity != DECL_QUANTITY_DECLINATION ? ", " : "",
                    table.quantity != DECL_QUANTITY_DECLINATION ? quantity_of(table.quantity).name : "");
    else if (header_path != nullptr)
        std::printf("header %s: %s (%s, %s, date %g)\n", header_path, header_name, form_name(table.form),
                    quantity_of(table.quantity).name, static_cast<double>(table.date));
    else
        std::printf("built-in table (WMM2010 at 2012.5, %s)\n", form_name(table.form));
    if (s.rates != nullptr)
        std::printf("carried from %g to %g by the rates in %s (%s, valid %g to %g)\n",
                    static_cast<double>(table.date), static_cast<double>(s.year), rates_dir,
                    rates_label, static_cast<double>(s.rates->valid_from),
                    static_cast<double>(s.rates->valid_until));
    if (s.zone != nullptr)
        std::printf("zones from the horizontal-intensity table in %s\n", zone_dir);
    if (s.bounds != nullptr) {
        const decl_bounds &b = s.bounds->bounds;
        std::printf("uncertainty from %s%s (%d blocks)%s", header_name, ERROR_SUFFIX, b.rows * b.columns,
                    s.zone == nullptr ? ", the table's bound alone\n" : "");
        if (s.zone != nullptr && b.model_error_h > 0)
            std::printf(" and the model's error sqrt(%g^2 + (%g / H)^2) at the H of %s\n",
                        static_cast<double>(b.model_error), static_cast<double>(b.model_error_h), zone_dir);
        else if (s.zone != nullptr)
            std::printf(" and the model's error %g\n", static_cast<double>(b.model_error));
    }
    if (s.table_of_f != nullptr)
        std::printf("field check of F %g nT and I %g degrees, within %d times the model's error plus the "
                    "tables' bounds\n",
                    static_cast<double>(s.measured_f), static_cast<double>(s.measured_i), DECL_FIELD_FACTOR);
}

// The answer at a point: the declination, and the zone word after it.
static void print_answer(const answer_source &s, double latitude, double longitude) {
    float lat = static_cast<float>(latitude), lon = static_cast<float>(longitude);
    float d = s.rates != nullptr ? decl_lookup_at(&s.table, s.rates, lat, lon, s.year)
                                 : decl_value(&s.table, lat, lon);
    std::printf("%.6f", static_cast<double>(d));
    if (s.bounds != nullptr) {
        float u;
        decl_try_uncertainty(&s.table, s.bounds, s.zone, lat, lon, &u);
        std::printf(" %.6f", static_cast<double>(u));
    }
    if (s.zone != nullptr)
        std::printf(" %s", zone_word(decl_zone(s.zone, lat, lon)));
    if (s.table_of_f != nullptr)
        std::printf(" %s", field_word(decl_field_check(s.table_of_f, s.table_of_i, lat, lon, s.measured_f,
                                                       s.measured_i)));
    std::putchar('\n');
}

enum class line_read { line, too_long, nul_byte, end };

// One line of in without its line end into line[0..LINE_MAX_LENGTH]; a
// line too long or holding a NUL byte is read to its end all the same, so
// that the next line starts where it should.
static line_read read_line(FILE *in, char (&line)[LINE_MAX_LENGTH + 1]) {
    size_t n = 0;
    bool nul = false, any = false;
    int ch;
    while ((ch = std::getc(in)) != EOF && ch != '\n') {
        any = true;
        nul = nul || ch == '\0';
        if (n < LINE_MAX_LENGTH + 1)
            line[n] = static_cast<char>(ch);
        ++n;
    }
    if (ch == EOF && !any)
        return line_read::end;
    if (n > LINE_MAX_LENGTH)
        return line_read::too_long;
    line[n] = '\0';
    return nul ? line_read::nul_byte : line_read::line;
}

// Standard input, line by line. True when every line was a point.
static bool look_up_lines(const answer_source &source) {
    char line[LINE_MAX_LENGTH + 1];
    bool all_good = true;
    long number = 0;
    for (line_read got; (got = read_line(stdin, line)) != line_read::end;) {
        ++number;
        if (got != line_read::line) {
            if (got == line_read::too_long)
                std::fprintf(stderr, "table_lookup: line %ld: longer than %d characters\n", number,
                             LINE_MAX_LENGTH);
            else
                std::fprintf(stderr, "table_lookup: line %ld: holds a NUL byte\n", number);
            all_good = false;
            continue;
        }
        size_t n = std::strlen(line);
        while (n > 0 && line[n - 1] == '\r')
            line[--n] = '\0';
        char lat_text[LINE_MAX_LENGTH + 2], lon_text[LINE_MAX_LENGTH + 2], extra;
        double lat, lon;
        const char *problem = nullptr;
        if (std::sscanf(line, "%s %s %c", lat_text, lon_text, &extra) != 2 ||
            !read_coordinate(lat_text, &lat) || !read_coordinate(lon_text, &lon))
            problem = "expected \"LAT LON\", two decimal numbers";
        else
            problem = point_problem(lat, lon);
        if (problem != nullptr) {
            std::fprintf(stderr, "table_lookup: line %ld: %s\n", number, problem);
            all_good = false;
            continue;
        }
        std::printf("%s %s ", lat_text, lon_text);
        print_answer(source, lat, lon);
    }
    if (std::ferror(stdin)) {
        std::fprintf(stderr, "table_lookup: cannot read standard input\n");
        return false;
    }
    return all_good;
}

int main(int argc, char **argv) {
    const char *table_dir = nullptr, *header_path = nullptr, *zone_dir = nullptr;
    const char *rates_dir = nullptr, *year_text = nullptr, *table_date_text = nullptr;
    const char *model_path = DEFAULT_RATES_MODEL_PATH, *quantity_name = nullptr;
    bool model_given = false;
    const char *point[2];
    int point_count = 0;
    bool which = false, uncertainty = false;
    const char *f_path = nullptr, *i_path = nullptr, *measured[2] = {nullptr, nullptr};
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        // Options with a value, each at most once.
        struct valued {
            const char *name;
            const char **value;
        } const options[] = {
            {"--table", &table_dir}, {"--header", &header_path}, {"--zone-table", &zone_dir},
            {"--rates", &rates_dir}, {"--year", &year_text},     {"--table-date", &table_date_text},
            {"--quantity", &quantity_name}, {"--f-header", &f_path},  {"--i-header", &i_path},
        };
        const char **value = nullptr;
        for (const valued &o : options)
            if (std::strcmp(a, o.name) == 0)
                value = o.value;
        if (std::strcmp(a, "--model") == 0 && !model_given) {
            model_given = true;
            value = &model_path;
            model_path = nullptr;
        }
        if (value != nullptr) {
            if (i + 1 >= argc || *value != nullptr)
                return usage();
            *value = argv[++i];
        } else if (int status = standard_option(a, "table_lookup", USAGE, HELP); status >= 0) {
            return status;
        } else if (std::strcmp(a, "--which") == 0) {
            which = true;
        } else if (std::strcmp(a, "--uncertainty") == 0) {
            uncertainty = true;
        } else if (std::strcmp(a, "--check-field") == 0) {
            if (i + 2 >= argc || measured[0] != nullptr)
                return usage();
            measured[0] = argv[++i];
            measured[1] = argv[++i];
        } else if (std::strncmp(a, "--", 2) == 0 || point_count == 2) {
            return usage();
        } else {
            point[point_count++] = a;
        }
    }
    if (point_count == 1 || (which && point_count != 0) || (table_dir != nullptr && header_path != nullptr))
        return usage();
    if (rates_dir != nullptr && (table_dir == nullptr || year_text == nullptr)) {
        std::fputs("table_lookup: --rates goes with --table DIR and --year Y\n", stderr);
        return usage();
    }
    if (rates_dir == nullptr && (table_date_text != nullptr || model_given ||
                                 (year_text != nullptr && header_path == nullptr))) {
        std::fputs("table_lookup: --year goes with --rates or a --header with rates; --table-date "
                   "and --model with --rates\n", stderr);
        return usage();
    }
    if ((uncertainty && (header_path == nullptr || year_text != nullptr)) ||
        ((measured[0] != nullptr) != (f_path != nullptr && i_path != nullptr)) ||
        ((f_path != nullptr || i_path != nullptr) && measured[0] == nullptr)) {
        std::fputs("table_lookup: --uncertainty goes with a --header at its own date; --check-field F I "
                   "with --f-header FILE and --i-header FILE\n", stderr);
        return usage();
    }
    double measured_f = 0, measured_i = 0;
    if (measured[0] != nullptr && (!read_coordinate(measured[0], &measured_f) ||
                                   !read_coordinate(measured[1], &measured_i))) {
        std::fprintf(stderr, "table_lookup: --check-field %s %s: expected F I, two decimal numbers\n",
                     measured[0], measured[1]);
        return usage();
    }
    const quantity_info *quantity = quantity_named("declination");
    if (quantity_name != nullptr) {
        if ((quantity = quantity_named(quantity_name)) == nullptr) {
            std::fprintf(stderr, "table_lookup: --quantity %s: one of %s expected\n", quantity_name,
                         QUANTITY_NAMES);
            return usage();
        }
        if (table_dir == nullptr || rates_dir != nullptr) {
            std::fputs("table_lookup: --quantity goes with --table DIR alone: the built-in table and "
                       "the rates are declination's, and a header says what it holds\n", stderr);
            return usage();
        }
    }
    double lat = 0, lon = 0;
    if (point_count == 2) {
        if (!read_coordinate(point[0], &lat) || !read_coordinate(point[1], &lon)) {
            std::fprintf(stderr, "table_lookup: %s %s: expected LAT LON, two decimal numbers\n",
                         point[0], point[1]);
            return usage();
        }
        if (const char *problem = point_problem(lat, lon)) {
            std::fprintf(stderr, "table_lookup: %s %s: %s\n", point[0], point[1], problem);
            return usage();
        }
    }

    char why[4400];
    static table_text text, rate_text, zone_text;
    static header_table header;
    static field_model model;
    static table_view rates, zone;
    char rates_label[HEADER_NAME_MAX + 8] = "";  // the model, or the header's rate table
    answer_source source = {decl_builtin_table, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, 0.0f, 0.0f};
    if (rates_dir != nullptr) {
        // The model says the rates' validity and, unless told, the table's date.
        double year, table_year;
        if (!read_decimal_year(year_text, &year)) {
            std::fprintf(stderr, "table_lookup: --year %s: not a decimal year\n", year_text);
            return usage();
        }
        if (table_date_text != nullptr && !read_decimal_year(table_date_text, &table_year)) {
            std::fprintf(stderr, "table_lookup: --table-date %s: not a decimal year\n", table_date_text);
            return usage();
        }
        if (!load_field_model(model_path, &model, why, sizeof why)) {
            std::fprintf(stderr, "table_lookup: %s: %s\n", model_path, why);
            return 1;
        }
        if (table_date_text == nullptr)
            table_year = model.epoch;
        // The rates hold over the years of the model that answers for the
        // table's date: a file of many models has a slope for each.
        const field_block &block = model.block[field_block_for(model, table_year)];
        const bool year_held = year >= block.first_year && year < block.last_year;
        if (!year_held || !date_in_validity(model, table_year)) {
            std::fprintf(stderr, "table_lookup: --%s %s: the rates hold only within %s's years (%.1f to %.1f)\n",
                         year_held ? "table-date" : "year", year_held ? table_date_text : year_text, block.name,
                         block.first_year, block.last_year);
            return usage();
        }
        if (!read_table_and_rates(table_dir, rates_dir, &text, &rate_text, why, sizeof why)) {
            std::fprintf(stderr, "table_lookup: %s\n", why);
            return 1;
        }
        source.table = view_of(text);
        source.table.date = static_cast<float>(table_year);
        rates = rates_view_of(rate_text, source.table.date, static_cast<float>(block.first_year),
                              static_cast<float>(block.last_year));
        if (int error = decl_check_rates(&source.table, &rates)) {
            std::fprintf(stderr, "table_lookup: %s and %s: %s\n", table_dir, rates_dir,
                         table_error_text(error));
            return 1;
        }
        source.rates = &rates;
        source.year = static_cast<float>(year);
        std::snprintf(rates_label, sizeof rates_label, "%s", model.name);
    } else if (table_dir != nullptr) {
        if (!read_quantity_table(table_dir, quantity->quantity, &text, &source.table, why, sizeof why)) {
            std::fprintf(stderr, "table_lookup: %s\n", why);
            return 1;
        }
    } else if (header_path != nullptr) {
        if (!read_header_table(header_path, &header, why, sizeof why)) {
            std::fprintf(stderr, "table_lookup: %s\n", why);
            return 1;
        }
        source.table = header.view;
        if (year_text != nullptr) {
            // The header carries the rates' date and validity itself.
            double year;
            if (!read_decimal_year(year_text, &year)) {
                std::fprintf(stderr, "table_lookup: --year %s: not a decimal year\n", year_text);
                return usage();
            }
            if (!header.has_rates) {
                std::fprintf(stderr, "table_lookup: %s: no rate table (%s%s) to carry it to --year %s\n",
                             header_path, header.name, RATES_SUFFIX, year_text);
                return 1;
            }
            if (!(year >= header.rates.valid_from && year < header.rates.valid_until)) {
                std::fprintf(stderr, "table_lookup: --year %s: the rates hold only from %g to %g\n",
                             year_text, static_cast<double>(header.rates.valid_from),
                             static_cast<double>(header.rates.valid_until));
                return usage();
            }
            source.rates = &header.rates;
            source.year = static_cast<float>(year);
            rates_dir = header_path;
            std::snprintf(rates_label, sizeof rates_label, "%s%s", header.name, RATES_SUFFIX);
        }
    }
    if (zone_dir != nullptr) {
        if (!read_quantity_table(zone_dir, DECL_QUANTITY_HORIZONTAL, &zone_text, &zone, why, sizeof why)) {
            std::fprintf(stderr, "table_lookup: %s\n", why);
            return 1;
        }
        source.zone = &zone;
    }
    if (uncertainty) {
        if (!header.has_bounds) {
            std::fprintf(stderr, "table_lookup: %s: no error bounds (%s%s; make_table --error-bounds)\n",
                         header_path, header.name, ERROR_SUFFIX);
            return 1;
        }
        source.bounds = &header.error_bounds;
    }
    static header_table f_header, i_header;
    if (measured[0] != nullptr) {
        struct {
            const char *path;
            header_table *table;
            int quantity;
        } const field_headers[] = {{f_path, &f_header, DECL_QUANTITY_TOTAL},
                                   {i_path, &i_header, DECL_QUANTITY_INCLINATION}};
        for (const auto &h : field_headers) {
            if (!read_header_table(h.path, h.table, why, sizeof why)) {
                std::fprintf(stderr, "table_lookup: %s\n", why);
                return 1;
            }
            if (h.table->view.quantity != h.quantity || !h.table->has_bounds) {
                std::fprintf(stderr, "table_lookup: %s: not a table of --quantity %s with error bounds\n", h.path,
                             quantity_of(h.quantity).name);
                return 1;
            }
        }
        source.table_of_f = &f_header.view;
        source.table_of_i = &i_header.view;
        source.measured_f = static_cast<float>(measured_f);
        source.measured_i = static_cast<float>(measured_i);
    }

    bool ok = true;
    if (which)
        print_which(table_dir, header_path, source, header.name, rates_dir, rates_label, zone_dir);
    else if (point_count == 2)
        print_answer(source, lat, lon);
    else
        ok = look_up_lines(source);
    return std::fflush(stdout) == 0 && ok ? 0 : 1;
}
