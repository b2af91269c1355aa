// A table as one self-contained C header: its arrays in program memory on
// AVR, a struct decl_table that points at them, and a comment saying what
// the table holds and how close it lies to its model.
#ifndef MAKE_TABLE_C_HEADER_H
#define MAKE_TABLE_C_HEADER_H

#include <cstdio>

#include "design_choice.h"
#include "device_cost.h"
#include "field_model.h"
#include "table_format.h"

constexpr const char *DEFAULT_HEADER_NAME = "decl_table_today";

// The longest name a table may take.
constexpr int HEADER_NAME_MAX = 63;

// Why name cannot name a header's table (null when it can): the table and
// the names the header defines beside it (NAME_bytes, NAME_rates, its
// guard NAME_H in capitals, ...) must be C identifiers of at most
// HEADER_NAME_MAX characters that collide with nothing a firmware source
// sees: no keyword of C or C++, no name reserved to the compiler, no name
// of the C library or avr-libc, nothing of declination.h.
const char *header_name_problem(const char *name);

// What the header's comment says beside the table itself.
struct header_facts {
    const char *model_name;
    const char *date_text;
    long points;              // the accuracy sample
    double median, p95, max;  // |latitude| <= 60, in the quantity's unit
    bool fitted;              // nodes fitted to the lookup, not the model's at the node
    // What chose the design ("the most accurate within 2048 bytes"), or
    // null; with it the header says every figure of design_figures, which
    // write_c_header measures into figures.
    const char *choice;
    design_figures figures;
    // Filled in: every byte the header puts in each target's flash (enum
    // device_target; at most, on ARM), its arrays and structs, the rates'
    // and the error bounds' included.
    int flash_bytes[TARGETS];
};

// Error bounds to write beside the table, NAME_error, with the model's
// error terms (model_error_terms; 0 and 0: the model's part left out).
struct header_bounds {
    float model_error, model_error_h;
    double median;  // filled in: the median of the blocks' bounds
    int bytes;      // filled in: the codes' bytes
};

// A rate table to write beside the table: whole arcminutes a year at each
// node, valid over the model's years.
struct header_rates {
    const node_grid *grid;
    float valid_from, valid_until;
    int divisions;  // stored units per arcminute a year
    int step;       // degrees between the rates' nodes, a multiple of the table's; 0: the table's
    int bytes;      // set by write_c_header: the rate table's on the device
};

// True when the file name in path (after its last '/') is plain enough to
// stand in an #include line: letters, digits and "._-+".
bool is_plain_file_name(const char *path);

// Makes the table of grid (enum decl_quantity quantity, in its stored
// units) in the compressed or the packed form, measures it against field
// and writes the header to path, whole or not at all; with rates, the rate
// table NAME_rates too (compressed: its range is beyond what the packed
// form holds). The packed form holds declination only. With bounds, the
// table carries its error bounds, and NAME_error holds them too. False with a
// one-line reason in why; otherwise facts holds what the comment says and
// *bytes the table's size (the rate table's not counted). With source_path,
// the header at path only declares the tables (extern), and the source
// defines them, including the header by its file name; the two are
// replaced as a set.
bool write_c_header(const char *path, const char *source_path, const char *name, int form,
                    const node_grid &grid, int quantity, header_rates *rates, header_bounds *bounds,
                    const char *model_name, const char *date_text, const field_at_date &field,
                    header_facts *facts, int *bytes, char *why, int why_size,
                    const table_design &design = DEFAULT_DESIGN);

// The header from its "#ifndef" line to the end: everything but the
// comment, which only make_table can write. A reader of the header writes
// this again from what it read and takes the header only if it matches.
// rates may be null. Without grid_line the structs end before their grid,
// as in headers written before tables said their grid.
void write_header_body(FILE *out, const char *name, const table_view &table, const table_view *rates,
                       bool grid_line = true);

// The header of --c-source: the extern declarations of NAME, NAME_rates
// and NAME_error (those it has), in C and C++.
void write_declarations(FILE *out, const char *name, bool with_rates, bool with_bounds);

// The source beside it: the arrays and the definitions, after an #include
// of the header by its file name.
void write_source_body(FILE *out, const char *header, const char *name, const table_view &table,
                       const table_view *rates);

// The bytes a device holds for the table.
int table_bytes(const table_view &table);

// The name of a form as the header's comment gives it, and its enumerator
// as the struct gives it ("DECL_FORM_PACKED").
const char *form_name(int form);
const char *form_enumerator(int form);

// The table of the form DECL_FORM_BOUNDS that holds table's bounds alone:
// NAME_error.
table_view bounds_table(const table_view &table);

// The enumerator of a quantity as the header writes it, "DECL_QUANTITY_TOTAL";
// null for one not known.
const char *quantity_enumerator(int quantity);

// The suffix of the rate table's name: NAME_rates.
constexpr const char *RATES_SUFFIX = "_rates";

// The suffix of the error-bounds table's name: NAME_error. Its codes are
// NAME_error_codes, which the table's own bounds member points at too.
constexpr const char *ERROR_SUFFIX = "_error";

#endif
