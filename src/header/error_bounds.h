// The bounds of a table's lookup error against its model, block by block
// (declination.h, struct decl_bounds): measured densely, stored coarsely.
#ifndef MAKE_TABLE_ERROR_BOUNDS_H
#define MAKE_TABLE_ERROR_BOUNDS_H

#include "field_model.h"
#include "table_format.h"

// Blocks of 10 degrees of latitude by 15 of longitude, two rows by three
// columns of grid cells: one byte each, 432 bytes.
constexpr int BOUND_ROWS = 18;
constexpr int BOUND_COLUMNS = 24;
constexpr int BOUND_BLOCKS = BOUND_ROWS * BOUND_COLUMNS;

// The points measured: a lattice this many degrees apart over each block,
// its edges included, 41 by 61 points a block.
constexpr double BOUND_SAMPLE_STEP = 0.25;

struct error_bounds {
    uint8_t codes[BOUND_BLOCKS];
    float unit;
    double largest[BOUND_BLOCKS];  // the largest error measured in each block
    long points;                   // the points measured
};

// Measures the table's error against field over every block and codes the
// largest of each as the least code whose bound is at least as large.
void measure_error_bounds(const decl_table &table, const field_at_date &field, error_bounds *bounds);

// The bounds as a table carries them, pointing into bounds, with the
// model's error terms (0 and 0: not said).
decl_bounds bounds_view(const error_bounds &bounds, float model_error, float model_error_h);

#endif
