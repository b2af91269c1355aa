// Damaged tables for the on-target checks, the same on the host (which
// works out what decl_check and decl_node give for them) and on every
// target (which must give the same). Most share the built-in arrays and
// break one rule through a count or a pointer; a few small arrays of their
// own carry wild values. Every pointer stays inside its array for the
// counts it is given: the decoder's bounds are what is under test.
#ifndef DEVICE_DAMAGED_TABLES_H
#define DEVICE_DAMAGED_TABLES_H

#include "builtin_table.h"
#include "node_hash.h"

static const int16_t bad_magnitudes[DECL_EXCEPTION_SLOTS * DECL_GRID_COLS] DECL_FLASH = {181, 4, -7};

static const int16_t wild_starts[DECL_COMPRESSED_ROWS] DECL_FLASH = {
    32767, -32768, 180, -180, 5,  0,  1,  2,  3,  4,  5,  6,  7, 8,
    9,     10,     11,  12,   13, 14, 15, 16, 17, 18, 19, 20, 21};
static const int16_t wild_lengths[DECL_COMPRESSED_ROWS] DECL_FLASH = {
    3, -2, 4, 32767, -32768, 2, 1, 0, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 30};
static const decl_record wild_records[12] DECL_FLASH = {
    {0, 0, 0},    {32767, 1, 32767}, {-32768, 1, 7}, {5, 0, -1}, {9, 2, 7},     {-1, 1, 72},
    {100, 0, 73}, {7, 1, -32768},    {0, 0, 3},      {1, 1, 1},  {32767, 0, 8}, {2, 1, 0}};

#define BUILTIN_ARRAYS                                                                                       \
    wmm_ss_comp_exceptions[0], wmm_ss_comp_exception_signs[0], wmm_ss_comp_row_starts, wmm_ss_comp_row_lengths
// Fewer records than the built-in table holds (a constant is needed here,
// and the array's own size is not known outside its file): every table
// below that counts them is short of records at its last rows, behind the
// damage it is there for.
#define BUILTIN_RECORDS 1000

static const decl_table damaged_tables[] DECL_FLASH = {
    {9,
     DECL_QUANTITY_DECLINATION,
     1.0f,
     2012.5f,
     0.0f,
     0.0f,
     {BUILTIN_ARRAYS, wmm_ss_comp, 10, 27, BUILTIN_RECORDS},
     {},
     {},
     {},
     &decl_compressed_code},
    {DECL_FORM_COMPRESSED,
     200,
     1.0f,
     2012.5f,
     0.0f,
     0.0f,
     {BUILTIN_ARRAYS, wmm_ss_comp, 10, 27, BUILTIN_RECORDS},
     {},
     {},
     {},
     &decl_compressed_code},
    {DECL_FORM_COMPRESSED,
     DECL_QUANTITY_DECLINATION,
     1.0f,
     2012.5f,
     0.0f,
     0.0f,
     {BUILTIN_ARRAYS, wmm_ss_comp, 9, 27, BUILTIN_RECORDS},
     {},
     {},
     {},
     &decl_compressed_code},
    {DECL_FORM_COMPRESSED,
     DECL_QUANTITY_DECLINATION,
     1.0f,
     2012.5f,
     0.0f,
     0.0f,
     {BUILTIN_ARRAYS, wmm_ss_comp, 10, 20, BUILTIN_RECORDS},
     {},
     {},
     {},
     &decl_compressed_code},
    {DECL_FORM_COMPRESSED,
     DECL_QUANTITY_DECLINATION,
     1.0f,
     2012.5f,
     0.0f,
     0.0f,
     {BUILTIN_ARRAYS, wmm_ss_comp, 10, 27, BUILTIN_RECORDS - 5},
     {},
     {},
     {},
     &decl_compressed_code},
    {DECL_FORM_COMPRESSED,
     DECL_QUANTITY_DECLINATION,
     1.0f,
     2012.5f,
     0.0f,
     0.0f,
     {BUILTIN_ARRAYS, wmm_ss_comp + 1, 10, 27, BUILTIN_RECORDS - 1},
     {},
     {},
     {},
     &decl_compressed_code},
    {DECL_FORM_COMPRESSED,
     DECL_QUANTITY_DECLINATION,
     1.0f,
     2012.5f,
     0.0f,
     0.0f,
     {wmm_ss_comp_exceptions[0], wmm_ss_comp_exception_signs[0], wmm_ss_comp_row_starts,
      wmm_ss_comp_row_lengths + 1, wmm_ss_comp, 10, 27, BUILTIN_RECORDS},
     {},
     {},
     {},
     &decl_compressed_code},
    {DECL_FORM_COMPRESSED,
     DECL_QUANTITY_DECLINATION,
     1.0f,
     2012.5f,
     0.0f,
     0.0f,
     {wmm_ss_comp_exceptions[0], reinterpret_cast<const uint8_t *>(wmm_ss_comp_exceptions[0]),
      wmm_ss_comp_row_starts, wmm_ss_comp_row_lengths, wmm_ss_comp, 10, 27, BUILTIN_RECORDS},
     {},
     {},
     {},
     &decl_compressed_code},
    {DECL_FORM_COMPRESSED,
     DECL_QUANTITY_DECLINATION,
     1.0f,
     2012.5f,
     0.0f,
     0.0f,
     {bad_magnitudes, wmm_ss_comp_exception_signs[0], wmm_ss_comp_row_starts, wmm_ss_comp_row_lengths,
      wmm_ss_comp, 10, 27, BUILTIN_RECORDS},
     {},
     {},
     {},
     &decl_compressed_code},
    {DECL_FORM_COMPRESSED,
     DECL_QUANTITY_DECLINATION,
     1.0f,
     2012.5f,
     0.0f,
     0.0f,
     {wmm_ss_comp_exceptions[0], wmm_ss_comp_exception_signs[0], wild_starts, wild_lengths, wild_records, 10,
      27, 12},
     {},
     {},
     {},
     &decl_compressed_code},
};

