/*
 * Builds the table in steps that each need the one before: date, model, check of the date against
 * the model, prepared field, grid, compressed text, view. All the results stay in the caller's
 * model_table, and a failure leaves it partly filled.
 */
#include "model_table.h"

#include "decimal_text.h"
#include "model_grid.h"
#include "quantity.h"
#include "table_compressor.h"

#include <cstdio>

bool make_model_table(const char *model_path, const char *date_text, model_table *t, bool *outside, char *why,
                      int why_size) {
    double year;
    if (!read_decimal_year(date_text, &year)) {
        std::snprintf(why, why_size, "%s: not a decimal year", date_text);
        return false;
    }
    char reason[512];
    if (!load_field_model(model_path, &t->model, reason, sizeof reason)) {
        std::snprintf(why, why_size, "%s: %s", model_path, reason);
        return false;
    }
    const field_model &m = t->model;
    if (calculator_date_rule(m, year) == calculator_date::refused) {
        std::snprintf(why, why_size,
                      "%s: the field calculator refuses it for %s, which covers %.1f to %.1f and a year after",
                      date_text, m.name, m.valid_from, m.valid_until);
        return false;
    }
    *outside = !date_in_validity(m, year);
    prepare_field(m, year, &t->field);
    prepare_calculator_model(m, year, &t->answers);
    if (!model_grid(t->answers, date_text, &t->grid, nullptr, why, why_size))
        return false;
    compress_grid(t->grid, &t->text);
    // The view points into t->text, so it holds only while *t lives and keeps its place; a plain
    // copy of the struct would still refer to the original's text.
    t->view = table_of(view_of(t->text), DECL_QUANTITY_DECLINATION, static_cast<float>(year), 0.0f, 0.0f);
    return true;
}
