/*
 * Turns a Gregorian date into a decimal year, correcting common-year month tables by the leap-year
 * test.
 */
#include "calendar_date.h"

static const int DAYS_BEFORE[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
static const int DAYS_IN[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool is_leap_year(long year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(long year, int month) {
    return DAYS_IN[month - 1] + (month == 2 && is_leap_year(year) ? 1 : 0);
}

// The leap day counts only from March on: March 1, 2024 gives 59 + 1 + 1 = 61.
int calendar_day_of_year(long year, int month, long day) {
    return DAYS_BEFORE[month - 1] + (month > 2 && is_leap_year(year) ? 1 : 0) + (int)day;
}

// The floating-point divisor keeps the fraction: July 2, 2023 gives 2023 + 183/365.
double calendar_decimal_year(long year, int month, long day) {
    return (double)year + calendar_day_of_year(year, month, day) / (is_leap_year(year) ? 366.0 : 365.0);
}
