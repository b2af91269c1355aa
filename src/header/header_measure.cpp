#include "header_measure.h"

#include "accuracy_sample.h"
#include "bounds_read.h"

#include <algorithm>

void measure_header_accuracy(const decl_table &table, const field_at_date &field, header_facts *facts) {
    error_figures figures[LATITUDE_BANDS];
    measure_accuracy(table, field, DEFAULT_ACCURACY_POINTS, figures);
    facts->points = DEFAULT_ACCURACY_POINTS;
    facts->median = figures[0].median;
    facts->p95 = figures[0].p95;
    facts->max = figures[0].max;
    facts->figures = design_figures{};
    if (facts->choice != nullptr)
        measure_design(table, field, DEFAULT_ACCURACY_POINTS, &facts->figures);
}

double median_bound(const error_bounds &measured) {
    double sorted[BOUND_BLOCKS];
    for (int b = 0; b < BOUND_BLOCKS; ++b)
        sorted[b] = bound_of_code(measured.unit, measured.codes[b]);
    std::sort(sorted, sorted + BOUND_BLOCKS);
    return sorted[BOUND_BLOCKS / 2];
}

// The status lookup of a declination table. Compressed: from the device
// benchmark's scan of the built-in grid, rounded up some 3 % (stacks to 8
// bytes); a compressed walk goes along its row from column 0,
// so a table with more records than the built-in one's 1090 may take
// longer, and the header says whose figure it is. Packed: a bound over
// every packed table of the 5-degree grid. A packed walk ends within a
// section, or at the next one's first node, whatever the nodes; the
// benchmark's tables of the longest walks (device/bench/worst_packed.cmake,
// every column a record of its own, every cell's nodes across the half
// turn) take the most of any, over every cell and at the 64 points, and
// the figures are theirs rounded up some 3 % (stacks to 8 bytes), so that
// a figure stays a bound when a later change costs a few cycles.
// device_cost_within_header holds it above what those tables, the
// built-in grid's and today's take, and within 5 % of the slowest (the
// compressed figure and the lookup at a date likewise, of the built-in
// grid).
static const call_cost LOOKUP_COST[2] = {
    {9000, 2100, 4400, 174, 256, 292},  // compressed
    {5200, 1440, 3140, 140, 208, 228},  // packed
};
// The lookup at a date with rates of the table's form and grid, from the
// benchmark's scan of the built-in grid, rounded up likewise.
static const call_cost LOOKUP_AT_COST[2] = {
    {19300, 4080, 9340, 288, 368, 404},  // compressed, with compressed rates
    {10500, 2540, 5940, 252, 320, 348},  // packed, with packed rates
};

const call_cost &lookup_cost(int form) {
    return LOOKUP_COST[form == DECL_FORM_PACKED ? 1 : 0];
}

const call_cost &lookup_at_cost(int form) {
    return LOOKUP_AT_COST[form == DECL_FORM_PACKED ? 1 : 0];
}
