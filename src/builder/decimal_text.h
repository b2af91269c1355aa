// Decimal numbers as the project's files and command lines write them:
// plain digits and a point, nothing a C library would also take.
#ifndef DECLINATION_DECIMAL_TEXT_H
#define DECLINATION_DECIMAL_TEXT_H

// True when [text, text + length) is a plain decimal number: an optional
// sign, digits with at most one decimal point among or around them, and
// nothing else (no exponent, no hexadecimal, no "inf"); its value in *value.
bool read_plain_decimal(const char *text, int length, double *value);

// A date as a program takes it on its command line: one plain decimal
// number ("2012.5"; no exponent or hexadecimal) and nothing else, short
// enough to stand in a calculator input line.
bool read_decimal_year(const char *text, double *year);

#endif
