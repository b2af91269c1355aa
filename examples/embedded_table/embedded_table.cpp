// A firmware-style program with a table of its own: the five files that
// make_table writes, compiled into constant arrays, and one lookup through a
// view of them. Copy this file, the five text files and src/lookup,
// src/table/table_format.h into a device build; nothing else is needed, and
// nothing is allocated or decoded ahead of time.
#include "lookup.h"
#include "table_format.h"

#include <cstdio>
#include <cstdlib>

static const int16_t exceptions[EXCEPTION_SLOTS][GRID_COLS] = {
#include <wmm_ss_comp_exceptions.txt>
};

static const int16_t exception_signs[EXCEPTION_SLOTS][SIGN_BYTES] = {
#include <wmm_ss_comp_exception_signs.txt>
};

static const int16_t row_starts[COMPRESSED_ROWS] = {
#include <wmm_ss_comp_row_starts.txt>
};

static const int16_t row_lengths[COMPRESSED_ROWS] = {
#include <wmm_ss_comp_row_lengths.txt>
};

static const delta_run records[] = {
#include <wmm_ss_comp.txt>
};

static const table_view table = {
    exceptions, exception_signs, EXCEPTION_SLOTS,
    row_starts, row_lengths,     COMPRESSED_ROWS,
    records,    sizeof records / sizeof records[0],
};

int main(int argc, char **argv) {
    float latitude = argc > 2 ? std::strtof(argv[1], nullptr) : 45.5f;
    float longitude = argc > 2 ? std::strtof(argv[2], nullptr) : -122.7f;
    std::printf("declination at %.2f, %.2f (%s): %f\n", static_cast<double>(latitude),
                static_cast<double>(longitude), TABLE_LABEL,
                static_cast<double>(lookup_declination(table, latitude, longitude)));
    return 0;
}
