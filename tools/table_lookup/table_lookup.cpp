// table_lookup: the declination at points, for scripts and people.
//
// Its command line is USAGE and the option table in parse(), which --help
// prints.
//
// Answers from a table for today made at start from the newest model (or
// --model), as make_table --date TODAY makes it, without writing a file;
// from the table built into the tool (--builtin); from the six files
// make_table wrote into DIR; or from a C header make_table wrote. With a
// point, prints its declination; without, reads "LAT LON" lines from
// standard input and writes "LAT LON DECLINATION" for each. A line that is
// not a point gets one message on standard error, and the status at the
// end is 1. --zone-table adds the heading-quality zone (decl_zone) from a
// table of the horizontal intensity (six files or a header); --rates carries the table to the year Y by its rate table
// (decl_lookup_at). --uncertainty adds the answer's uncertainty
// (decl_try_uncertainty) from the header's error bounds, with the model's
// error at the H of --zone-table when given; --check-field F I adds the
// field check (decl_field_check) of a measured total intensity F (nT) and
// inclination I (degrees) against headers of F and I with error bounds.
#include "checked_output.h"
#include "command_line.h"
#include "header_body.h"
#include "header_table.h"
#include "model_at_date.h"
#include "model_table.h"
#include "quantity.h"
#include "quantity_table.h"
#include "table_text.h"
#include "today.h"
#include "zone_word.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

static const char PROGRAM[] = "table_lookup";

static const char USAGE[] =
    "usage: table_lookup [--table DIR [--quantity Q] | --header FILE | --builtin | --model FILE]\n"
    "                    [--zone-table DIR] [LAT LON]\n"
    "       table_lookup --table DIR --rates DIR --year Y [--table-date Y] [--model FILE]\n"
    "                    [--zone-table DIR] [LAT LON]\n"
    "       table_lookup --header FILE --year Y [--zone-table DIR] [LAT LON]\n"
    "       table_lookup [any of the above] --which\n"
    "       table_lookup --header FILE [--zone-table DIR] --uncertainty\n"
    "                    [--check-field F I --f-header FILE --i-header FILE] [LAT LON]\n"
    "       table_lookup --help | --version\n";

static const char ABOUT[] = "Prints the magnetic declination in degrees (east positive) at LAT LON,\n"
                            "interpolated in a table of whole degrees on a 5-degree grid. Without a\n"
                            "point, reads \"LAT LON\" lines from standard input and writes\n"
                            "\"LAT LON DECLINATION\" for each; a line that is not a point is named on\n"
                            "standard error and the status is then 1.\n";

static const char NOTES[] = "\nToday is the clock's date (UTC) in hundredths of a year, or the decimal year\n"
                            "that the environment variable " TODAY_VARIABLE " gives.\n";

// The longest input line taken; longer ones are bad lines.
constexpr int LINE_MAX_LENGTH = 200;

// What the command line says, as given and then as checked.
struct lookup_settings {
    const char *table_dir, *header_path, *zone_dir, *rates_dir, *year_text, *table_date_text;
    const char *model_path, *quantity_text, *f_path, *i_path;
    const char *measured_text[2];  // --check-field F I
    bool which, uncertainty, builtin;
    const char *point[2];
    int point_count;
    const quantity_info *quantity;
    double year, table_year, latitude, longitude, measured_f, measured_i;
};

