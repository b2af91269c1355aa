/*
 * Turns one option's text into a year and a decimal spelling that reads back as the same value.
 * The spellings are tried in turn: the word "today", a decimal year kept as typed, then year,
 * month and day, whose value write_decimal spells out. Text that none of them takes ends in one
 * usage error.
 */
#include "date_option.h"

#include "calendar_date.h"
#include "command_line.h"
#include "decimal_text.h"
#include "today.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// "YEAR,MONTH,DAY" in digits only, of a day its month has.
static bool read_day(const char *text, double *year) {
    long part[3];
    const char *s = text;
    for (int i = 0; i < 3; i++) {
        const char *start = s;
        long v = 0;
        // Stopping after four digits keeps v small; a fifth digit is then met where the separator
        // should be, and the text is refused.
        while (*s >= '0' && *s <= '9' && s - start < 4)
            v = v * 10 + (*s++ - '0');
        if (s == start || *s != (i < 2 ? ',' : '\0'))
            return false;
        part[i] = v;
        s++;
    }
    if (part[1] < 1 || part[1] > 12 || part[2] < 1 || part[2] > days_in_month(part[0], (int)part[1]))
        return false;
    *year = calendar_decimal_year(part[0], (int)part[1], part[2]);
    return true;
}

// The shortest "%.Ng" of year that reads back as year.
static bool write_decimal(double year, char *decimal, int size) {
    // Seventeen significant digits tell any double from its neighbours, so no more are tried; a
    // whole year such as 2028 stops at the first try.
    for (int digits = 4; digits <= 17; digits++) {
        double back;
        if (std::snprintf(decimal, size, "%.*g", digits, year) < size && read_decimal_year(decimal, &back) &&
            back == year)
            return true;
    }
    return false;
}

bool option_date(const char *program, const char *option, const char *text, double *year, char *decimal,
                 int size, int *status) {
    *status = STATUS_USAGE_ERROR;
    if (std::strcmp(text, "today") == 0) {
        char why[200];
        if (today_date(decimal, size, year, why, sizeof why))
            return true;
        *status = data_error(program, "%s today: %s", option, why);
        return false;
    }
    if (read_decimal_year(text, year)) {
        if (std::snprintf(decimal, size, "%s", text) < size)
            return true;
    } else if (read_day(text, year) && write_decimal(*year, decimal, size)) {
        return true;
    }
    usage_error(program, "%s %s: not a decimal year, YEAR,MONTH,DAY of a day or today", option, text);
    return false;
}
