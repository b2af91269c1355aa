// The main-field model: a spherical-harmonic expansion of the Earth's
// magnetic field read from a coefficient file, prepared once for a date and
// then evaluated point by point.
#ifndef FIELD_MODEL_H
#define FIELD_MODEL_H

constexpr int FIELD_MAX_DEGREE = 12;
constexpr int FIELD_SIZE = FIELD_MAX_DEGREE + 1;  // index [n][m], 0..12
constexpr int FIELD_NAME_SIZE = 32;
constexpr double FIELD_VALID_YEARS = 5.0;         // a .COF model is valid [epoch, epoch + 5)

// Coefficients as the file gives them, in nT and nT/year; [n][m] with
// 1 <= n <= degree and 0 <= m <= n, everything else zero.
struct field_model {
    double epoch;
    double valid_until;  // the end of its validity, which begins at the epoch
    char name[FIELD_NAME_SIZE];
    int degree;
    double g[FIELD_SIZE][FIELD_SIZE];
    double h[FIELD_SIZE][FIELD_SIZE];
    double g_rate[FIELD_SIZE][FIELD_SIZE];
    double h_rate[FIELD_SIZE][FIELD_SIZE];
};

// The model at one date: g(t) and h(t) already multiplied by the Schmidt
// factors, so that they apply to Gauss-normalised Legendre functions, the
// same times m for the east component, and the constants of the Legendre
// recurrence.
struct field_at_date {
    int degree;
    double g[FIELD_SIZE][FIELD_SIZE];
    double h[FIELD_SIZE][FIELD_SIZE];
    double mg[FIELD_SIZE][FIELD_SIZE];
    double mh[FIELD_SIZE][FIELD_SIZE];
    double k[FIELD_SIZE][FIELD_SIZE];
};

// North, east and down components, horizontal and total intensity in nT;
// declination d and inclination i in degrees.
struct field_elements {
    double x, y, z, h, f, d, i;
};

// Reads a coefficient file, in either of its two formats, told apart by the
// first line: the .COF form ("EPOCH NAME RELEASE-DATE", term lines
// "n m g h gdot hdot", an end line of 9s) or the calculator's own (a header
// "NAME EPOCH DEGREE SV-DEGREE 0 FROM UNTIL ALT-MIN ALT-MAX NAME 0" and term
// lines "n m g h gdot hdot NAME NUMBER" to the end of the file; one model a
// file is read). On failure returns false with the reason in why (the model
// is then unusable).
bool load_field_model(const char *path, field_model *model, char *why, int why_size);

// True when year lies in the model's validity [epoch, valid_until).
bool date_in_validity(const field_model &model, double year);

// How the field calculator takes a date: within the validity, in the year
// after it (answered with a warning), or refused (before the epoch, or more
// than a year past the end).
enum class calculator_date { valid, year_after, refused };
calculator_date calculator_date_rule(const field_model &model, double year);

void prepare_field(const field_model &model, double year, field_at_date *prepared);

// Geodetic latitude and longitude in degrees, height above the WGS-84
// ellipsoid in km. Components are along the geodetic north and down.
field_elements evaluate_geodetic(const field_at_date &prepared, double lat_deg, double lon_deg,
                                 double height_km);

// Geocentric latitude and longitude in degrees, distance from the Earth's
// centre in km. Components are along the geocentric north and down.
field_elements evaluate_geocentric(const field_at_date &prepared, double lat_deg, double lon_deg,
                                   double radius_km);

#endif
