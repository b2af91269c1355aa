// device_data --today DIR --inclination DIR --horizontal DIR --today-model FILE
//             --today-date YEAR --model FILE --date YEAR --coarse-rates FILE --out FILE
//
// Writes the C++ source of what the on-target checks and benchmark compare
// against, all worked out on the host: the grids of the built-in table and
// of today's (--today, with its rates in DIR/rates), 256 points (edges,
// wraps and refused points first) with the lookups there in both tables,
// today's inclination, horizontal intensity and its zone, and today's
// lookup carried by its rates to a year, and the table of a header whose
// rates lie on a coarser grid (--coarse-rates) carried by them to the same
// year; decl_check's code and a node hash
// of each damaged table; the benchmark's 64 points with the model's
// declination there, and the model prepared at YEAR in single precision
// for the benchmark's evaluator.
//
// The packed form of both grids, made here by the same packer as
// make_table's, must give the same nodes and the same lookups as the
// compressed form: the target's packed tables are checked against the
// compressed form's figures.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "damaged_tables.h"
#include "field_model.h"
#include "header_table.h"
#include "lookup.h"
#include "quantity_table.h"
#include "sphere_points.h"
#include "table_packer.h"
#include "table_text.h"

static const int CHECK_POINTS = 256;
static const int BENCH_POINTS = 64;

static void print_float(FILE *out, float value) {
    if (std::isnan(value))
        std::fputs("NAN", out);
    else if (std::isinf(value))
        std::fputs(value > 0 ? "INFINITY" : "-INFINITY", out);
    else
        std::fprintf(out, "%.9ef", static_cast<double>(value));  // exact for a float
}

static void print_grid(FILE *out, const char *name, const decl_table &table) {
    std::fprintf(out, "extern const int16_t %s[DECL_GRID_ROWS][DECL_GRID_COLS] DEVICE_FLASH(%s) = {\n", name,
                 name);
    for (int r = 0; r < GRID_ROWS; ++r) {
        std::fputs("    {", out);
        for (int c = 0; c < GRID_COLS; ++c)
            std::fprintf(out, "%d%s", decl_node(&table, static_cast<int16_t>(r), static_cast<int16_t>(c)),
                         c + 1 < GRID_COLS ? "," : "},\n");
    }
    std::fputs("};\n\n", out);
}

// The points of the checks: the edges and the points the lookup refuses,
// then seeded points over the sphere.
static int check_points(float points[][2]) {
    static const float edges[][2] = {
        {90.0f, 0.0f},
        {-90.0f, 0.0f},
        {90.0f, 180.0f},
        {-90.0f, -180.0f},
        {0.0f, 180.0f},
        {0.0f, -180.0f},
        {45.5f, -122.7f},
        {-57.5f, 2.5f},
        {-87.5f, 5.0f},
        {-55.0f, -177.5f},
        {89.99999f, 179.99998f},
        {-89.99999f, -179.99998f},
        {10.0f, 200.0f},
        {10.0f, -185.0f},
        {0.0f, 540.0f},
        {-47.5f, -520.0f},
        {33.3f, 1e30f},
        {-1e-45f, 0.0f},
        {90.5f, 0.0f},
        {-95.0f, 10.0f},
        {INFINITY, 0.0f},
        {0.0f, -INFINITY},
        {NAN, 0.0f},
        {0.0f, NAN},
        {75.0f, 172.5f},
        {80.0f, -2.5f},
        {-60.0f, 60.0f},
        {-62.5f, 0.0f},
        {84.9f, 129.9f},  // near the pole: H some 90 nT
    };
    int n = 0;
    for (const auto &e : edges) {
        points[n][0] = e[0];
        points[n][1] = e[1];
        ++n;
    }
    // The floats either side of grid lines, where a rounding decides the
    // cell: in the cell below or beyond, a lookup gives the same value.
    static const float lines[][2] = {{-75.0f, -175.0f}, {-5.0f, -5.0f}, {0.0f, 0.0f}, {80.0f, 95.0f}};
    for (const auto &l : lines)
        for (int side = -1; side <= 1; side += 2) {
            points[n][0] = std::nextafter(l[0], side * INFINITY);
            points[n][1] = std::nextafter(l[1], -side * INFINITY);
            ++n;
        }
    uint64_t state = SPHERE_POINTS_SEED;
    for (; n < CHECK_POINTS; ++n) {
        double lat, lon;
        next_sphere_point(&state, &lat, &lon);
        points[n][0] = static_cast<float>(lat);
        points[n][1] = static_cast<float>(lon);
    }
    return n;
}

