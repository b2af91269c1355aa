// The field calculator's line formats: one input line "DATE COORD ALT LAT LON"
// and one output line, the same input fields followed by the field elements.
// Shared so that a program running the model in-process writes exactly the
// lines the calculator would.
#ifndef CALCULATOR_FORMAT_H
#define CALCULATOR_FORMAT_H

#include "field_model.h"

constexpr char CALCULATOR_HEADER[] =
    "Date Coord-System Altitude Latitude Longitude D_deg D_min I_deg I_min H_nT X_nT Y_nT Z_nT F_nT "
    "dD_min dI_min dH_nT dX_nT dY_nT dZ_nT dF_nT";

// The five input fields together are at most this long; an output line
// (without its line end) at most CALCULATOR_LINE_MAX characters, which holds
// the fields, their spaces and the results at any width they can print.
constexpr int CALCULATOR_FIELDS_MAX = 80;
constexpr int CALCULATOR_FIELD_SIZE = CALCULATOR_FIELDS_MAX + 1;
constexpr int CALCULATOR_LINE_MAX = 400;
constexpr int CALCULATOR_ANGLE_SIZE = 48;
constexpr int CALCULATOR_NOTE_SIZE = 240;

// Within this many degrees of a geographic pole the calculator gives no
// declination and no north or east component; below this horizontal
// intensity (nT, at a magnetic pole) no declination.
constexpr double CALCULATOR_POLE_DEGREES = 0.001;
constexpr double CALCULATOR_WEAKEST_H = 100.0;

struct calculator_point {
    // The fields exactly as read, echoed in the output line.
    char date_text[CALCULATOR_FIELD_SIZE];
    char coord_text[CALCULATOR_FIELD_SIZE];
    char altitude_text[CALCULATOR_FIELD_SIZE];
    char latitude_text[CALCULATOR_FIELD_SIZE];
    char longitude_text[CALCULATOR_FIELD_SIZE];

    double year;
    char coord;          // 'D': geodetic; 'C': geocentric
    double altitude_km;  // height above the ellipsoid, or for 'C' the distance from the centre
    double latitude;     // -90..90
    double longitude;    // -180..180

    // How the calculator's reading differs from what was plainly meant
    // ("-60,23" is read as -60, its minutes dropped), as one line; empty
    // when it does not.
    char note[CALCULATOR_NOTE_SIZE];
};

// The model as the calculator uses it for one date: prepared at the date
// and a year later, whose difference gives the yearly rates. The year later
// is taken from the same model, or pair of models, as the date (for a date
// in the last year of an interpolated pair, on the line through that pair).
struct calculator_model {
    double year;
    field_at_date now;
    field_at_date year_later;
};

void prepare_calculator_model(const field_model &model, double year, calculator_model *prepared);

// One point's answer: the field elements at the date and their change over
// the following year (declination and inclination in degrees, the short way
// round), and which of them the calculator leaves out.
struct calculator_answer {
    field_elements now;
    field_elements rate;
    bool at_geographic_pole;  // no D, X, Y and no rates of them
    bool no_declination;      // no D and no rate of it
};

// True when the line holds nothing but white space; such lines are skipped.
bool blank_input_line(const char *line, int length);

// Reads one input line of length characters (a line end, if present, counts
// as white space) as the calculator reads it: DATE a decimal year or
// YEAR,MONTH,DAY, COORD a word beginning with D or C in either case, ALT a
// unit letter K, M or F in either case and a number, LAT and LON both
// decimal degrees or both DEG,MIN,SEC; each number read by its start.
// False with the reason in why when it cannot be read, or where the
// calculator would read it plainly wrong (a hemisphere letter, a geocentric
// distance in metres or feet, a month outside 1..12, a range of dates).
bool parse_input_line(const char *line, int length, calculator_point *point, char *why, int why_size);

// The heights the header of the model block answering for year allows, in
// km, for the point's coordinate system: for D the height itself, for C the
// distance from the centre (the reference radius 6371.2 km added to both
// limits). False when the file gives no limits (a .COF file), and then the
// point is not limited.
bool calculator_altitude_range(const field_model &model, double year, char coord, double *lowest,
                               double *highest);

// False, with the reason in why, for a point so far from the Earth that
// the model's terms vanish in double precision or its distance is not
// finite (possible only where the file gives no altitude limits).
bool calculator_point_computable(const field_model &model, const calculator_point &point, char *why,
                                 int why_size);

// Why a point's answer cannot be printed (format_output_line gave -1): the
// model's coefficients, when the field is as strong at the Earth's
// reference radius, else the point's nearness to the Earth's centre.
void unprintable_reason(const field_model &model, const calculator_model &prepared,
                        const calculator_point &point, char *why, int why_size);

// The geodetic or geocentric evaluation, as the point's coordinate system
// says, at the date and a year later.
calculator_answer evaluate_calculator_point(const calculator_model &prepared, const calculator_point &point);

// "%4dd %2.0fm": whole degrees toward zero, then the rest in minutes, as a
// magnitude, rounded by the format (so 59.6 minutes print as "60m"); the
// minutes carry the sign when the degrees are 0 ("   0d -36m", "   0d -0m").
// degrees must be finite.
void format_angle(char *out, int out_size, double degrees);

// Writes the output line without a line end and returns its length, or -1
// when it does not fit out_size or CALCULATOR_LINE_MAX.
int format_output_line(char *out, int out_size, const calculator_point &point,
                       const calculator_answer &answer);

#endif
