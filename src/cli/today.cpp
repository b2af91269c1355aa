/*
 * Gives today as a decimal year, both as text and as a value. The environment variable, when set,
 * goes before the clock and its text is kept as given; otherwise the UTC day is rounded to
 * hundredths of its year.
 */
#include "today.h"

#include "decimal_text.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

bool today_date(char *text, int size, double *year, char *why, int why_size) {
    if (const char *given = std::getenv(TODAY_VARIABLE)) {
        if (!read_decimal_year(given, year) || std::snprintf(text, size, "%s", given) >= size) {
            std::snprintf(why, why_size, "%s=%s: not a decimal year", TODAY_VARIABLE, given);
            return false;
        }
        return true;
    }
    std::time_t now = std::time(nullptr);
    std::tm day;
    if (now == static_cast<std::time_t>(-1) || gmtime_r(&now, &day) == nullptr) {
        std::snprintf(why, why_size, "cannot read today's date from the clock");
        return false;
    }
    int y = day.tm_year + 1900;
    int days = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? 366 : 365;
    // Hundredths of the year gone by at the day's middle, rounded.
    int hundredths = (day.tm_yday * 200 + 100 + days) / (2 * days);
    // The last two days of a year round up to 100: December 30 of a common year gives (363 * 200 +
    // 465) / 730 = 100, which becomes the next year's ".00".
    if (hundredths == 100) {
        ++y;
        hundredths = 0;
    }
    std::snprintf(text, size, "%d.%02d", y, hundredths);
    *year = y + hundredths / 100.0;
    return true;
}