static bool fail(const char *what, const char *why) {
    std::fprintf(stderr, "device_data: %s: %s\n", what, why);
    return false;
}

// A table's nodes as a grid.
static void grid_of(const decl_table &table, node_grid *grid) {
    for (int r = 0; r < GRID_ROWS; ++r)
        for (int c = 0; c < GRID_COLS; ++c)
            grid->value[r][c] = decl_node(&table, static_cast<int16_t>(r), static_cast<int16_t>(c));
}

static bool same_nodes(const decl_table &table, const node_grid &grid) {
    for (int r = 0; r < GRID_ROWS; ++r)
        for (int c = 0; c < GRID_COLS; ++c)
            if (decl_node(&table, static_cast<int16_t>(r), static_cast<int16_t>(c)) != grid.value[r][c])
                return false;
    return true;
}

// The packed form of a table's grid, which must give the same nodes and
// the same lookups at the points.
static bool packed_agrees(const char *what, const decl_table &table, packed_table *packed,
                          const float (*points)[2], int count) {
    static node_grid grid;
    grid_of(table, &grid);
    if (!pack_grid(grid, packed))
        return fail(what, "cannot be packed");
    decl_table view = view_of(*packed, table.date);
    if (int error = decl_check(&view))
        return fail(what, table_error_text(error));
    if (!same_nodes(view, grid))
        return fail(what, "a packed node differs");
    for (int i = 0; i < count; ++i) {
        float a = decl_lookup(&table, points[i][0], points[i][1]);
        float b = decl_lookup(&view, points[i][0], points[i][1]);
        if (!(a == b || (std::isnan(a) && std::isnan(b))))
            return fail(what, "a packed lookup differs");
    }
    return true;
}

// A packed table as C: its three arrays and its struct, of the quantity,
// date and validity of table.
static void print_packed(FILE *out, const char *name, const packed_table &packed, const decl_table &table) {
    std::fprintf(out, "static const uint16_t %s_row_offsets[] DEVICE_FLASH(%s) = {", name, name);
    for (int r = 0; r <= GRID_ROWS; ++r)
        std::fprintf(out, "%s%u", r ? "," : "", packed.row_offsets[r]);
    std::fprintf(out, "};\nstatic const uint8_t %s_section_offsets[] DEVICE_FLASH(%s) = {", name, name);
    for (int r = 0; r < GRID_ROWS; ++r)
        for (int k = 0; k < DECL_PACKED_SECTIONS - 1; ++k)
            std::fprintf(out, "%s%u", r + k ? "," : "",
                         packed.section_offsets[r * (DECL_PACKED_SECTIONS - 1) + k]);
    std::fprintf(out, "};\nstatic const uint8_t %s_bytes[] DEVICE_FLASH(%s) = {", name, name);
    for (int i = 0; i < packed.byte_count; ++i)
        std::fprintf(out, "%s%s%u", i ? "," : "", i % 32 == 0 ? "\n    " : "", packed.bytes[i]);
    std::fprintf(out, "};\nextern const decl_table %s DEVICE_FLASH(%s) = {%d, %d, ", name, name,
                 DECL_FORM_PACKED, table.quantity);
    const float values[] = {table.scale, table.date, table.valid_from, table.valid_until};
    for (float v : values) {
        print_float(out, v);
        std::fputs(", ", out);
    }
    std::fprintf(
        out, "{}, {%s_row_offsets, %s_section_offsets, %s_bytes, %d, %d}, {}, {}, &decl_packed_code};\n\n",
        name, name, name, GRID_ROWS, packed.byte_count);
}

