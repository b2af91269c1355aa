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

// A design (its grid, node step and sectioning) and its form
// (DECL_FORM_PACKED or DECL_FORM_DIFFERENCES), the bytes its header puts
// in the target's flash (arrays and structs, with what it carries: see
// design_request), the median cost of decl_try_lookup there by the cost
// model (device_cost.h) and its figures.
struct design_choice {
    table_design design;
    int form;
    int bytes;
    long cycles;
    design_figures figures;
    // The model form (DECL_FORM_MODEL): its degree, coefficient step and
    // rates; design is unused then.
    int degree;
    double coefficient_step;
    bool secular_variation;
};

// What a choice is for: the device (enum device_target) whose flash the
// bytes are counted in and whose time the cycles are, the most a median
// lookup may take there (0: any), and what the header carries beside its
// table: its rate table (fitted for the design's nodes, on a grid of
// rate_step degrees or the design's own when 0; rates need the model and
// the years they are fitted over) and error bounds, so that a budget
// counts every byte.
struct design_request {
    int target;
    long cycles;
    // The model the designs come from: with it the model forms are
    // candidates too (with secular variation where rates are asked for, for
    // they carry their own); null: tables alone, without rates.
    const field_model *model;
    bool rates;
    double from, date, until;
    int rate_step;
    int bounds_bytes;  // the error bounds' codes; 0: none
};

// The bytes a request's rates and bounds add to a header of the design
// whose nodes are grid; -1 when the design cannot carry them (rates on a
// grid its step does not divide).
int extra_bytes(const design_request &request, const table_design &design, const node_grid &grid);

// The design --budget or --accuracy asks for: with budget, the most
// accurate (p95 for |latitude| <= 60, then for 60..80) whose bytes are at
// most limit; else the smallest whose p95 for |latitude| <= 60 is at most
// limit; either among the designs within the request's cycles. Every
// candidate's nodes are fitted (fit_design); its figures are measured on
// points points; its bytes are its header's whole flash on the target.
// False when none reaches the limit; *choice is then the nearest design:
// the smallest for a budget, the most accurate for an accuracy, the
// fastest when none is within the cycles (*too_slow true then).
bool choose_design(const field_at_date &field, int quantity, bool budget, double limit, long points,
                   const design_request &request, design_choice *choice, bool *too_slow);

// Every design choose_design looks at, measured, into out (at most max),
// its bytes (the table's and its struct's alone) and cycles on target;
// the count.
int every_design(const field_at_date &field, int quantity, long points, int target, design_choice out[],
                 int max);

// The model forms a choice looks at for model at date (each degree of its
// block, coefficients in steps of 1, 2 and 4 nT, with secular variation or
// without), measured, into out (at most max), their bytes (the table's and
// its struct's) and cycles on target; the count.
int every_model_design(const field_model &model, double date, bool secular_variation,
                       const field_at_date &field, int quantity, long points, int target, design_choice out[],
                       int max);

// Better by accuracy, as --budget takes it: p95 for |latitude| <= 60, then
// 60..80, then rows in sections (the shorter walk), then fewer bytes.
bool more_accurate(const design_choice &a, const design_choice &b);

// Of designs, the index of the one --budget takes within budget bytes and
// cycles (0: any); -1 when none is within both.
int budget_choice(const design_choice designs[], int count, double budget, long cycles);

// "5-degree grid, fitted 0.25-degree nodes, second differences, 1997 bytes
// in flash" for the quantity, into text ("second differences in whole
// rows" for a table whose rows are not cut into sections).
void describe_design(const design_choice &choice, int quantity, char *text, int text_size);

#endif
