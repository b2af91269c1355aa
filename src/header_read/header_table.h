// Reading back a C header that make_table wrote: its arrays parsed, then
// the header's body written again from them and compared, so that only
// exactly what make_table writes is taken.
#ifndef TABLE_LOOKUP_HEADER_TABLE_H
#define TABLE_LOOKUP_HEADER_TABLE_H

#include "header_names.h"
#include "table_packer.h"
#include "table_text.h"

struct header_table {
    char name[HEADER_NAME_MAX + 1];
    char model[64];  // the model its comment names ("WMM-2025"), or "" (a source of a pair)
    table_text compressed;
    packed_table packed;
    decl_table view;  // points into compressed or packed
    bool has_rates;   // NAME_rates follows the table
    table_text rate_text;
    packed_table rate_packed;
    decl_table rates;  // points into rate_text or rate_packed
    bool has_bounds;   // NAME_error follows, and the table carries its bounds
    uint8_t error_codes[DECL_BOUND_MAX_ROWS * DECL_BOUND_MAX_COLUMNS];
    decl_table error_bounds;  // NAME_error, pointing into error_codes
};

// False with a one-line reason (file and line) in why when the file cannot
// be read, is not a header as make_table writes it, or holds a table that
// decl_check refuses (or, with a rate table, decl_check_rates; with error
// bounds, decl_check of them).
bool read_header_table(const char *path, header_table *table, char *why, int why_size);

#endif
