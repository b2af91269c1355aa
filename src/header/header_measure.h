// What a header's comment says of its table, measured: the accuracy
// against the model, the error bounds' median, and what a call costs on
// the devices.
#ifndef DECLINATION_HEADER_MEASURE_H
#define DECLINATION_HEADER_MEASURE_H

#include "c_header.h"
#include "error_bounds.h"

// The table's figures against field at DEFAULT_ACCURACY_POINTS points into
// facts (points, median, p95, max of |latitude| <= 60), and with
// facts->choice set every figure of design_figures.
void measure_header_accuracy(const decl_table &table, const field_at_date &field, header_facts *facts);

// The median of the bounds the codes of measured stand for.
double median_bound(const error_bounds &measured);

// The slowest call over every cell of the built-in grid in a form and the
// stack it reached, per target (see header_measure.cpp for their source).
struct call_cost {
    long avr_cycles, m4f_instructions, m0_instructions;
    int avr_stack, m4f_stack, m0_stack;
};

// decl_try_lookup's (or decl_try_value's) in the compressed or the packed
// form, and decl_try_lookup_at's with rates in the table's form.
const call_cost &lookup_cost(int form);
const call_cost &lookup_at_cost(int form);

#endif