static int parse(int argc, char **argv, lookup_settings *s) {
    const program_option options[] = {
        {"--table", "DIR", "the six table files make_table wrote into DIR", &s->table_dir, nullptr,
         "\nThe table answered from (by default a table for today's date, made at start\n"
         "from the newest model as make_table --date TODAY makes it; --which says which):\n"},
        {"--builtin", nullptr, "the table built into the tool: WMM2010 at " BUILTIN_DATE_TEXT ", compressed",
         nullptr, &s->builtin, nullptr},
        {"--header", "FILE", "a C header make_table wrote (--c-header), or the source of a --c-source pair",
         &s->header_path, nullptr, nullptr},
        {"--which", nullptr, "says which table, and looks nothing up", nullptr, &s->which, nullptr},
        {"--quantity", "Q",
         "with --table: the six files hold Q, one of\n" QUANTITY_NAMES_TEXT "; the answer is then\n"
         "inclination in degrees or intensity in nT (a header says\nits quantity itself)",
         &s->quantity_text, nullptr, nullptr},
        {"--zone-table", "DIR",
         "adds the heading-quality zone beside each answer: OK,\n"
         "CAUTION (H below 6000 nT) or UNRELIABLE (below 2000 nT),\n"
         "from a horizontal-intensity table: its six files\n"
         "(make_table --quantity horizontal --out DIR) or its header\n"
         "(--c-header FILE) in its place",
         &s->zone_dir, nullptr, "\n"},
        {"--rates", "DIR", "the rate table's six files (DIR/rates of the table's --out),\nwith --table DIR",
         &s->rates_dir, nullptr,
         "\nThe table carried to another date by its rate table (make_table --rates):\n"},
        {"--year", "Y", "the decimal year to answer for, within the model's validity", &s->year_text, nullptr,
         nullptr},
        {"--model", "FILE",
         "the model the tables were made from; its validity bounds Y\n"
         "(default " DEFAULT_MODEL_NAME ", the newest built in); without\na table, the model of today's table",
         &s->model_path, nullptr, nullptr},
        {"--table-date", "Y",
         "the date the table was made for; the six files do not say\n"
         "it (default the model's epoch, as make_table --date EPOCH)",
         &s->table_date_text, nullptr, nullptr},
        {"--uncertainty", nullptr,
         "adds the answer's uncertainty after it, in its unit: the\n"
         "header's bound on its own error, with --zone-table combined\n"
         "with the model's error at that table's H (nan: none there)",
         nullptr, &s->uncertainty,
         "\nError bars and a field check, from headers made with make_table --error-bounds:\n"},
        {"--check-field", "F I",
         "adds whether a magnetometer's total intensity F (nT)\n"
         "and inclination I (degrees) are the field expected there:\n"
         "FIELD_OK, F_OUT, I_OUT, F_AND_I_OUT or FIELD_UNKNOWN",
         s->measured_text, nullptr, nullptr},
        {"--f-header", "FILE", "the header of F it judges by", &s->f_path, nullptr, nullptr},
        {"--i-header", "FILE", "the header of I it judges by", &s->i_path, nullptr, nullptr},
    };
    const program_command command = {PROGRAM, USAGE, ABOUT, options, sizeof options / sizeof *options,
                                     NOTES,   2};
    return parse_command_line(command, argc, argv, s->point, &s->point_count);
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
    decl_table table;
    const decl_table *rates;  // null: the table at its own date
    float year;
    const decl_table *zone;                     // null: no zone word
    const decl_table *bounds;                   // null: no uncertainty
    const decl_table *table_of_f, *table_of_i;  // null: no field check
    float measured_f, measured_i;
};

static void print_which(checked_output *out, const lookup_settings &settings, const answer_source &s,
                        const char *header_name, const char *rates_dir, const char *rates_label,
                        const char *made) {
    const decl_table &table = s.table;
    if (made[0] != '\0')
        out_printf(out, "%s\n", made);
    else if (settings.table_dir != nullptr)
        out_printf(out, "table files in %s (%s%s%s)\n", settings.table_dir, form_name(table.form),
                   table.quantity != DECL_QUANTITY_DECLINATION ? ", " : "",
                   table.quantity != DECL_QUANTITY_DECLINATION ? quantity_of(table.quantity).name : "");
    else if (settings.header_path != nullptr)
        out_printf(out, "header %s: %s (%s, %s, date %g)\n", settings.header_path, header_name,
                   form_name(table.form), quantity_of(table.quantity).name, static_cast<double>(table.date));
    else
        out_printf(out, "built-in table (WMM2010 at " BUILTIN_DATE_TEXT ", %s)\n", form_name(table.form));
    if (s.rates != nullptr)
        out_printf(out, "carried from %g to %g by the rates in %s (%s, valid %g to %g)\n",
                   static_cast<double>(table.date), static_cast<double>(s.year), rates_dir, rates_label,
                   static_cast<double>(s.rates->valid_from), static_cast<double>(s.rates->valid_until));
    if (s.zone != nullptr)
        out_printf(out, "zones from the horizontal-intensity table in %s\n", settings.zone_dir);
    if (s.bounds != nullptr) {
        const decl_bounds &b = s.bounds->bounds;
        out_printf(out, "uncertainty from %s%s (%d blocks)%s", header_name, ERROR_SUFFIX, b.rows * b.columns,
                   s.zone == nullptr ? ", the table's bound alone\n" : "");
        if (s.zone != nullptr && b.model_error_h > 0)
            out_printf(out, " and the model's error sqrt(%g^2 + (%g / H)^2) at the H of %s\n",
                       static_cast<double>(b.model_error), static_cast<double>(b.model_error_h),
                       settings.zone_dir);
        else if (s.zone != nullptr)
            out_printf(out, " and the model's error %g\n", static_cast<double>(b.model_error));
    }
    if (s.table_of_f != nullptr)
        out_printf(out,
                   "field check of F %g nT and I %g degrees, within %d times the model's error plus the "
                   "tables' bounds\n",
                   static_cast<double>(s.measured_f), static_cast<double>(s.measured_i), DECL_FIELD_FACTOR);
}

