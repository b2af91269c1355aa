// A calendar day as the field calculator counts it in a decimal year.
#ifndef DECLINATION_CALENDAR_DATE_H
#define DECLINATION_CALENDAR_DATE_H

bool is_leap_year(long year);

// The days of month (1..12) of year.
int days_in_month(long year, int month);

// The day of the year of YEAR,MONTH,DAY, counting the day itself: January 1
// is day 1. day is not held to its month (February 30 is day 61); month
// must lie in 1..12.
int calendar_day_of_year(long year, int month, long day);

// year + calendar_day_of_year / the days of the year: January 1 is
// year + 1/365 (1/366 in a leap year), December 31 the next year itself.
double calendar_decimal_year(long year, int month, long day);

#endif