static const int16_t DAMAGED_TABLES = sizeof damaged_tables / sizeof damaged_tables[0];

// Damaged packed tables, made of the arrays of a packed table P (P_row_offsets,
// P_section_offsets and P_bytes, of BYTES bytes; the host packs the
// built-in grid for them, the target compiles in make_table's header of
// it) and of a few wild arrays. Each breaks one rule, as above.
static const uint16_t wild_row_offsets[DECL_GRID_ROWS + 1] DECL_FLASH = {
    0,  5,  3,  65535, 10, 12, 40, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
    12, 13, 14, 15,    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 30, 40};
static const uint16_t flat_row_offsets[DECL_GRID_ROWS + 1] DECL_FLASH = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40};
static const uint8_t wild_section_offsets[DECL_GRID_ROWS * (DECL_PACKED_SECTIONS - 1)] DECL_FLASH = {
    1, 2, 3, 4, 255, 0, 7, 3, 0, 0, 0, 0, 9, 9, 9, 9, 20, 10, 30, 35};
static const uint8_t zero_section_offsets[DECL_GRID_ROWS * (DECL_PACKED_SECTIONS - 1)] DECL_FLASH = {};
// Nodes beyond 180, reserved bits, the largest changes and runs, a node
// cut short at the end.
static const uint8_t wild_bytes[40] DECL_FLASH = {0xf0, 200,  0xff, 0x77, 0xef, 0xf8, 255,  0x0f, 0xe7, 0xe7,
                                                  0xe7, 0xe7, 0xe7, 0xe7, 0xe7, 0xe7, 0xf1, 180,  0x00, 0x08,
                                                  0xf0, 0,    0xf7, 90,   0x17, 0x9f, 0xf0, 180,  0x7f, 0x7f,
                                                  0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0xf8, 179,  0x01, 0xf0};

#define DAMAGED_PACKED_TABLE(quantity, row_offsets, section_offsets, bytes, rows, byte_count)                \
    {                                                                                                        \
        DECL_FORM_PACKED, quantity, 1.0f, 2012.5f, 0.0f, 0.0f, {},                                           \
            {row_offsets, section_offsets, bytes, rows, byte_count}, {}, {}, &decl_packed_code               \
    }
#define DAMAGED_PACKED_TABLES(P, BYTES)                                                                      \
    DAMAGED_PACKED_TABLE(DECL_QUANTITY_INCLINATION, P##_row_offsets, P##_section_offsets, P##_bytes, 37,     \
                         BYTES),                                                                             \
        DAMAGED_PACKED_TABLE(DECL_QUANTITY_DECLINATION, P##_row_offsets, P##_section_offsets, P##_bytes, 36, \
                             BYTES),                                                                         \
        DAMAGED_PACKED_TABLE(DECL_QUANTITY_DECLINATION, P##_row_offsets, P##_section_offsets, P##_bytes, 37, \
                             static_cast<int16_t>((BYTES)-1)),                                               \
        DAMAGED_PACKED_TABLE(DECL_QUANTITY_DECLINATION, P##_row_offsets, P##_section_offsets, P##_bytes, 37, \
                             0),                                                                             \
        DAMAGED_PACKED_TABLE(DECL_QUANTITY_DECLINATION, P##_row_offsets, P##_section_offsets, P##_bytes + 1, \
                             37, static_cast<int16_t>((BYTES)-1)),                                           \
        DAMAGED_PACKED_TABLE(DECL_QUANTITY_DECLINATION, wild_row_offsets, wild_section_offsets, wild_bytes,  \
                             37, 40),                                                                        \
        DAMAGED_PACKED_TABLE(DECL_QUANTITY_DECLINATION, flat_row_offsets, zero_section_offsets, wild_bytes,  \
                             37, 40)
static const int16_t DAMAGED_PACKED_TABLES_COUNT = 7;

#endif
