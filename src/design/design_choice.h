// Choosing a table's design by the bytes a device has or the accuracy it
// needs: every design of fitted nodes measured, the best that fits taken.
#ifndef MAKE_TABLE_DESIGN_CHOICE_H
#define MAKE_TABLE_DESIGN_CHOICE_H

#include "field_model.h"
#include "table_format.h"

// How close a table lies to the model, on points spread over the sphere
// from the accuracy sample's seed (none of them a point the fit saw): the
// absolute error's median, 95th and 99th percentile and maximum for
// |latitude| <= 60, the 95th percentile for 60..80 and above 80, and where
// a compass works (the model's H at least DECL_UNRELIABLE_NT), in the
// quantity's unit.
struct design_figures {
    double median, p95, p99, max;
    double p95_high, p95_polar, p95_compass;
};

void measure_design(const decl_table &table, const field_at_date &field, long points,
                    design_figures *figures);

// The bytes of one struct decl_table in the ATmega2560's flash (2-byte
// pointers, no padding), which every table a header defines adds to its
// arrays: the table, its rates and its error bounds each have one. A
// host test compiles headers for the ATmega2560 and holds the header's
// stated flash to what the compiler puts there.
constexpr int DEVICE_STRUCT_BYTES = 70;

// A design (its grid, node step and sectioning) and its form
// (DECL_FORM_PACKED or DECL_FORM_DIFFERENCES), the bytes its header puts
// in the ATmega2560's flash (arrays and structs, with what it carries:
// see design_extras) and its figures.
struct design_choice {
    table_design design;
    int form;
    int bytes;
    design_figures figures;
};

// What a header carries beside its table, in flash: its rate table
// (fitted for the design's nodes, on a grid of rate_step degrees or the
// design's own when 0) and error bounds (fixed_bytes, their struct
// included), so that a budget counts every byte. Rates need the model and
// the years they are fitted over.
struct design_extras {
    const field_model *model;  // null: no rates
    double from, date, until;
    int rate_step;
    int fixed_bytes;
};

// The bytes extras add to a header of the design whose nodes are grid; -1
// when the design cannot carry them (rates on a grid its step does not
// divide).
int extra_bytes(const design_extras &extras, const table_design &design, const node_grid &grid);

// The design --budget or --accuracy asks for: with budget, the most
// accurate (p95 for |latitude| <= 60, then for 60..80) whose bytes are at
// most limit; else the smallest whose p95 for |latitude| <= 60 is at most
// limit. Every candidate's nodes are fitted (fit_design); its figures are
// measured on points points; its bytes are its header's whole flash, extras
// (null: none) included. False when none reaches the limit; *choice is
// then the nearest design: the smallest for a budget, the most accurate
// for an accuracy.
bool choose_design(const field_at_date &field, int quantity, bool budget, double limit, long points,
                   const design_extras *extras, design_choice *choice);

// Every design choose_design looks at, measured, into out (at most max);
// the count. Their bytes are the table's and its struct's alone.
int every_design(const field_at_date &field, int quantity, long points, design_choice out[], int max);

// "5-degree grid, fitted 0.25-degree nodes, second differences, 1997 bytes in
// flash"
// for the quantity, into text ("second differences in whole rows" for a
// table whose rows are not cut into sections).
void describe_design(const design_choice &choice, int quantity, char *text, int text_size);

#endif
