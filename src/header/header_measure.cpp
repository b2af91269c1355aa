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

// From the device benchmark's scan of the built-in grid in each form
// (docs/benchmarks.md, "On the devices", commit d2c90d9; the lookup at a
// date's at commit c8d3074; the packed lookup's Cortex-M4F stack since the
// cell in fixed point), rounded up a little (cycles to the hundred,
// instructions some 3 %, stacks 8 bytes), so that a figure stays a bound
// when a later change costs a few cycles; the device builds check the
// packed lookup's (device_cost_within_header): the status lookup, and the
// lookup at a date with rates in the table's form. A packed walk ends
// within a section whatever the nodes; a compressed one walks its row from
// column 0, so a table with more records than the built-in one's 1090 may
// take longer.
static const call_cost LOOKUP_COST[2] = {
    {9600, 2100, 4900, 174, 240, 284},  // compressed
    {5400, 1200, 3100, 140, 208, 228},  // packed
};
static const call_cost LOOKUP_AT_COST[2] = {
    {19400, 4080, 9700, 330, 424, 460},  // compressed, with compressed rates
    {11100, 2540, 6480, 296, 376, 404},  // packed, with packed rates
};

const call_cost &lookup_cost(int form) {
    return LOOKUP_COST[form == DECL_FORM_PACKED ? 1 : 0];
}

const call_cost &lookup_at_cost(int form) {
    return LOOKUP_AT_COST[form == DECL_FORM_PACKED ? 1 : 0];
}
