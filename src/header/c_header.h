// A table as one self-contained C header, or a header that declares it
// and a source that defines it: its arrays in program memory on AVR, a
// struct decl_table that points at them, and a comment saying what the
// table holds and how close it lies to its model.
#ifndef DECLINATION_C_HEADER_H
#define DECLINATION_C_HEADER_H

#include "design_choice.h"
#include "device_cost.h"
#include "field_model.h"
#include "header_body.h"
#include "header_names.h"
#include "table_format.h"

// A rate table to write beside the table: whole arcminutes a year at each
// node, valid over the model's years.
struct header_rates {
    const node_grid *grid;
    float valid_from, valid_until;
    int divisions;  // stored units per arcminute a year
    int step;       // degrees between the rates' nodes, a multiple of the table's; 0: the table's
};

// Error bounds to write beside the table, NAME_error, with the model's
// error terms (model_error_terms; 0 and 0: the model's part left out).
struct header_bounds {
    float model_error, model_error_h;
};

// What make_table asks for: the table of grid (enum decl_quantity
// quantity, in its stored units) in form (enum decl_form: compressed,
// packed or second differences; the packed forms hold declination only),
// measured against field and written to path; with source_path, the
// header at path only declares the tables (extern) and the source defines
// them, including the header by its file name.
struct header_request {
    const char *path;
    const char *source_path;  // null: one self-contained header
    const char *name;         // the table's name, as header_name_problem allows
    int form;
    const node_grid *grid;
    int quantity;
    table_design design;          // DEFAULT_DESIGN: the 5-degree grid of whole units
    const header_rates *rates;    // null: no rate table
    const header_bounds *bounds;  // null: no error bounds
    const decl_table *made;       // a table made already (the model form); null: made of grid
    const char *model_name, *date_text;
    const field_at_date *field;  // the model at the date
    bool fitted;                 // nodes fitted to the lookup, not the model's at the node
    // What chose the design ("the most accurate within 2048 bytes"), or
    // null; with it the header says every figure of design_figures.
    const char *choice;
};

// What the header's comment says beside the table itself, as measured.
struct header_facts {
    const char *model_name;
    const char *date_text;
    long points;              // the accuracy sample
    double median, p95, max;  // |latitude| <= 60, in the quantity's unit
    bool fitted;
    const char *choice;
    design_figures figures;  // with a choice
    int bytes;               // the table's on the device (the rate table's not counted)
    int rate_bytes;          // the rate table's, with rates
    double bounds_median;    // with bounds: the median of the blocks' bounds
    int bounds_bytes;        // with bounds: the codes' bytes
    // Every byte the header puts in each target's flash (enum
    // device_target; at most, on ARM), its arrays and structs, the rates'
    // and the error bounds' included.
    int flash_bytes[TARGETS];
};

// Makes the table the request asks for, and with rates the rate table
// NAME_rates (in the table's form where it holds them, else packed), with
// bounds NAME_error and the table's own bounds member; measures it and
// writes the header (and the source) whole or not at all. False with a
// one-line reason in why; otherwise facts holds what the comment says.
bool write_c_header(const header_request &request, header_facts *facts, char *why, int why_size);

#endif
