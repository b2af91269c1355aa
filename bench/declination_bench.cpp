// How cheap is a lookup? The compressed table against a plain grid of the
// same nodes and against the full field model, at the same points.
#include "build_lookup_table.h"
#include "builtin_table.h"
#include "calculator_files.h"
#include "calculator_format.h"
#include "field_model.h"
#include "lookup.h"
#include "sphere_points.h"

#include <cmath>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr int POINT_COUNT = 4096;  // a power of two: the index wraps with a mask

struct sphere_point {
    float latitude, longitude;
};

// The constructor fills the array from a fixed seed, so the benchmarks that read points visit the
// same places in the same order on each run. It runs during static initialization, before main,
// and so outside any timed loop.
struct point_set {
    sphere_point p[POINT_COUNT];
    point_set() {
        uint64_t seed = SPHERE_POINTS_SEED;
        for (sphere_point &q : p) {
            double latitude, longitude;
            next_sphere_point(&seed, &latitude, &longitude);
            q = {static_cast<float>(latitude), static_cast<float>(longitude)};
        }
    }
};
const point_set points;

// The uncompressed baseline: every node decoded once, then the same steps
// of the lookup on plain 16-bit values.
struct plain_grid {
    int16_t node[GRID_ROWS][GRID_COLS];
    plain_grid() {
        for (int r = 0; r < GRID_ROWS; ++r)
            for (int c = 0; c < GRID_COLS; ++c)
                node[r][c] = static_cast<int16_t>(grid_node_declination(r, c));
    }
};

// Brings a difference of two angles into -180..180 by at most one turn, which is enough for |d| up
// to 540. From a node of 179 to one of -179 the difference is -358 and becomes 2, so interpolation
// crosses 180 instead of sweeping back through 0.
double short_way(double d) {
    return d > 180 ? d - 360 : d < -180 ? d + 360 : d;
}

// Floor, not truncation, so that negative coordinates go to the south or west corner: with a step
// of 5, -12.3 gives -2.46, then -3, then -15. The quotient is narrowed to float before the floor,
// so a coordinate a hair below a multiple of the step can land on that multiple.
int cell_corner(double degrees) {
    float quotient = static_cast<float>(degrees / GRID_STEP);
    return static_cast<int>(std::floor(quotient) * static_cast<double>(GRID_STEP));
}

// The points all lie within -90..90 and -180..180: the lookup's domain
// checks cost the plain grid nothing here, and the core's only a compare.
float plain_lookup(const plain_grid &grid, float latitude, float longitude) {
    double lat = latitude;
    double lon = longitude;
    int lat0 = cell_corner(lat), lon0 = cell_corner(lon);
    int row = (lat0 + 90) / GRID_STEP, column = (lon0 + 180) / GRID_STEP;
    // On the last row or column there is no further node, so the node stands in for its own
    // neighbour and its difference is 0.
    int row1 = row < GRID_ROWS - 1 ? row + 1 : row;
    int column1 = column < GRID_COLS - 1 ? column + 1 : column;
    // The corners run round the cell: a southwest, b southeast, c northeast, d northwest. That is
    // why the north edge below starts from d and adds c - d.
    int a = grid.node[row][column], b = grid.node[row][column1];
    int c = grid.node[row1][column1], d = grid.node[row1][column];
    double t = (lon - lon0) / GRID_STEP;
    float south = static_cast<float>(a + t * short_way(b - a));
    float north = static_cast<float>(d + t * short_way(c - d));
    double s = (lat - lat0) / GRID_STEP;
    // An edge value may have passed a half turn: 179 + 0.75 * 2 is 180.5. The inner call takes the
    // short way between the edges, the outer one brings the result back to -179.5.
    return static_cast<float>(short_way(south + s * short_way(static_cast<double>(north) - south)));
}

void BM_LookupDeclination(benchmark::State &state) {
    unsigned i = 0;
    for (auto _ : state) {
        const sphere_point &q = points.p[i++ & (POINT_COUNT - 1)];
        benchmark::DoNotOptimize(lookup_declination(q.latitude, q.longitude));
    }
}
BENCHMARK(BM_LookupDeclination);

void BM_LookupPlainGrid(benchmark::State &state) {
    // Static, so the grid is decoded once, ahead of the timed loop, and kept when the library
    // calls this function again with another iteration count.
    static const plain_grid grid;
    unsigned i = 0;
    for (auto _ : state) {
        const sphere_point &q = points.p[i++ & (POINT_COUNT - 1)];
        benchmark::DoNotOptimize(plain_lookup(grid, q.latitude, q.longitude));
    }
}
BENCHMARK(BM_LookupPlainGrid);