// A rate table in the packed form, which must give the same nodes and
// carry the table to the same values at the points and years.
static bool packed_rates_agree(const char *what, const decl_table &table, const decl_table &rates,
                               packed_table *packed, const float (*points)[2], int count) {
    static node_grid grid;
    grid_of(rates, &grid);
    if (!pack_values(grid, false, packed))
        return fail(what, "cannot be packed");
    decl_table view = view_of(*packed, rates.date);
    view.quantity = rates.quantity;
    view.valid_from = rates.valid_from;
    view.valid_until = rates.valid_until;
    if (int error = decl_check(&view))
        return fail(what, table_error_text(error));
    if (!same_nodes(view, grid))
        return fail(what, "a packed rate differs");
    for (int i = 0; i < count; ++i) {
        float year = rates.valid_from + 0.25f * static_cast<float>(i % 20);
        float a = decl_lookup_at(&table, &rates, points[i][0], points[i][1], year);
        float b = decl_lookup_at(&table, &view, points[i][0], points[i][1], year);
        if (!(a == b || (std::isnan(a) && std::isnan(b))))
            return fail(what, "a lookup with packed rates differs");
    }
    return true;
}

// The year of check point i: within the rates' validity and a little
// beyond both ends, its first and last days included.
static float check_year(int i, const decl_table &rates) {
    if (i == 0)
        return rates.valid_from;
    if (i == 1)
        return rates.valid_until;  // outside: the validity ends before it
    if (i == 2)
        return rates.valid_until - 0.01f;
    return static_cast<float>(rates.valid_from - 0.1 + 0.1 * (i % 53));
}

