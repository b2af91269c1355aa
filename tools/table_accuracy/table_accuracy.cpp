// table_accuracy: how far a table's lookup lies from the full field model.
//
//   table_accuracy [--points N] [--model FILE] [--date YEAR] [--table DIR] [--svg FILE]
//
// Compares the bilinear lookup with the model at N points spread uniformly
// over the sphere from a fixed seed, and prints the absolute error by
// latitude band, ending with one summary line for |latitude| <= 60. The
// table is the one built into the tool unless --table names a directory of
// table files; the model is the 2010 one at 2012.5 unless told otherwise.
// --svg also draws the table and its error as a world map.
#include "accuracy_map.h"
#include "accuracy_sample.h"
#include "atomic_file.h"
#include "error_figures.h"
#include "model_at_date.h"
#include "table_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef DEFAULT_MODEL_PATH
#define DEFAULT_MODEL_PATH "data/WMM2010.COF"
#endif

static const char USAGE[] = "usage: table_accuracy [--points N] [--model FILE] [--date YEAR] "
                            "[--table DIR] [--svg FILE]\n";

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

int main(int argc, char **argv) {
    const char *model_path = DEFAULT_MODEL_PATH, *date_text = "2012.5";
    const char *table_dir = nullptr, *svg_path = nullptr;
    long points = DEFAULT_ACCURACY_POINTS;
    for (int i = 1; i < argc; i += 2) {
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
        } else {
            return usage();
        }
    }
    static field_model model;
    static field_at_date field;
    if (int status = prepare_model_at_date("table_accuracy", model_path, date_text, &model, &field))
        return status == 2 ? usage() : status;

    char why[4400];
    static table_text text;
    table_view table = decl_builtin_table;
    if (table_dir != nullptr) {
        if (!read_table_text(table_dir, &text, why, sizeof why)) {
            std::fprintf(stderr, "table_accuracy: %s\n", why);
            return 1;
        }
        table = view_of(text);
        if (int error = decl_check(&table)) {
            std::fprintf(stderr, "table_accuracy: %s: %s\n", table_dir, table_error_text(error));
            return 1;
        }
    }

    // Opened before the work so that a map that cannot be written costs nothing.
    atomic_file map;
    if (svg_path != nullptr && !atomic_file_open(&map, svg_path)) {
        std::fprintf(stderr, "table_accuracy: %s: cannot write: %s\n", svg_path, std::strerror(errno));
        return 1;
    }

    error_figures figures[LATITUDE_BANDS];
    measure_accuracy(table, field, points, figures);

    const char *table_name = table_dir != nullptr ? table_dir : "built-in";
    std::printf("table %s against %s at %s, %ld points, absolute error in degrees\n\n", table_name,
                model.name, date_text, points);
    std::printf("%-10s %8s %8s %8s %8s %8s\n", "|latitude|", "count", "median", "p95", "p99", "max");
    char m[32], p95[32], p99[32], max[32];
    for (int b = 0; b < LATITUDE_BANDS; ++b) {
        const error_figures &f = figures[b];
        std::printf("%-10s %8ld %8s %8s %8s %8s\n", LATITUDE_BAND_NAMES[b], f.count,
                    figure(m, sizeof m, f.median), figure(p95, sizeof p95, f.p95),
                    figure(p99, sizeof p99, f.p99), figure(max, sizeof max, f.max));
    }
    const error_figures &f = figures[0];
    char summary[256];
    std::snprintf(summary, sizeof summary, "accuracy |lat|<=60: n=%ld median=%s p95=%s p99=%s max=%s",
                  f.count, figure(m, sizeof m, f.median), figure(p95, sizeof p95, f.p95),
                  figure(p99, sizeof p99, f.p99), figure(max, sizeof max, f.max));
    std::printf("\n%s\n", summary);

    if (svg_path != nullptr) {
        char title[4400];
        std::snprintf(title, sizeof title, "Table %s against %s at %s", table_name, model.name,
                      date_text);
        write_accuracy_map(map.stream, table, field, title, summary);
        if (!atomic_file_close(&map) || !atomic_file_commit(&map)) {
            std::fprintf(stderr, "table_accuracy: %s: cannot write: %s\n", svg_path,
                         std::strerror(errno));
            atomic_file_discard(&map);
            return 1;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
