/*
 * Turns a date and a model file into prepared coefficients, stopping at the first step that fails.
 * The date is parsed before the model is loaded, so a malformed date returns 2 even when the file
 * cannot be read either. The calculator's rule and the validity check both need the loaded model,
 * so they follow it.
 */
#include "model_at_date.h"

#include "calculator_files.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int prepare_model_at_date(const char *program, const char *model_path, const char *date_text,
                          field_model *model, field_at_date *field, bool calculator_dates) {
    double year;
    if (!read_decimal_year(date_text, &year)) {
        std::fprintf(stderr, "%s: --date %s: not a decimal year\n", program, date_text);
        return 2;
    }
    char why[512];
    if (!load_field_model(model_path, model, why, sizeof why)) {
        std::fprintf(stderr, "%s: %s: %s\n", program, model_path, why);
        return 1;
    }
    if (calculator_dates && calculator_date_rule(*model, year) == calculator_date::refused) {
        std::fprintf(stderr,
                     "%s: --date %s: the field calculator refuses it for %s, which covers %.1f to %.1f "
                     "and a year after with a warning\n",
                     program, date_text, model->name, model->valid_from, model->valid_until);
        return 1;
    }
    // Only a warning: the field is still prepared and 0 returned.
    if (!date_in_validity(*model, year))
        std::fprintf(stderr, "%s: warning: %s lies outside the validity of %s (%.1f to %.1f)\n", program,
                     date_text, model->name, model->valid_from, model->valid_until);
    prepare_field(*model, year, field);
    return 0;
}