int main(int argc, char **argv) {
    const char *today_dir = nullptr, *inclination_dir = nullptr, *horizontal_dir = nullptr,
               *today_model_path = nullptr, *model_path = nullptr, *out_path = nullptr,
               *builtin_rates_dir = nullptr, *coarse_path = nullptr;
    double date = 0, today_date = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--today") == 0)
            today_dir = argv[i + 1];
        else if (std::strcmp(argv[i], "--inclination") == 0)
            inclination_dir = argv[i + 1];
        else if (std::strcmp(argv[i], "--builtin-rates") == 0)
            builtin_rates_dir = argv[i + 1];
        else if (std::strcmp(argv[i], "--horizontal") == 0)
            horizontal_dir = argv[i + 1];
        else if (std::strcmp(argv[i], "--today-model") == 0)
            today_model_path = argv[i + 1];
        else if (std::strcmp(argv[i], "--today-date") == 0)
            today_date = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--model") == 0)
            model_path = argv[i + 1];
        else if (std::strcmp(argv[i], "--date") == 0)
            date = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--out") == 0)
            out_path = argv[i + 1];
        else if (std::strcmp(argv[i], "--coarse-rates") == 0)
            coarse_path = argv[i + 1];
    }
    if (today_dir == nullptr || inclination_dir == nullptr || horizontal_dir == nullptr ||
        today_model_path == nullptr || model_path == nullptr || out_path == nullptr || date == 0 ||
        builtin_rates_dir == nullptr || today_date == 0 || coarse_path == nullptr) {
        std::fputs("usage: device_data --today DIR --inclination DIR --horizontal DIR --today-model FILE\n"
                   "                   --today-date YEAR --model FILE --date YEAR --builtin-rates DIR\n"
                   "                   --coarse-rates FILE --out FILE\n",
                   stderr);
        return 2;
    }
    char why[4400];
    static table_text today_text, rate_text, inclination_text, horizontal_text;
    static node_grid today_grid;
    static field_model today_model;
    char rates_dir[4096];
    std::snprintf(rates_dir, sizeof rates_dir, "%s/rates", today_dir);
    decl_table inclination, horizontal;
    if (!read_table_and_rates(today_dir, rates_dir, &today_text, &rate_text, why, sizeof why) ||
        !read_full_grid_text(today_dir, &today_grid, why, sizeof why) ||
        !read_quantity_table(inclination_dir, DECL_QUANTITY_INCLINATION, &inclination_text, &inclination, why,
                             sizeof why) ||
        !read_quantity_table(horizontal_dir, DECL_QUANTITY_HORIZONTAL, &horizontal_text, &horizontal, why,
                             sizeof why) ||
        !load_field_model(today_model_path, &today_model, why, sizeof why)) {
        std::fprintf(stderr, "device_data: %s\n", why);
        return 1;
    }
    // The rates as table_accuracy takes them: the table's date, the model's validity.
    decl_table today = view_of(today_text);
    decl_table rates = view_of(rate_text);
    today.date = rates.date = static_cast<float>(today_date);
    rates.quantity = DECL_QUANTITY_DECLINATION_RATE;
    rates.valid_from = static_cast<float>(today_model.epoch);
    rates.valid_until = static_cast<float>(today_model.valid_until);
    if (int error = decl_check_rates(&today, &rates)) {
        std::fprintf(stderr, "device_data: %s: %s\n", today_dir, table_error_text(error));
        return 1;
    }
    for (int r = 0; r < GRID_ROWS; ++r)
        for (int c = 0; c < GRID_COLS; ++c)
            if (decl_node(&today, static_cast<int16_t>(r), static_cast<int16_t>(c)) !=
                today_grid.value[r][c]) {
                std::fprintf(stderr, "device_data: %s: node %d,%d differs from wmm_ss.txt\n", today_dir, r,
                             c);
                return 1;
            }
    static field_model model;
    static field_at_date field;
    if (!load_field_model(model_path, &model, why, sizeof why)) {
        std::fprintf(stderr, "device_data: %s\n", why);
        return 1;
    }
    prepare_field(model, date, &field);
    static table_text builtin_rate_text;
    if (!read_table_text(builtin_rates_dir, &builtin_rate_text, why, sizeof why)) {
        std::fprintf(stderr, "device_data: %s\n", why);
        return 1;
    }
    decl_table builtin_rates = view_of(builtin_rate_text);
    builtin_rates.quantity = DECL_QUANTITY_DECLINATION_RATE;
    builtin_rates.date = decl_builtin_table.date;
    builtin_rates.valid_from = static_cast<float>(model.epoch);
    builtin_rates.valid_until = static_cast<float>(model.valid_until);
    if (int error = decl_check_rates(&decl_builtin_table, &builtin_rates)) {
        std::fprintf(stderr, "device_data: %s: %s\n", builtin_rates_dir, table_error_text(error));
        return 1;
    }

    static header_table coarse;
    if (!read_header_table(coarse_path, &coarse, why, sizeof why) || !coarse.has_rates) {
        std::fprintf(stderr, "device_data: %s\n", coarse.has_rates ? why : "--coarse-rates: no rate table");
        return 1;
    }

    static float points[CHECK_POINTS][2];
    check_points(points);
    static packed_table builtin_packed, today_packed;
    if (!packed_agrees("the built-in table", decl_builtin_table, &builtin_packed, points, CHECK_POINTS) ||
        !packed_agrees(today_dir, today, &today_packed, points, CHECK_POINTS))
        return 1;
    static packed_table builtin_rates_packed, today_rates_packed;
    if (!packed_rates_agree(builtin_rates_dir, decl_builtin_table, builtin_rates, &builtin_rates_packed,
                            points, CHECK_POINTS) ||
        !packed_rates_agree(rates_dir, today, rates, &today_rates_packed, points, CHECK_POINTS))
        return 1;

    FILE *out = std::fopen(out_path, "w");
    if (out == nullptr) {
        std::fprintf(stderr, "device_data: %s: cannot write\n", out_path);
        return 1;
    }
    std::fputs("// Made by device_data on the host at build time; do not edit.\n"
               "#include <math.h>\n\n#include \"device_data.h\"\n\n",
               out);
    print_grid(out, "builtin_grid", decl_builtin_table);
    print_grid(out, "today_grid", today);
    print_packed(out, "builtin_rates_packed", builtin_rates_packed, builtin_rates);
    print_packed(out, "today_rates_packed", today_rates_packed, rates);

    std::fputs(
        "extern const float check_points[CHECK_POINTS][CHECK_COLUMNS] DEVICE_FLASH(check_points) = {\n", out);
    for (int i = 0; i < CHECK_POINTS; ++i) {
        float lat = points[i][0], lon = points[i][1], year = check_year(i, rates);
        float columns[] = {lat,
                           lon,
                           decl_lookup(&decl_builtin_table, lat, lon),
                           decl_lookup(&today, lat, lon),
                           decl_value(&inclination, lat, lon),
                           decl_value(&horizontal, lat, lon),
                           static_cast<float>(decl_zone(&horizontal, lat, lon)),
                           year,
                           decl_lookup_at(&today, &rates, lat, lon, year)};
        std::fputs("    {", out);
        for (size_t k = 0; k < sizeof columns / sizeof columns[0]; ++k) {
            print_float(out, columns[k]);
            std::fputs(k + 1 < sizeof columns / sizeof columns[0] ? ", " : "},\n", out);
        }
    }
    std::fputs("};\n\n", out);

    std::fputs("extern const float coarse_at[CHECK_POINTS] DEVICE_FLASH(coarse_at) = {\n", out);
    for (int i = 0; i < CHECK_POINTS; ++i) {
        std::fputs("    ", out);
        print_float(out, decl_lookup_at(&coarse.view, &coarse.rates, points[i][0], points[i][1],
                                        check_year(i, rates)));
        std::fputs(",\n", out);
    }
    std::fputs("};\n\n", out);

    std::fputs("extern const int16_t damaged_expected[DAMAGED_TABLE_COUNT + DAMAGED_PACKED_COUNT][2] "
               "DEVICE_FLASH(damaged) = {\n",
               out);
    for (int i = 0; i < DAMAGED_TABLES; ++i)
        std::fprintf(out, "    {%d, %d},\n", decl_check(&damaged_tables[i]),
                     static_cast<int16_t>(node_hash(&damaged_tables[i])));
    const uint16_t *packed_row_offsets = builtin_packed.row_offsets;
    const uint8_t *packed_section_offsets = builtin_packed.section_offsets;
    const uint8_t *packed_bytes = builtin_packed.bytes;
    const decl_table damaged_packed[] = {
        DAMAGED_PACKED_TABLES(packed, static_cast<int16_t>(builtin_packed.byte_count))};
    static_assert(sizeof damaged_packed / sizeof damaged_packed[0] == DAMAGED_PACKED_TABLES_COUNT, "counted");
    for (const decl_table &table : damaged_packed)
        std::fprintf(out, "    {%d, %d},\n", decl_check(&table), static_cast<int16_t>(node_hash(&table)));
    std::fputs("};\n\n", out);

    std::fputs("extern const float bench_points[BENCH_POINTS][3] DEVICE_FLASH(bench_points) = {\n", out);
    uint64_t state = SPHERE_POINTS_SEED;
    for (int i = 0; i < BENCH_POINTS; ++i) {
        double lat, lon;
        next_sphere_point(&state, &lat, &lon);
        float flat = static_cast<float>(lat), flon = static_cast<float>(lon);
        std::fputs("    {", out);
        print_float(out, flat);
        std::fputs(", ", out);
        print_float(out, flon);
        std::fputs(", ", out);
        print_float(out, static_cast<float>(evaluate_geodetic(field, flat, flon, TABLE_HEIGHT_KM).d));
        std::fputs("},\n", out);
    }
    std::fputs("};\n\n", out);

    // The model at the date, by degree n and order m at n (n + 1) / 2 + m,
    // up to the firmware's degree 12 (MODEL_TERMS, 91 terms): the models
    // the benchmark evaluates go no higher.
    const int device_degree = 12;
    if (field.degree > device_degree) {
        std::fprintf(stderr, "device_data: a model of degree %d; the firmware evaluates up to %d\n",
                     field.degree, device_degree);
        std::fclose(out);
        return 1;
    }
    const char *names[3] = {"model_g", "model_h", "model_k"};
    for (int a = 0; a < 3; ++a) {
        std::fprintf(out, "extern const float %s[MODEL_TERMS] DEVICE_FLASH(%s) = {\n", names[a], names[a]);
        for (int n = 0; n <= device_degree; ++n) {
            std::fputs("   ", out);
            for (int m = 0; m <= n; ++m) {
                double v = a == 0 ? field.g[n][m] : a == 1 ? field.h[n][m] : field.k[n][m];
                std::fputc(' ', out);
                print_float(out, static_cast<float>(v));
                std::fputc(',', out);
            }
            std::fputc('\n', out);
        }
        std::fputs("};\n\n", out);
    }
    std::fprintf(out, "extern const int16_t model_degree DEVICE_FLASH(model_degree) = %d;\n", field.degree);
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "device_data: %s: cannot write\n", out_path);
        return 1;
    }
    return 0;
}
