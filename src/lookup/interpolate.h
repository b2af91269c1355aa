// The cell of a point and the interpolation between its four nodes, shared
// by decl_lookup and decl_lookup_at. The arithmetic is in `real`: double
// on hosts, where it is in hardware and gives the tool's dialogue its exact
// digits, and float where double is not in hardware (AVR, Cortex-M without
// a double-precision unit). A build may choose with DECL_REAL.
#ifndef DECLINATION_INTERPOLATE_H
#define DECLINATION_INTERPOLATE_H

#include "table_read.h"

#if defined(DECL_REAL)
typedef DECL_REAL real;
#elif defined(__AVR__) || (defined(__arm__) && !(defined(__ARM_FP) && (__ARM_FP & 8)))
typedef float real;
#else
typedef double real;
#endif

// The cell around a point: its south-west node and where the point lies
// within it, 0..1 east (t) and north (s).
struct grid_cell {
    int16_t row, column;
    real t, s;
};

// False, finding nothing, for a latitude outside -90..90 or a value that
// is not finite; longitude wraps.
bool locate_cell(float latitude, float longitude, grid_cell *cell);

// An angle in degrees brought into -180..180; within it, left exactly as it is.
real wrapped_degrees(real degrees);

// The declination between the cell's nodes, in the order decode_cell gives
// them (south-west, south-east, north-west, north-east), in degrees: along
// longitude in both rows, then along latitude, nodes more than half a turn
// apart taken the short way round; within -180..180.
float interpolate_cell(const real nodes[4], const grid_cell &cell);

#endif
