// The date of a table on a command line, in the spellings the field
// calculator takes for a day, and today.
#ifndef DECLINATION_DATE_OPTION_H
#define DECLINATION_DATE_OPTION_H

// Reads text as a decimal year ("2027.01"), YEAR,MONTH,DAY of a day that
// exists, counted as the calculator counts it ("2027,1,3" is 2027 + 3/365:
// January 1 is year + 1/365, December 31 the next year itself), or "today"
// (today_date: hundredths of a year, DECLINATION_TODAY in tests). Its value
// in *year, and in decimal[0..size) a plain decimal year that reads back as
// exactly that value, for the calculator's input lines and a header's
// comment. False after a usage error (or, for a clock that cannot be read,
// a data error in *status).
bool option_date(const char *program, const char *option, const char *text, double *year, char *decimal,
                 int size, int *status);

#endif
