/*
 * Gets a field ready for a date given as text and prints its own messages. The date is read before
 * the model file is opened, and a bad date returns 2 where a bad file returns 1. A date outside
 * the validity only causes a warning.
 */
#include "model_at_date.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool read_decimal_year(const char *text, double *year) {
    char *end;
    errno = 0;
    *year = std::strtod(text, &end);
    // strtod skips leading white space, so the text itself is searched for it. errno, cleared
    // above, catches a value out of range such as 1e999.
    return end != text && *end == '\0' && errno == 0 && std::isfinite(*year) &&
           std::strpbrk(text, " \t\n") == nullptr && std::strlen(text) < 32;
}

int prepare_model_at_date(const char *program, const char *model_path, const char *date_text,
                          field_model *model, field_at_date *field) {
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
    if (!date_in_validity(*model, year))
        std::fprintf(stderr, "%s: warning: %s lies outside the validity of %s (%.1f to %.1f)\n",
                     program, date_text, model->name, model->epoch, model->epoch + FIELD_VALID_YEARS);
    prepare_field(*model, year, field);
    return 0;
}
