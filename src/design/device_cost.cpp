#include "device_cost.h"

#include "sphere_points.h"
#include "table_packer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

static const char *const NAMES[TARGETS] = {"atmega2560", "cortex-m4f", "cortex-m0"};
static const char *const TITLES[TARGETS] = {"ATmega2560", "Cortex-M4F", "Cortex-M0"};

const char *target_name(int target) {
    return NAMES[target];
}

const char *target_title(int target) {
    return TITLES[target];
}

const char *target_unit(int target) {
    return target == TARGET_ATMEGA2560 ? "cycles" : "instructions";
}

int target_named(const char *name) {
    for (int t = 0; t < TARGETS; ++t)
        if (std::strcmp(name, NAMES[t]) == 0)
            return t;
    return -1;
}

// struct decl_table: 2-byte pointers and no padding on the ATmega2560;
// 4-byte pointers, floats aligned to 4 and the grid padded to 8 on ARM.
int struct_bytes(int target) {
    return target == TARGET_ATMEGA2560 ? 70 : 96;
}

int arrays_flash(const int bytes[], int count, int target) {
    int sum = struct_bytes(target);
    for (int i = 0; i < count; ++i)
        sum += target == TARGET_ATMEGA2560 ? bytes[i] : (bytes[i] + 3) / 4 * 4;
    return sum;
}

int table_flash(const decl_table &t, int target) {
    int bytes[5], count = 0;
    if (t.form == DECL_FORM_PACKED || t.form == DECL_FORM_DIFFERENCES) {
        const table_design d = design_of(t);
        bytes[count++] = (t.packed.row_count + 1) * 2;
        if (t.packed.section_offsets != nullptr && packed_sections(d) > 1)
            bytes[count++] = t.packed.row_count * (packed_sections(d) - 1);
        bytes[count++] = t.packed.byte_count;
    } else if (t.form == DECL_FORM_MODEL) {
        bytes[count++] = t.packed.byte_count;
    } else if (t.form == DECL_FORM_COMPRESSED) {
        const decl_compressed &c = t.compressed;
        bytes[count++] = c.exception_slots * GRID_COLS * 2;
        bytes[count++] = c.exception_slots * SIGN_BYTES;
        bytes[count++] = c.compressed_rows * 2;
        bytes[count++] = c.compressed_rows * 2;
        bytes[count++] = c.record_count * static_cast<int>(sizeof(decl_record));
    }
    return arrays_flash(bytes, count, target);
}

// A row's walk to the nodes of columns column and column + 1: from the
// start of column's section (whole rows: the row's), in nibbles of second
// differences or bytes of packed records, with the next section's first
// node where column + 1 opens it.
static int row_units(const decl_table &t, const table_design &d, int row, int column) {
    const bool nibbles = t.form == DECL_FORM_DIFFERENCES;
    const bool whole = t.packed.section_offsets == nullptr;
    const int sections = whole ? 1 : packed_sections(d);
    const int held = d.columns() - (whole ? 1 : 0);
    const int k = whole ? 0 : column / DECL_PACKED_SECTION_COLS;
    const int first = k * DECL_PACKED_SECTION_COLS;
    const int width = whole ? held : std::min(DECL_PACKED_SECTION_COLS, held - first);
    const uint8_t *bytes = t.packed.bytes;
    const int begin = t.packed.row_offsets[row], end = t.packed.row_offsets[row + 1];
    int at = begin + (k > 0 ? t.packed.section_offsets[(sections - 1) * row + k - 1] : 0);
    const int need = std::min(column - first + 2, width);
    int covered = 1, units;
    if (nibbles) {
        int nibble = 2 * at + 3;
        auto next = [&]() { return nibble < 2 * end ? (bytes[nibble / 2] >> (nibble % 2 ? 0 : 4)) & 15 : 0; };
        while (covered < need && nibble < 2 * end) {
            int n = next();
            ++nibble;
            if (n == 15) {
                int high = next(), low = (++nibble, next());
                ++nibble;
                if ((high << 4 | low) == 0x80)
                    nibble += 3;
            }
            ++covered;
        }
        units = nibble - 2 * at;
    } else {
        int p = at + 2;
        while (covered < need && p < end) {
            int b = bytes[p];
            p += (b & 0xf0) == 0xf0 ? 2 : 1;
            covered += (b & 0xf0) == 0xf0 ? 1 : (b & 7) + 1;
        }
        units = p - at;
    }
    // column + 1 opens the next section: its first node too.
    if (!whole && column - first + 2 > width)
        units += nibbles ? 3 : 2;
    return units;
}

