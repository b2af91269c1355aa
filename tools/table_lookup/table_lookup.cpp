// table_lookup: the declination at points, for scripts and people.
//
//   table_lookup [--table DIR | --header FILE] [LAT LON]
//   table_lookup [--table DIR | --header FILE] --which
//
// Answers from the table built into the tool, from the six files make_table
// wrote into DIR, or from a C header make_table wrote. With a point, prints
// its declination; without, reads "LAT LON" lines from standard input and
// writes "LAT LON DECLINATION" for each. A line that is not a point gets one
// message on standard error, and the status at the end is 1.
#include "header_table.h"
#include "table_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef TABLE_LOOKUP_VERSION
#define TABLE_LOOKUP_VERSION "0"
#endif

static const char USAGE[] =
    "usage: table_lookup [--table DIR | --header FILE] [LAT LON]\n"
    "       table_lookup [--table DIR | --header FILE] --which\n"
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
    "  --which         says which table, and looks nothing up\n";

// The longest input line taken; longer ones are bad lines.
constexpr int LINE_MAX_LENGTH = 200;

static int usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

// A coordinate: one decimal number and nothing else.
static bool read_coordinate(const char *text, double *value) {
    char *end;
    *value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(*value);
}

// A point, or the reason it is not one.
static const char *point_problem(double latitude, double longitude) {
    (void)longitude;  // any finite longitude wraps
    return latitude >= -90.0 && latitude <= 90.0 ? nullptr : "latitude outside -90..90";
}

static void print_which(const char *table_dir, const char *header_path, const table_view &table,
                        const char *header_name) {
    if (table_dir != nullptr)
        std::printf("table files in %s (%s)\n", table_dir, form_name(table.form));
    else if (header_path != nullptr)
        std::printf("header %s: %s (%s, date %g)\n", header_path, header_name, form_name(table.form),
                    static_cast<double>(table.date));
    else
        std::printf("built-in table (WMM2010 at 2012.5, %s)\n", form_name(table.form));
}

static float declination_at(const table_view &table, double latitude, double longitude) {
    return decl_lookup(&table, static_cast<float>(latitude), static_cast<float>(longitude));
}

// Standard input, line by line. True when every line was a point.
static bool look_up_lines(const table_view &table) {
    char line[LINE_MAX_LENGTH + 2];
    bool all_good = true;
    for (long number = 1; std::fgets(line, sizeof line, stdin) != nullptr; ++number) {
        size_t n = std::strlen(line);
        bool whole = n > 0 && line[n - 1] == '\n';
        if (!whole && !std::feof(stdin)) {
            std::fprintf(stderr, "table_lookup: line %ld: longer than %d characters\n", number,
                         LINE_MAX_LENGTH);
            all_good = false;
            int ch;
            while ((ch = std::getchar()) != EOF && ch != '\n') {
            }
            continue;
        }
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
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
        std::printf("%s %s %.6f\n", lat_text, lon_text, declination_at(table, lat, lon));
    }
    if (std::ferror(stdin)) {
        std::fprintf(stderr, "table_lookup: cannot read standard input\n");
        return false;
    }
    return all_good;
}

int main(int argc, char **argv) {
    const char *table_dir = nullptr, *header_path = nullptr;
    const char *point[2];
    int point_count = 0;
    bool which = false;
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        if (std::strcmp(a, "--help") == 0) {
            std::printf("%s%s", USAGE, HELP);
            return std::fflush(stdout) == 0 ? 0 : 1;
        } else if (std::strcmp(a, "--version") == 0) {
            std::printf("table_lookup %s\n", TABLE_LOOKUP_VERSION);
            return std::fflush(stdout) == 0 ? 0 : 1;
        } else if (std::strcmp(a, "--which") == 0) {
            which = true;
        } else if (std::strcmp(a, "--table") == 0 && i + 1 < argc && table_dir == nullptr &&
                   header_path == nullptr) {
            table_dir = argv[++i];
        } else if (std::strcmp(a, "--header") == 0 && i + 1 < argc && table_dir == nullptr &&
                   header_path == nullptr) {
            header_path = argv[++i];
        } else if (std::strncmp(a, "--", 2) == 0 || point_count == 2) {
            return usage();
        } else {
            point[point_count++] = a;
        }
    }
    if (point_count == 1 || (which && point_count != 0))
        return usage();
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
    static table_text text;
    static header_table header;
    table_view table = decl_builtin_table;
    if (table_dir != nullptr) {
        if (!read_table_text(table_dir, &text, why, sizeof why)) {
            std::fprintf(stderr, "table_lookup: %s\n", why);
            return 1;
        }
        table = view_of(text);
        if (int error = decl_check(&table)) {
            std::fprintf(stderr, "table_lookup: %s: %s\n", table_dir, table_error_text(error));
            return 1;
        }
    } else if (header_path != nullptr) {
        if (!read_header_table(header_path, &header, why, sizeof why)) {
            std::fprintf(stderr, "table_lookup: %s\n", why);
            return 1;
        }
        table = header.view;
    }

    bool ok = true;
    if (which)
        print_which(table_dir, header_path, table, header.name);
    else if (point_count == 2)
        std::printf("%.6f\n", declination_at(table, lat, lon));
    else
        ok = look_up_lines(table);
    return std::fflush(stdout) == 0 && ok ? 0 : 1;
}