// The answer at a point: the declination, and the zone word after it.
static void print_answer(checked_output *out, const answer_source &s, double latitude, double longitude) {
    float lat = static_cast<float>(latitude), lon = static_cast<float>(longitude);
    float d = s.rates != nullptr ? decl_lookup_at(&s.table, s.rates, lat, lon, s.year)
                                 : decl_value(&s.table, lat, lon);
    out_printf(out, "%.6f", static_cast<double>(d));
    if (s.bounds != nullptr) {
        float u;
        decl_try_uncertainty(&s.table, s.bounds, s.zone, lat, lon, &u);
        out_printf(out, " %.6f", static_cast<double>(u));
    }
    if (s.zone != nullptr)
        out_printf(out, " %s", zone_word(decl_zone(s.zone, lat, lon)));
    if (s.table_of_f != nullptr)
        out_printf(
            out, " %s",
            field_word(decl_field_check(s.table_of_f, s.table_of_i, lat, lon, s.measured_f, s.measured_i)));
    out_puts(out, "\n");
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
static bool look_up_lines(checked_output *out, const answer_source &source) {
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
        out_printf(out, "%s %s ", lat_text, lon_text);
        print_answer(out, source, lat, lon);
    }
    if (std::ferror(stdin)) {
        std::fprintf(stderr, "table_lookup: cannot read standard input\n");
        return false;
    }
    return all_good;
}

// The rules between the options, and their values read.
static int check(lookup_settings *s) {
    const lookup_settings &c = *s;
    if (c.point_count == 1)
        return usage_error(PROGRAM, "%s: a point is LAT LON, two numbers", c.point[0]);
    if (c.which && c.point_count != 0)
        return usage_error(PROGRAM, "--which looks nothing up: no point goes with it");
    if ((c.table_dir != nullptr) + (c.header_path != nullptr) + c.builtin > 1)
        return usage_error(PROGRAM, "--table, --header and --builtin: one table at a time");
    if (c.rates_dir != nullptr && (c.table_dir == nullptr || c.year_text == nullptr))
        return usage_error(PROGRAM, "--rates goes with --table DIR and --year Y");
    if (c.rates_dir == nullptr && c.table_date_text != nullptr)
        return usage_error(PROGRAM, "--table-date goes with --rates");
    if (c.rates_dir == nullptr && c.model_path != nullptr &&
        (c.table_dir != nullptr || c.header_path != nullptr || c.builtin))
        return usage_error(PROGRAM, "--model goes with --rates, or without a table for today's table");
    if (c.rates_dir == nullptr && c.year_text != nullptr && c.header_path == nullptr)
        return usage_error(PROGRAM, "--year goes with --rates or a --header with rates");
    if (c.quantity_text != nullptr && (c.table_dir == nullptr || c.rates_dir != nullptr))
        return usage_error(PROGRAM, "--quantity goes with --table DIR alone: the built-in table and "
                                    "the rates are declination's, and a header says what it holds");
    if ((c.uncertainty && (c.header_path == nullptr || c.year_text != nullptr)) ||
        ((c.measured_text[0] != nullptr) != (c.f_path != nullptr && c.i_path != nullptr)) ||
        ((c.f_path != nullptr || c.i_path != nullptr) && c.measured_text[0] == nullptr))
        return usage_error(PROGRAM, "--uncertainty goes with a --header at its own date; --check-field F I "
                                    "with --f-header FILE and --i-header FILE");
    if (c.measured_text[0] != nullptr && (!read_coordinate(c.measured_text[0], &s->measured_f) ||
                                          !read_coordinate(c.measured_text[1], &s->measured_i)))
        return usage_error(PROGRAM, "--check-field %s %s: expected F I, two decimal numbers",
                           c.measured_text[0], c.measured_text[1]);
    s->quantity = quantity_named("declination");
    if (!option_quantity(PROGRAM, "--quantity", c.quantity_text, &s->quantity) ||
        !option_year(PROGRAM, "--year", c.year_text, &s->year) ||
        !option_year(PROGRAM, "--table-date", c.table_date_text, &s->table_year))
        return STATUS_USAGE_ERROR;
    if (c.point_count == 2) {
        if (!read_coordinate(c.point[0], &s->latitude) || !read_coordinate(c.point[1], &s->longitude))
            return usage_error(PROGRAM, "%s %s: expected LAT LON, two decimal numbers", c.point[0],
                               c.point[1]);
        if (const char *problem = point_problem(s->latitude, s->longitude))
            return usage_error(PROGRAM, "%s %s: %s", c.point[0], c.point[1], problem);
    }
    return 0;
}

