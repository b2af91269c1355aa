// The field calculator's line formats: one input line "DATE COORD ALT LAT LON"
// and one output line, the same input fields followed by the field elements.
// Shared so that a program running the model in-process writes exactly the
// lines the calculator would.
#ifndef CALCULATOR_FORMAT_H
#define CALCULATOR_FORMAT_H

#include "field_model.h"

constexpr char CALCULATOR_HEADER[] =
    "Date Coord-System Altitude Latitude Longitude D_deg D_min I_deg I_min H_nT X_nT Y_nT Z_nT F_nT";

// An output line never exceeds this (without its line end). The elements
// take at most 74 characters and the separators 4, which leaves 80 for the
// five input fields together.
constexpr int CALCULATOR_LINE_MAX = 158;
constexpr int CALCULATOR_FIELDS_MAX = 80;
constexpr int CALCULATOR_FIELD_SIZE = CALCULATOR_FIELDS_MAX + 1;
constexpr int CALCULATOR_ANGLE_SIZE = 16;

struct calculator_point {
    // The fields exactly as read, echoed in the output line.
    char date_text[CALCULATOR_FIELD_SIZE];
    char coord_text[CALCULATOR_FIELD_SIZE];
    char altitude_text[CALCULATOR_FIELD_SIZE];
    char latitude_text[CALCULATOR_FIELD_SIZE];
    char longitude_text[CALCULATOR_FIELD_SIZE];

    double year;
    char coord;          // 'D' or 'M': geodetic; 'C': geocentric
    double altitude_km;  // height above the ellipsoid, or for 'C' the distance from the centre
    double latitude;     // -90..90
    double longitude;    // -360..360
};

// True when the line holds nothing but white space; such lines are skipped.
bool blank_input_line(const char *line, int length);

// Reads one input line of length characters (a line end, if present, counts
// as white space). False with the reason in why when it cannot be read.
bool parse_input_line(const char *line, int length, calculator_point *point, char *why, int why_size);

// The geodetic or geocentric evaluation, as the point's coordinate system says.
field_elements evaluate_calculator_point(const field_at_date &prepared, const calculator_point &point);

// "%4dd %2dm": whole degrees toward zero, then the rounded minutes as a
// magnitude with 60 carried into the degrees; the minutes carry the sign
// when the degrees are 0 ("   0d -36m"). degrees must be finite and within
// -360..360.
void format_angle(char *out, int out_size, double degrees);

// Writes the output line without a line end and returns its length, or -1
// when the values cannot be printed within CALCULATOR_LINE_MAX characters
// (or out_size is too small).
int format_output_line(char *out, int out_size, const calculator_point &point, const field_elements &field);

#endif
