// compare_check OUTPUT [--placement]: the checking sketch's output (what
// UART0 sent in the simulator, after its line "begin": the simulator's own
// lines come first) against the host's answers for the same headers and
// points. Every line must be there, in order: codes and zones equal,
// degrees within 1e-5 plus two float steps of 180 degrees (the board
// rounds every step to float, the host from double), intensities within
// 0.04 nT (four float steps of the stored units, times 10), NaN where the
// host gives NaN. With --placement, the answers of a board whose tables lie
// out of the core's reach instead: every code DECL_ERROR_PLACEMENT, every
// value NaN, every zone unreliable. Prints each difference; status 0 when
// there is none.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "check_points.h"
#include "declination.h"
#include "declination_horizontal.h"
#include "declination_table.h"

namespace {

const struct decl_table foreign_table = {};

int differences = 0;
FILE *output = nullptr;
int line_number = 0;

// The board's next line, without its line end; false at the end.
bool next_line(char *line, size_t size) {
    if (std::fgets(line, static_cast<int>(size), output) == nullptr)
        return false;
    line_number++;
    line[std::strcspn(line, "\r\n")] = '\0';
    return true;
}

void differ(const char *expected, const char *got) {
    differences++;
    std::fprintf(stderr, "line %d: expected %s, the board sent \"%s\"\n", line_number, expected, got);
}

bool refused = false;  // --placement

// The bounds docs/firmware.md gives over the whole sphere: 1e-5 degree
// plus two float steps of the cell's largest node (of at most 180 degrees,
// a step of 2^-16), and four steps of the stored units in nT.
float tolerance(char kind, float) {
    if (kind == 'V')
        return 4.0f * DECL_INTENSITY_SCALE / 1024.0f;
    return 1e-5f + 2.0f / 65536.0f;
}

void expect_float(char kind, int i, float expected) {
    if (refused)
        expected = NAN;
    char line[64] = "", want[64];
    std::snprintf(want, sizeof want, "%c %d %.9g", kind, i, static_cast<double>(expected));
    if (!next_line(line, sizeof line)) {
        differ(want, "(nothing)");
        return;
    }
    char got_kind;
    int got_i;
    unsigned long bits;
    if (std::sscanf(line, "%c %d %lx", &got_kind, &got_i, &bits) != 3 || got_kind != kind || got_i != i) {
        differ(want, line);
        return;
    }
    uint32_t word = static_cast<uint32_t>(bits);
    float got;
    std::memcpy(&got, &word, sizeof got);
    bool same = std::isnan(expected) ? std::isnan(got) : std::fabs(got - expected) <= tolerance(kind, expected);
    if (!same)
        differ(want, line);
}

void expect_code(char kind, int i, int expected) {
    if (refused)
        expected = kind == 'Z' ? static_cast<int>(DECL_ZONE_UNRELIABLE) : static_cast<int>(DECL_ERROR_PLACEMENT);
    char line[64] = "", want[64];
    std::snprintf(want, sizeof want, "%c %d %d", kind, i, expected);
    if (!next_line(line, sizeof line) || std::strcmp(line, want) != 0)
        differ(want, line);
}

}  // namespace

int main(int argc, char **argv) {
    refused = argc == 3 && std::strcmp(argv[2], "--placement") == 0;
    if (argc != 2 && !refused) {
        std::fputs("usage: compare_check OUTPUT [--placement]\n", stderr);
        return 2;
    }
    output = std::fopen(argv[1], "r");
    if (output == nullptr) {
        std::fprintf(stderr, "compare_check: %s: cannot open\n", argv[1]);
        return 1;
    }
    char line[64] = "";
    while (next_line(line, sizeof line) && std::strcmp(line, "begin") != 0) {
    }
    if (std::strcmp(line, "begin") != 0)
        differ("begin", "(nothing)");
    line_number = 0;
    expect_code('C', 0, decl_check(&decl_table_world));
    expect_code('C', 1, decl_check_rates(&decl_table_world, &decl_table_world_rates));
    expect_code('C', 2, decl_check(&decl_table_horizontal));
    expect_code('C', 3, decl_check(&foreign_table));
    expect_float('F', 0, decl_lookup(&foreign_table, 45.0f, 10.0f));
    for (int i = 0; i < CHECK_POINT_COUNT; i++) {
        const float *point = check_points[i];
        expect_float('L', i, decl_lookup(&decl_table_world, point[0], point[1]));
        expect_float(
            'A', i, decl_lookup_at(&decl_table_world, &decl_table_world_rates, point[0], point[1], point[2]));
        expect_code('Z', i, decl_zone(&decl_table_horizontal, point[0], point[1]));
    }
    for (int k = 0; k < SCAN_POINT_COUNT; k++) {
        float latitude, longitude, year;
        scan_point(k, &latitude, &longitude, &year);
        expect_float('L', k, decl_lookup(&decl_table_world, latitude, longitude));
        expect_float('A', k, decl_lookup_at(&decl_table_world, &decl_table_world_rates, latitude, longitude, year));
        expect_float('V', k, decl_value(&decl_table_horizontal, latitude, longitude));
    }
    if (!next_line(line, sizeof line) || std::strcmp(line, "end") != 0)
        differ("end", line);
    std::fclose(output);
    if (differences == 0)
        std::printf("compare_check: %d lines as the host's\n", line_number);
    return differences == 0 ? 0 : 1;
}