// The tables the answers come from, as the settings name them.
struct lookup_tables {
    table_text text, rate_text, zone_text;
    header_table header, f_header, i_header;
    field_model model;
    header_table zone_header;
    model_table today;  // the table made at start, without a table named
    decl_table rates, zone;
    const char *rates_dir;                  // where the rates come from, for --which
    char rates_label[HEADER_NAME_MAX + 24];  // the model, or the header's rate table
    char made[400];                         // what the table made at start is, for --which
};

// Today's table, made at start from the newest model or --model.
static int make_today_table(const lookup_settings &s, lookup_tables *t, answer_source *source) {
    char date[32], why[4400];
    double year;
    if (!today_date(date, sizeof date, &year, why, sizeof why))
        return data_error(PROGRAM, "%s", why);
    const char *model_path = s.model_path != nullptr ? s.model_path : default_model_path();
    bool outside = false;
    if (!make_model_table(model_path, date, &t->today, &outside, why, sizeof why))
        return data_error(PROGRAM, "today's table: %s; --builtin, --table or --header name another", why);
    const field_model &m = t->today.model;
    if (outside)
        std::fprintf(stderr, "%s: warning: today, %s, lies past %s's years (%.1f to %.1f)\n", PROGRAM, date,
                     m.name, m.valid_from, m.valid_until);
    std::snprintf(t->made, sizeof t->made, "table for today, %s, from %s: made at start as make_table --date %s "
                  "makes it (%s)", date, m.name, date, form_name(t->today.view.form));
    source->table = t->today.view;
    return 0;
}

// A table of H for the zone: the six files of a directory, or a header.
static bool read_zone_table(const char *path, lookup_tables *t, char *why, int why_size) {
    struct stat st;
    if (stat(path, &st) == 0 && S_ISDIR(st.st_mode))
        return read_quantity_table(path, DECL_QUANTITY_HORIZONTAL, &t->zone_text, &t->zone, why, why_size);
    if (!read_header_table(path, &t->zone_header, why, why_size))
        return false;
    if (t->zone_header.view.quantity != DECL_QUANTITY_HORIZONTAL)
        return std::snprintf(why, why_size, "%s: a table of %s, not of --quantity horizontal", path,
                             quantity_of(t->zone_header.view.quantity).name) < 0;
    t->zone = t->zone_header.view;
    return true;
}

