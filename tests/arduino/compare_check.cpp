// compare_check OUTPUT: the checking sketch's output (what UART0 sent in
// the simulator, after its line "begin": the simulator's own lines come
// first) against the host's answers for the same headers and points.
// Every line must be there, in order: codes and zones equal,
// floats within 1e-5 degree or one float step where that is larger (the
// board rounds every step to float, the host from double), NaN where the
// host gives NaN. Prints each difference; status 0 when there is none.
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

float tolerance(float expected) {
    return std::fabs(expected) >= 128.0f ? 1.0f / 65536.0f : 1e-5f;
}

void expect_float(char kind, int i, float expected) {
    char line[64] = "", want[64];
    std::snprintf(want, sizeof want, "%c %d %.7g", kind, i, static_cast<double>(expected));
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
    bool same = std::isnan(expected) ? std::isnan(got) : std::fabs(got - expected) <= tolerance(expected);
    if (!same)
        differ(want, line);
}

void expect_code(char kind, int i, int expected) {
    char line[64] = "", want[64];
    std::snprintf(want, sizeof want, "%c %d %d", kind, i, expected);
    if (!next_line(line, sizeof line) || std::strcmp(line, want) != 0)
        differ(want, line);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fputs("usage: compare_check OUTPUT\n", stderr);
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
    if (!next_line(line, sizeof line) || std::strcmp(line, "end") != 0)
        differ("end", line);
    std::fclose(output);
    if (differences == 0)
        std::printf("compare_check: %d lines as the host's\n", line_number);
    return differences == 0 ? 0 : 1;
}