int walk_units(const decl_table &t, double latitude, double longitude) {
    if (t.form != DECL_FORM_PACKED && t.form != DECL_FORM_DIFFERENCES)
        return 0;
    const table_design d = design_of(t);
    int row = static_cast<int>(std::floor((latitude + 90) / d.step));
    double east = longitude - std::floor((longitude + 180) / 360) * 360;
    int column = static_cast<int>(std::floor((east + 180) / d.step));
    row = std::max(0, std::min(row, d.rows() - 2));
    column = std::max(0, std::min(column, d.columns() - 2));
    return row_units(t, d, row, column) + row_units(t, d, row + 1, column);
}

// The cost of a lookup on each target: its fixed work (the checks, the
// cell, the interpolation, finding both rows) on the 5-degree grid, which
// the core reads inline, and on any other; and a unit of the walk, a byte
// of packed records or a nibble of second differences. Fitted by least
// squares to the device benchmark's medians of nine tables of both forms
// (5-, 6-, 9- and 10-degree grids, rows in sections and whole) at commit
// 715ddf8, within 7.1 % of each (docs/designs.md, "The cost model").
struct form_cost {
    double five, other, packed_unit, differences_unit;
};
static const form_cost LOOKUP_COST[TARGETS] = {
    {3116, 3821, 40.6, 18.2},  // ATmega2560, cycles
    {403, 383, 23.9, 15.3},    // Cortex-M4F, instructions
    {1585, 1780, 27.7, 18.9},  // Cortex-M0, instructions
};

// The model form's lookup on each target: its fixed work (the geodetic
// conversion, the checks) and each of its N (N + 2) terms, and each term's
// rate where the form carries them (the coefficient moved to the year).
// Fitted by least squares to the device benchmark's medians of the model
// forms of degree 6, 9 and 12, the rate from degree 12 with and without
// its rates, within 2 % of each (docs/designs.md, "The cost model").
struct model_cost {
    double fixed, term, rate_term;
};
static const model_cost MODEL_COST[TARGETS] = {
    {31500, 635.0, 2.7},  // ATmega2560, cycles
    {711, 18.86, 0.58},  // Cortex-M4F, instructions
    {5977, 96.7, 1.7},   // Cortex-M0, instructions
};

long median_lookup_cost(const decl_table &t, int target) {
    if (t.form == DECL_FORM_MODEL && t.packed.byte_count >= 2) {
        const int degree = t.packed.bytes[0], terms = degree * (degree + 2);
        const model_cost &c = MODEL_COST[target];
        return std::lround(c.fixed + terms * (c.term + ((t.packed.bytes[1] & 1) != 0 ? c.rate_term : 0)));
    }
    if (t.form != DECL_FORM_PACKED && t.form != DECL_FORM_DIFFERENCES)
        return 0;
    const form_cost &cost = LOOKUP_COST[target];
    // The benchmark's points: the first of the accuracy sample's.
    static const int POINTS = 64;
    int units[POINTS];
    uint64_t state = SPHERE_POINTS_SEED;
    for (int i = 0; i < POINTS; ++i) {
        double latitude, longitude;
        next_sphere_point(&state, &latitude, &longitude);
        units[i] = walk_units(t, static_cast<float>(latitude), static_cast<float>(longitude));
    }
    std::sort(units, units + POINTS);
    const bool five = design_of(t).step == 5;
    const double unit = t.form == DECL_FORM_PACKED ? cost.packed_unit : cost.differences_unit;
    return std::lround((five ? cost.five : cost.other) + unit * units[POINTS / 2]);
}