static int load(const lookup_settings &s, lookup_tables *t, answer_source *source) {
    char why[4400];
    *source =
        answer_source{decl_builtin_table, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, 0.0f, 0.0f};
    t->rates_dir = s.rates_dir;
    if (s.rates_dir != nullptr) {
        // The model says the rates' validity and, unless told, the table's date.
        const char *model_path = s.model_path != nullptr ? s.model_path : default_model_path();
        if (!load_field_model(model_path, &t->model, why, sizeof why))
            return data_error(PROGRAM, "%s: %s", model_path, why);
        const field_model &m = t->model;
        double table_year = s.table_date_text != nullptr ? s.table_year : m.epoch;
        // The rates hold over the years of the model that answers for the
        // table's date: a file of many models has a slope for each.
        const field_block &block = m.block[field_block_for(m, table_year)];
        const bool year_held = s.year >= block.first_year && s.year < block.last_year;
        if (!year_held || !date_in_validity(m, table_year))
            return data_error(PROGRAM, "--%s %s: the rates hold only within %s's years (%.1f to %.1f)",
                              year_held ? "table-date" : "year", year_held ? s.table_date_text : s.year_text,
                              block.name, block.first_year, block.last_year);
        if (!read_rate_pair(s.table_dir, s.rates_dir, static_cast<float>(table_year),
                            static_cast<float>(block.first_year), static_cast<float>(block.last_year),
                            &t->text, &t->rate_text, &source->table, &t->rates, why, sizeof why))
            return data_error(PROGRAM, "%s", why);
        source->rates = &t->rates;
        source->year = static_cast<float>(s.year);
        std::snprintf(t->rates_label, sizeof t->rates_label, "%s", m.name);
    } else if (s.table_dir != nullptr) {
        if (!read_quantity_table(s.table_dir, s.quantity->quantity, &t->text, &source->table, why,
                                 sizeof why))
            return data_error(PROGRAM, "%s", why);
    } else if (s.header_path == nullptr && !s.builtin) {
        if (int status = make_today_table(s, t, source))
            return status;
    } else if (s.header_path != nullptr) {
        if (!read_header_table(s.header_path, &t->header, why, sizeof why))
            return data_error(PROGRAM, "%s", why);
        const header_table &h = t->header;
        source->table = h.view;
        if (s.year_text != nullptr && h.view.form == DECL_FORM_MODEL) {
            // The model form carries its own rates (secular variation), or
            // answers at its date alone.
            const bool rates = (h.view.packed.bytes[1] & 1) != 0;
            const bool held = rates ? s.year >= h.view.valid_from && s.year < h.view.valid_until
                                    : static_cast<float>(s.year) == h.view.date;
            if (!held)
                return data_error(PROGRAM, "--year %s: %s answers %s", s.year_text, s.header_path,
                                  rates ? "within its model's years alone"
                                        : "at its date alone (it has no secular variation)");
            source->rates = &source->table;
            source->year = static_cast<float>(s.year);
            t->rates_dir = s.header_path;
            std::snprintf(t->rates_label, sizeof t->rates_label, "%s's secular variation", h.name);
        } else if (s.year_text != nullptr) {
            // The header carries the rates' date and validity itself.
            if (!h.has_rates)
                return data_error(PROGRAM, "%s: no rate table (%s%s) to carry it to --year %s", s.header_path,
                                  h.name, RATES_SUFFIX, s.year_text);
            if (!(s.year >= h.rates.valid_from && s.year < h.rates.valid_until))
                return data_error(PROGRAM, "--year %s: the rates hold only from %g to %g", s.year_text,
                                  static_cast<double>(h.rates.valid_from),
                                  static_cast<double>(h.rates.valid_until));
            source->rates = &h.rates;
            source->year = static_cast<float>(s.year);
            t->rates_dir = s.header_path;
            std::snprintf(t->rates_label, sizeof t->rates_label, "%s%s", h.name, RATES_SUFFIX);
        }
    }
    if (s.zone_dir != nullptr) {
        if (!read_zone_table(s.zone_dir, t, why, sizeof why))
            return data_error(PROGRAM, "%s", why);
        source->zone = &t->zone;
    }
    if (s.uncertainty) {
        if (!t->header.has_bounds)
            return data_error(PROGRAM, "%s: no error bounds (%s%s; make_table --error-bounds)", s.header_path,
                              t->header.name, ERROR_SUFFIX);
        source->bounds = &t->header.error_bounds;
    }
    if (s.measured_text[0] != nullptr) {
        struct {
            const char *path;
            header_table *table;
            int quantity;
        } const field_headers[] = {{s.f_path, &t->f_header, DECL_QUANTITY_TOTAL},
                                   {s.i_path, &t->i_header, DECL_QUANTITY_INCLINATION}};
        for (const auto &h : field_headers) {
            if (!read_header_table(h.path, h.table, why, sizeof why))
                return data_error(PROGRAM, "%s", why);
            if (h.table->view.quantity != h.quantity || !h.table->has_bounds)
                return data_error(PROGRAM, "%s: not a table of --quantity %s with error bounds", h.path,
                                  quantity_of(h.quantity).name);
        }
        source->table_of_f = &t->f_header.view;
        source->table_of_i = &t->i_header.view;
        source->measured_f = static_cast<float>(s.measured_f);
        source->measured_i = static_cast<float>(s.measured_i);
    }
    return 0;
}

int main(int argc, char **argv) {
    guard_standard_streams();
    lookup_settings settings = {};
    if (int status = parse(argc, argv, &settings); status >= 0)
        return status;
    if (int status = check(&settings))
        return status;
    static lookup_tables tables;
    answer_source source;
    if (int status = load(settings, &tables, &source))
        return status;

    checked_output out = {stdout, 0};
    bool ok = true;
    if (settings.which)
        print_which(&out, settings, source, tables.header.name, tables.rates_dir, tables.rates_label,
                    tables.made);
    else if (settings.point_count == 2)
        print_answer(&out, source, settings.latitude, settings.longitude);
    else {
        // A person at a terminal who gave no point is told what is awaited.
        if (isatty(STDIN_FILENO))
            std::fprintf(stderr, "%s: no point given: reading \"LAT LON\" lines from standard input, "
                                 "to its end (Ctrl-D); --help for more\n", PROGRAM);
        ok = look_up_lines(&out, source);
    }
    return out_finish(&out, PROGRAM, "standard output") && ok ? 0 : 1;
}
