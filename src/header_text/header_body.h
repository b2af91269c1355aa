// The body of a table's C header, from its "#ifndef" line to the end:
// everything but the comment, which only make_table writes. The writer
// writes it, and a reader of a header writes it again from what it read
// and takes the header only if the two match.
#ifndef DECLINATION_HEADER_BODY_H
#define DECLINATION_HEADER_BODY_H

#include <cstdio>

#include "table_format.h"

// The guard, the tables (NAME, NAME_rates and NAME_error, those it has)
// with their arrays, and "#endif". rates may be null. Without grid_line
// the structs end before their grid, as in headers written before tables
// said their grid; with old_guard the guard is NAME_H in capitals, as in
// headers written before it was HEADER_GUARD_PREFIX NAME "_H".
void write_header_body(FILE *out, const char *name, const decl_table &table, const decl_table *rates,
                       bool grid_line = true, bool old_guard = false);

// What a header's guard begins with: the name follows verbatim, then "_H",
// so that two names never share a guard and none is a common header's
// (CONFIG_H).
#define HEADER_GUARD_PREFIX "DECL_HEADER_"

// The header of --c-source: the extern declarations of NAME, NAME_rates
// and NAME_error (those it has), in C and C++.
void write_declarations(FILE *out, const char *name, bool with_rates, bool with_bounds);

// The source beside it: the arrays and the definitions, after an #include
// of the header by its file name.
void write_source_body(FILE *out, const char *header, const char *name, const decl_table &table,
                       const decl_table *rates);

// The bytes a device holds for the table.
int table_bytes(const decl_table &table);

// The name of a form as the header's comment gives it, and its enumerator
// as the struct gives it ("DECL_FORM_PACKED").
const char *form_name(int form);
const char *form_enumerator(int form);

// The table of the form DECL_FORM_BOUNDS that holds table's bounds alone:
// NAME_error.
decl_table bounds_table(const decl_table &table);

// The enumerator of a quantity as the header writes it, "DECL_QUANTITY_TOTAL";
// null for one not known.
const char *quantity_enumerator(int quantity);

#endif
