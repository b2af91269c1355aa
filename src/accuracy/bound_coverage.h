// How well a table's error bounds cover its real error, what the
// uncertainty and the field check make of them, at points the bounds were
// not measured at: the seeded points of sphere_points.h, where a compass
// works (the model's H at least DECL_UNRELIABLE_NT and |latitude| at most
// the given one).
#ifndef TABLE_ACCURACY_BOUND_COVERAGE_H
#define TABLE_ACCURACY_BOUND_COVERAGE_H

#include "field_model.h"
#include "table_format.h"

constexpr double COVERAGE_LATITUDE = 80.0;
constexpr double FIELD_CHECK_LATITUDE = 70.0;
// The uncertainty is the bound and the model's error combined within this share.
constexpr double UNCERTAINTY_TOLERANCE = 0.05;

struct bound_coverage {
    long points;                        // taken
    long covered;                       // the bound at least the real error
    double median_bound, median_error;  // over the points taken
    // With a table of H: points where decl_try_uncertainty lies within
    // UNCERTAINTY_TOLERANCE of the bound and the model's error at the
    // model's H, combined; and the largest relative difference.
    long combined;
    double worst_combined;
};

// bounds: the table's (the table itself, or its NAME_error); table_of_h may
// be null.
bound_coverage measure_bound_coverage(const decl_table &table, const decl_table &bounds,
                                      const decl_table *table_of_h, const field_at_date &field, long points);

struct field_check_share {
    long points;        // taken, |latitude| at most FIELD_CHECK_LATITUDE
    long passed;        // the model's own F and I: DECL_FIELD_OK
    long flagged_f[2];  // F 15 % below, above the model's: DECL_FIELD_F_OUT among the result
    long flagged_i[2];  // I 5 degrees below, above: DECL_FIELD_I_OUT among the result
};

field_check_share measure_field_check(const decl_table &table_of_f, const decl_table &table_of_i,
                                      const field_at_date &field, long points);

#endif