void BM_FieldModel(benchmark::State &state) {
    static field_model model;
    static field_at_date field;
    char why[300];
    // Loading and preparing come before the loop, so only the evaluation is timed. After
    // SkipWithError the function must return without entering the loop.
    if (!load_field_model(MODEL_FILE, &model, why, sizeof why)) {
        state.SkipWithError(why);
        return;
    }
    prepare_field(model, BUILTIN_DATE, &field);
    unsigned i = 0;
    for (auto _ : state) {
        const sphere_point &q = points.p[i++ & (POINT_COUNT - 1)];
        benchmark::DoNotOptimize(evaluate_geodetic(field, q.latitude, q.longitude, TABLE_HEIGHT_KM).d);
    }
}
BENCHMARK(BM_FieldModel);

void BM_GridNodeDeclination(benchmark::State &state) {
    // Indices are drawn ahead of the loop to keep the generator out of the timing. Rows are
    // equally likely here, whereas points uniform on the sphere thin out towards the poles.
    static int16_t nodes[POINT_COUNT][2];
    uint64_t seed = SPHERE_POINTS_SEED;
    for (auto &n : nodes) {
        n[0] = static_cast<int16_t>(splitmix64_next(&seed) % GRID_ROWS);
        n[1] = static_cast<int16_t>(splitmix64_next(&seed) % GRID_COLS);
    }
    unsigned i = 0;
    for (auto _ : state) {
        const int16_t *n = nodes[i++ & (POINT_COUNT - 1)];
        benchmark::DoNotOptimize(grid_node_declination(n[0], n[1]));
    }
}
BENCHMARK(BM_GridNodeDeclination);

// A calculator output for the whole grid, written once.
bool write_calculator_output(const char *path) {
    static field_model model;
    static calculator_model field;
    char why[300];
    if (!load_field_model(MODEL_FILE, &model, why, sizeof why))
        return false;
    prepare_calculator_model(model, BUILTIN_DATE, &field);
    FILE *out = std::fopen(path, "w");
    if (out == nullptr)
        return false;
    std::fprintf(out, "%s\n", CALCULATOR_HEADER);
    char input[64], output[CALCULATOR_LINE_MAX + 2];
    for (int r = 0; r < GRID_ROWS; ++r)
        for (int c = 0; c < GRID_COLS; ++c) {
            calculator_point point;
            int n = format_input_line(input, sizeof input, CALCULATOR_INPUT_DATE,
                                      static_cast<short>(row_latitude(r)),
                                      static_cast<short>(column_longitude(c)));
            // Each point is evaluated as parsed back from its own input text, so the result
            // belongs to the coordinates as written. The comma expression closes the file before
            // returning false.
            if (!parse_input_line(input, n, &point, why, sizeof why))
                return std::fclose(out), false;
            format_output_line(output, sizeof output, point, evaluate_calculator_point(field, point));
            std::fprintf(out, "%s\n", output);
        }
    // Buffered output may fail only when flushed, so the result of fclose decides success.
    return std::fclose(out) == 0;
}

void BM_BuildLookupTable(benchmark::State &state) {
    char dir[] = "/tmp/declination-bench-XXXXXX";
    char cwd[4096];
    // The order matters: mkdtemp fills in the name in place, and the old directory is saved before
    // chdir leaves it. The model is loaded after the chdir, so a relative MODEL_FILE would be
    // resolved against the temporary directory.
    if (mkdtemp(dir) == nullptr || getcwd(cwd, sizeof cwd) == nullptr || chdir(dir) != 0 ||
        !write_calculator_output(CALCULATOR_OUTPUT_FILE)) {
        state.SkipWithError("cannot prepare a calculator output");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(build_lookup_table());
    if (chdir(cwd) != 0)
        state.SkipWithError("cannot return to the working directory");
    std::system((std::string("rm -rf ") + dir).c_str());
}
BENCHMARK(BM_BuildLookupTable)->Unit(benchmark::kMicrosecond);

void print_footprint() {
    size_t records = sizeof(decl_record) * static_cast<size_t>(wmm_ss_comp_record_count);
    size_t compressed = sizeof wmm_ss_comp_exceptions + sizeof wmm_ss_comp_exception_signs +
                        sizeof wmm_ss_comp_row_starts + sizeof wmm_ss_comp_row_lengths + records;
    size_t plain = sizeof(int16_t) * GRID_NODES;
    std::printf("table footprint: %zu bytes compressed (exceptions %zu, signs %zu, row starts %zu, "
                "row lengths %zu, %d records %zu) against %zu bytes for a plain 16-bit grid (%.0f%%)\n",
                compressed, sizeof wmm_ss_comp_exceptions, sizeof wmm_ss_comp_exception_signs,
                sizeof wmm_ss_comp_row_starts, sizeof wmm_ss_comp_row_lengths, wmm_ss_comp_record_count,
                records, plain, 100.0 * compressed / plain);
}

}  // namespace

int main(int argc, char **argv) {
    // Printed before the arguments are parsed, so the sizes appear even when an unrecognized
    // argument ends the run with status 1.
    print_footprint();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
