// What the status calls share (status_*.cpp). Each runs its float call,
// which gives NaN exactly where it refuses (finite nodes interpolate to a
// finite value), and tells that by the result's bits; only then are the
// arguments' bits looked at again for the code. The float calls are left
// as they are, and a call that answers costs one test more than theirs.
// One call a file: a firmware links only the status calls it makes.
#ifndef DECLINATION_STATUS_CALLS_H
#define DECLINATION_STATUS_CALLS_H

#include "rates_pair.h"

static inline bool answered(float result) { return magnitude_bits(result) <= INFINITY_BITS; }

// Why a point or a table was refused, for a table whose quantity the call
// answers for.
static inline decl_error point_or_form(const decl_table *table, float latitude, float longitude)
{
    decl_error error = point_error(latitude, longitude);
    return error != DECL_OK ? error : is_read_form(table) ? DECL_OK : DECL_ERROR_FORM;
}

#endif
