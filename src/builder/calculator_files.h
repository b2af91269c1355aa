// The two files shared with the field calculator: the input file the tool
// writes ("geomag70_input.txt") and the output lines it reads back.
#ifndef DECLINATION_CALCULATOR_FILES_H
#define DECLINATION_CALCULATOR_FILES_H

#include "decimal_text.h"
#include "table_format.h"

#include <cstdint>

extern const char CALCULATOR_INPUT_FILE[];   // "geomag70_input.txt"
extern const char CALCULATOR_OUTPUT_FILE[];  // "geomag70_output_1.txt"

// The date of every point the tool asks for.
extern const char CALCULATOR_INPUT_DATE[];  // "2012.5"

// The latitude asked for the pole rows: the calculator gives no declination
// at a geographic pole itself, and 0.01 degree from it the declination along
// each meridian is already its limit at the pole.
extern const char POLE_ROW_LATITUDE[];  // "89.99"

// One input line of the grid node at whole-degree latitude and longitude,
// "DATE D M100 LAT LON\n" (geodetic, 100 m above mean sea level; the pole
// rows at -89.99 and 89.99), into out; its length, or -1 when it does not
// fit.
int format_input_line(char *out, int out_size, const char *date, short latitude, short longitude);

// Writes the 2701 grid points to path, replacing it whole. False on failure,
// with a one-line reason in why; the old file is then untouched.
bool write_input_file(const char *path, char *why, int why_size);

// The menu action: writes CALCULATOR_INPUT_FILE in the current directory.
// False (after one line on standard error) when it could not be written.
bool build_input_file();

// floor(x + 0.5): halves go up, also for negative values.
double round_half_up(double x);

enum class line_problem {
    none,
    too_few_spaces,              // fewer than five spaces
    no_degree_mark,              // no "d" after the degrees
    no_minute_mark,              // no "m" after the "d"
    no_degree_digits,            // degree text is not an optional minus and digits
    degree_text_too_long,        // more than four characters
    degrees_too_large,           // beyond 180
    minutes_not_a_number,        // minute text is not an optional sign and digits
    minutes_too_large,           // beyond 60
    beyond_180,                  // the rounded value lies beyond +-180 (180d 30m and more)
    no_space_after_degree_mark,  // "5d30m": the calculator always writes "d "
    minus_on_minutes,            // "5d -30m": only below one degree do the minutes carry the sign
    no_declination,              // "NaN": the calculator gives no declination there
    no_column,                   // the line ends before the intensity's column
    intensity_not_a_number,      // not a plain decimal number of nT
    out_of_range,                // an inclination beyond +-90, an intensity beyond 0..70000 nT
};

// The five input fields echoed at the start of an output line.
constexpr int ECHO_FIELDS = 5;
enum { ECHO_DATE, ECHO_COORD, ECHO_ALTITUDE, ECHO_LATITUDE, ECHO_LONGITUDE };

// The declination of one calculator output line in whole degrees (or the
// quantity asked for in its stored units), or the reason it cannot be read.
struct line_reading {
    line_problem problem;
    int16_t declination;  // valid only when problem is line_problem::none
    int16_t value;        // the quantity's: the same for declination
    const char *column;   // the column a problem lies in: "D", "I", "H" or "F"
    // The echoed fields as pieces of the line (the text between the spaces);
    // set whenever five spaces were found, also for no_declination.
    const char *echo[ECHO_FIELDS];
    int echo_length[ECHO_FIELDS];
};

// Reads one output line: length bytes at line (line ends and NUL bytes are
// ordinary characters here; nothing past length is read). The fields end at
// the fifth space, each space crossed counting once. quantity (enum
// decl_quantity) chooses the column: D for declination (what follows it is
// not read), I for inclination in whole degrees rounded as D is, H or F for
// an intensity in units of 10 nT rounded half up. Where the calculator
// gives no D ("NaN") the other columns still read.
[[nodiscard]] line_reading read_calculator_line(const char *line, int length,
                                                int quantity = DECL_QUANTITY_DECLINATION);

// A short text for a problem, such as "no \"d\" after the degrees".
const char *line_problem_text(line_problem problem);

#endif
