/*
 * Turns table files into checked descriptions: the text is read first, table_of then adds the
 * quantity and dates the files do not hold, and the check runs last, since it needs both. A failed
 * check leaves the outputs already filled, so only the return value tells whether to use them.
 */
#include "quantity_table.h"

#include "quantity.h"

#include <cstdio>

bool read_quantity_table(const char *dir, int quantity, table_text *text, decl_table *table, char *why,
                         int why_size) {
    if (!read_table_text(dir, text, why, why_size))
        return false;
    const quantity_info &q = quantity_of(quantity);
    *table = table_of(view_of(*text), quantity, 0.0f, 0.0f, 0.0f);
    if (int error = decl_check(table)) {
        // A refusal may only mean the caller named the wrong quantity, so the reason says which
        // was assumed; an unknown quantity gets declination's entry and so the short text.
        if (q.quantity == DECL_QUANTITY_DECLINATION)
            std::snprintf(why, why_size, "%s: %s", dir, table_error_text(error));
        else
            std::snprintf(why, why_size, "%s: %s (read as a table of %s)", dir, table_error_text(error),
                          q.name);
        return false;
    }
    return true;
}

decl_table rates_view_of(const table_text &rates, float date, float valid_from, float valid_until) {
    return table_of(view_of(rates), DECL_QUANTITY_DECLINATION_RATE, date, valid_from, valid_until);
}

bool read_rate_pair(const char *dir, const char *rates_dir, float date, float valid_from, float valid_until,
                    table_text *text, table_text *rate_text, decl_table *table, decl_table *rates, char *why,
                    int why_size) {
    if (!read_table_and_rates(dir, rates_dir, text, rate_text, why, why_size))
        return false;
    *table = table_of(view_of(*text), DECL_QUANTITY_DECLINATION, date, 0.0f, 0.0f);
    *rates = rates_view_of(*rate_text, date, valid_from, valid_until);
    // Only the rates carry a validity here; the declination table was given 0 and 0, meaning none.
    if (int error = decl_check_rates(table, rates)) {
        std::snprintf(why, why_size, "%s and %s: %s", dir, rates_dir, table_error_text(error));
        return false;
    }
    return true;
}
