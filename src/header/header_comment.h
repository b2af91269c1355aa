// The comment that opens a table's C header: what the table holds, how
// close it lies to its model, what a call costs, and how to use it.
#ifndef DECLINATION_HEADER_COMMENT_H
#define DECLINATION_HEADER_COMMENT_H

#include <cstdio>

#include "c_header.h"

// The comment of the header request.path, for table (and rates, or null)
// as made and measured (facts). With request.source_path the header
// declares the tables that the source defines.
void write_header_comment(FILE *out, const header_request &request, const decl_table &table,
                          const decl_table *rates, const header_facts &facts);

#endif
