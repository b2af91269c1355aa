// bounds_data: what the error bounds' on-target checks expect, worked out
// on the host from the same headers the firmware compiles in.
//
//   bounds_data --headers DIR --model FILE --date YEAR --out FILE
//
// DIR holds bounds_declination.h, bounds_inclination.h,
// bounds_horizontal.h and bounds_total.h (make_table --error-bounds).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "bounds_data.h"
#include "header_table.h"
#include "lookup_error.h"
#include "model_at_date.h"
#include "sphere_points.h"

// Ten significant digits, one more than a float needs to be read back unchanged. A NaN is written
// as the macro NAN, for which the generated source includes math.h.
static void print_float(FILE *out, float value) {
    if (std::isnan(value))
        std::fputs("NAN", out);
    else
        std::fprintf(out, "%.9ef", static_cast<double>(value));
}

int main(int argc, char **argv) {
    const char *dir = nullptr, *model_path = nullptr, *date = nullptr, *out_path = nullptr;
    // Options come in pairs of name and value. An unknown name ends the parsing, so whatever
    // follows it stays unset, and a missing one of the four then leads to the usage text and
    // status 2.
    for (int i = 1; i + 1 < argc; i += 2) {
        const char **value = std::strcmp(argv[i], "--headers") == 0 ? &dir
                             : std::strcmp(argv[i], "--model") == 0 ? &model_path
                             : std::strcmp(argv[i], "--date") == 0  ? &date
                             : std::strcmp(argv[i], "--out") == 0   ? &out_path
                                                                    : nullptr;
        if (value == nullptr)
            break;
        *value = argv[i + 1];
    }
    if (dir == nullptr || model_path == nullptr || date == nullptr || out_path == nullptr) {
        std::fputs("usage: bounds_data --headers DIR --model FILE --date YEAR --out FILE\n", stderr);
        return 2;
    }
    static header_table d, i, h, f;
    struct {
        const char *name;
        header_table *table;
    } const headers[] = {{"declination", &d}, {"inclination", &i}, {"horizontal", &h}, {"total", &f}};
    char why[512];
    for (const auto &t : headers) {
        std::string path = std::string(dir) + "/bounds_" + t.name + ".h";
        // A header that reads well but carries no error bounds is refused too, since the
        // declination's bounds feed the uncertainty below.
        if (!read_header_table(path.c_str(), t.table, why, sizeof why) || !t.table->has_bounds) {
            std::fprintf(stderr, "bounds_data: %s: %s\n", path.c_str(), why);
            return 1;
        }
    }
    static field_model model;
    static field_at_date field;
    if (int status = prepare_model_at_date("bounds_data", model_path, date, &model, &field))
        return status;

    // Opened only once the tables and the model are ready, so a bad input leaves an earlier output
    // file as it was.
    FILE *out = std::fopen(out_path, "w");
    if (out == nullptr) {
        std::fprintf(stderr, "bounds_data: %s: cannot write\n", out_path);
        return 1;
    }
    // The grid's corners and edges, a magnetic pole, a point refused; then
    // points spread over the sphere.
    static const float edges[][2] = {{-90, -180}, {90, 180},  {0, 0},    {-80, -180}, {89.99f, 179.99f},
                                     {45, -122},  {-64, 136}, {86, 150}, {91, 0},     {-0.0f, 540}};
    const int edge_count = static_cast<int>(sizeof edges / sizeof edges[0]);
    // A fixed start, handed on from call to call, so that each run asks for the same sequence of
    // points.
    uint64_t state = 26;
    std::fputs("// Written by bounds_data.\n#include <math.h>\n\n#include \"bounds_data.h\"\n\n"
               "extern const float bounds_points[BOUNDS_POINTS][BOUNDS_COLUMNS] DECL_FLASH = {\n",
               out);
    for (int n = 0; n < BOUNDS_POINTS; ++n) {
        float lat, lon;
        // The ten edges take the first rows, and the sphere points fill the rest up to
        // BOUNDS_POINTS.
        if (n < edge_count) {
            lat = edges[n][0];
            lon = edges[n][1];
        } else {
            double la, lo;
            next_sphere_point(&state, &la, &lo);
            // Rounded to float before any use: the lookups, the model and the printed row then all
            // have the very point the target will read.
            lat = static_cast<float>(la);
            lon = static_cast<float>(lo);
        }
        float alone, with_h;
        // The same point twice, first without a horizontal intensity table and then with one, so
        // that both ways of calling are covered.
        int alone_status = decl_try_uncertainty(&d.view, &d.error_bounds, nullptr, lat, lon, &alone);
        int with_h_status = decl_try_uncertainty(&d.view, &d.error_bounds, &h.view, lat, lon, &with_h);
        // The model's own strength and inclination stand in for a measurement in the field checks.
        field_elements e = evaluate_geodetic(field, lat, lon, ACCURACY_HEIGHT_KM);
        float mf = static_cast<float>(e.f), mi = static_cast<float>(e.i);
        // The order here is the column order the reader of bounds_points must follow, and statuses
        // become floats to fit the one array. The last three columns check the model's field as it
        // is, then with its strength cut by 15 percent (50000 becomes 42500), then with its
        // inclination 5 higher.
        float row[BOUNDS_COLUMNS] = {
            lat,
            lon,
            float(alone_status),
            alone,
            float(with_h_status),
            with_h,
            mf,
            mi,
            float(decl_field_check(&f.view, &i.view, lat, lon, mf, mi)),
            float(decl_field_check(&f.view, &i.view, lat, lon, mf * 0.85f, mi)),
            float(decl_field_check(&f.view, &i.view, lat, lon, mf, mi + 5.0f)),
        };
        std::fputs("    {", out);
        for (int k = 0; k < BOUNDS_COLUMNS; ++k) {
            print_float(out, row[k]);
            std::fputs(k + 1 < BOUNDS_COLUMNS ? ", " : "},\n", out);
        }
    }
    std::fputs("};\n", out);
    // Closing flushes what is still buffered, so a write that fails this late still gives status
    // 1.
    return std::fclose(out) == 0 ? 0 : 1;
}
