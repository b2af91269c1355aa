// The cell of a point and the interpolation between its four nodes, shared
// by decl_lookup, decl_value and decl_lookup_at. The arithmetic is in
// `real`: double on hosts, where it is in hardware and gives the tool's
// dialogue its exact digits, and float where double is not in hardware
// (AVR, Cortex-M without a double-precision unit). A build may choose with
// DECL_REAL.
#ifndef DECLINATION_INTERPOLATE_H
#define DECLINATION_INTERPOLATE_H

#include "form_link.h"

// The bits of a float. For IEEE single precision the order of the
// magnitude's bits as integers is the order of the values, infinity lies
// above every finite value and NaN above infinity: on AVR a few byte
// compares on them stand in for calls to the float library.
static inline uint32_t float_bits(float x) {
    uint32_t bits;
    __builtin_memcpy(&bits, &x, sizeof bits);
    return bits;
}
static inline float bits_float(uint32_t bits) {
    float x;
    __builtin_memcpy(&x, &bits, sizeof x);
    return x;
}
static inline uint32_t magnitude_bits(float x) {
    return float_bits(x) & 0x7fffffffu;
}
static const uint32_t INFINITY_BITS = 0x7f800000u;
static_assert(sizeof(float) == 4, "IEEE single precision");
static inline bool is_finite_bits(float x) {
    return magnitude_bits(x) < INFINITY_BITS;
}

// The bits of a float as an unsigned number in the order of the values:
// the negatives' bits turned over below the positives'. A NaN lands beyond
// an infinity, so a test for finiteness comes first.
static inline uint32_t ordered_bits(float x) {
    uint32_t bits = float_bits(x);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

// The cell around a point: its south-west node and where the point lies
// within it, 0..1 east (t) and north (s).
struct grid_cell {
    int16_t row, column;
    real t, s;
};

// False, finding nothing, for a latitude outside -90..90 or a value that
// is not finite; longitude wraps.
bool locate_cell(const grid_geometry &grid, float latitude, float longitude, grid_cell *cell);

// What locate_cell refuses, by its code: DECL_ERROR_LATITUDE,
// DECL_ERROR_LONGITUDE, or DECL_OK for a point it takes.
decl_error point_error(float latitude, float longitude);

// An angle in degrees brought into -180..180; within it, left exactly as it is.
real wrapped_degrees(real degrees);

// The cell's four nodes in stored units, south-west, south-east, north-west,
// north-east, from a table in any form the core reads; false for another
// form. On the last row or column the far side of the cell lies outside the
// grid; its weight is zero there, so the edge nodes stand in for it and
// nothing outside the grid is read.
#if DECL_FORMS_AT_LINK
// On a device, through the code the table names: inline, a call fewer.
static inline bool decode_table_cell(const decl_table *table, const grid_geometry &grid,
                                     const grid_cell &cell, int16_t nodes[4]) {
    const decl_form_code *code = code_of(table);
    return code != nullptr && read_entry(&code->cell)(table, grid, cell.row, cell.column, nodes);
}
#else
bool decode_table_cell(const decl_table *table, const grid_geometry &grid, const grid_cell &cell,
                       int16_t nodes[4]);
#endif

// The value between the cell's nodes (in decode_table_cell's order): along
// longitude in both rows, then along latitude. With half_turn (declination),
// nodes more than half a turn apart are taken the short way round and the
// result lies within -180..180; without, the arithmetic is plain.
float interpolate_cell(const real nodes[4], const grid_cell &cell, bool half_turn);

// A form the core reads; on a device, through the code the table names
// (form_link.h).
static inline bool is_read_form(const decl_table *table) {
#if DECL_FORMS_AT_LINK
    return code_of_form(table) != nullptr;
#else
    uint8_t form = read_u8(&table->form);
    return form == DECL_FORM_COMPRESSED || form == DECL_FORM_PACKED || form == DECL_FORM_DIFFERENCES;
#endif
}

// The three steps together, in the quantity's units over its scale
// (degrees; tens of nT), whatever the table's quantity. NaN for a point
// locate_cell refuses and for a table whose grid or form the core does not
// read.
float interpolate_nodes(const decl_table *table, float latitude, float longitude, bool half_turn);

#endif
