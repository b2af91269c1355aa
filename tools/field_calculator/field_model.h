// The main-field model: a spherical-harmonic expansion of the Earth's
// magnetic field read from a coefficient file, prepared once for a date and
// then evaluated point by point.
#ifndef FIELD_MODEL_H
#define FIELD_MODEL_H

constexpr int FIELD_MAX_DEGREE = 12;
constexpr int FIELD_SIZE = FIELD_MAX_DEGREE + 1;  // index [n][m], 0..12
constexpr int FIELD_NAME_SIZE = 32;
constexpr double FIELD_VALID_YEARS = 5.0;         // a model is valid [epoch, epoch + 5)

// Coefficients as the file gives them, in nT and nT/year; [n][m] with
// 1 <= n <= degree and 0 <= m <= n, everything else zero.
struct field_model {
    double epoch;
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

// Reads a coefficient file. On failure returns false with the reason in why
// (the model is then unusable).
bool load_field_model(const char *path, field_model *model, char *why, int why_size);

// True when year lies in the model's validity [epoch, epoch + 5).
bool date_in_validity(const field_model &model, double year);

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
