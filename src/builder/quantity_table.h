// A table of any quantity from the files make_table writes. The files do
// not say what they hold, so the caller does.
#ifndef DECLINATION_QUANTITY_TABLE_H
#define DECLINATION_QUANTITY_TABLE_H

#include "table_text.h"

// Reads dir's five compressed-table files into *text and makes *table of
// them as a table of quantity (enum decl_quantity, with its scale), valid as
// long as *text is. False with a one-line reason in why (naming dir) when a
// file cannot be read or decl_check refuses the table, as it does a node
// outside the quantity's range.
bool read_quantity_table(const char *dir, int quantity, table_text *text, decl_table *table, char *why,
                         int why_size);

// The rate table in rates for the table of date: quantity
// DECL_QUANTITY_DECLINATION_RATE, that date, and the validity
// [valid_from, valid_until) the six files do not hold; valid as long as
// rates is. Check the pair with decl_check_rates.
decl_table rates_view_of(const table_text &rates, float date, float valid_from, float valid_until);

// A declination table and its rate table as make_table --rates wrote them
// (read_table_and_rates): *table of date, *rates of the same date and valid
// over [valid_from, valid_until), checked as a pair with decl_check_rates.
// Valid as long as *text and *rate_text are. False with a one-line reason.
bool read_rate_pair(const char *dir, const char *rates_dir, float date, float valid_from, float valid_until,
                    table_text *text, table_text *rate_text, decl_table *table, decl_table *rates, char *why,
                    int why_size);

#endif
