// Today's date as a decimal year, for the programs that answer for today.
#ifndef DECLINATION_TODAY_H
#define DECLINATION_TODAY_H

// The environment variable that stands in for the clock: a decimal year
// ("2026.97"). Tests set it, so that what they expect holds on any day.
#define TODAY_VARIABLE "DECLINATION_TODAY"

// Today (UTC) in hundredths of a year at the day's middle, "2027.01", as
// the build's tables for today are dated; or DECLINATION_TODAY when set.
// Writes the text into text[0..size) and its value into *year. False with
// a one-line reason in why when DECLINATION_TODAY is not a decimal year or
// the clock cannot be read.
bool today_date(char *text, int size, double *year, char *why, int why_size);

#endif
