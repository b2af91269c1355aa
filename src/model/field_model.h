// The main-field model: a spherical-harmonic expansion of the Earth's
// magnetic field read from a coefficient file, prepared once for a date and
// then evaluated point by point.
#ifndef FIELD_MODEL_H
#define FIELD_MODEL_H

// The highest degree a model may have: 13, the degree of the newer blocks
// of the international reference field; a term of a higher degree is
// refused.
constexpr int FIELD_MAX_DEGREE = 13;
constexpr int FIELD_SIZE = FIELD_MAX_DEGREE + 1;  // index [n][m], 0..13
constexpr int FIELD_NAME_SIZE = 32;
constexpr int FIELD_MAX_BLOCKS = 30;       // models in one calculator-format file
constexpr double FIELD_VALID_YEARS = 5.0;  // a .COF model is valid [epoch, epoch + 5)

// One model of a file, its coefficients as the file gives them, in nT and
// nT/year; [n][m] with 1 <= n <= degree and 0 <= m <= n, everything else
// zero. A block whose rates are of degree 0 is carried to the next block by
// interpolation; otherwise its rates up to rate_degree carry it forward.
struct field_block {
    char name[FIELD_NAME_SIZE];
    double epoch;
    double first_year, last_year;  // the years it answers, [first_year, last_year)
    bool altitude_limited;         // the calculator's header gives altitude limits, in km:
    double altitude_min_km, altitude_max_km;
    int degree;
    int rate_degree;
    double g[FIELD_SIZE][FIELD_SIZE];
    double h[FIELD_SIZE][FIELD_SIZE];
    double g_rate[FIELD_SIZE][FIELD_SIZE];
    double h_rate[FIELD_SIZE][FIELD_SIZE];
};

// A coefficient file: one block (a .COF file, or the calculator's format
// with one model) or up to FIELD_MAX_BLOCKS in the order of their dates.
struct field_model {
    char name[FIELD_NAME_SIZE * 2 + 2];  // the block's name, or "FIRST..LAST"
    double epoch;                        // the first block's epoch
    double valid_from, valid_until;      // the first block's first year, the last block's last year
    int degree;                          // the highest degree of any block
    int block_count;
    field_block block[FIELD_MAX_BLOCKS];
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
// "n m g h gdot hdot", an end line of 9s) or the calculator's own: blocks of
// a header "NAME EPOCH DEGREE SV-DEGREE 0 FROM UNTIL ALT-MIN ALT-MAX NAME 0"
// and term lines "n m g h gdot hdot NAME NUMBER", to the end of the file.
// On failure returns false with the reason in why (the model is then
// unusable).
bool load_field_model(const char *path, field_model *model, char *why, int why_size);

// True when year lies in the model's validity [valid_from, valid_until).
bool date_in_validity(const field_model &model, double year);

// How the field calculator takes a date: within the validity, in the year
// after it (answered with a warning), or refused (before the validity, or
// more than a year past the end).
enum class calculator_date { valid, year_after, refused };
calculator_date calculator_date_rule(const field_model &model, double year);

// The block that answers for a date: the first whose last year lies after
// it, or the last.
int field_block_for(const field_model &model, double year);

// The coefficients at year from the block with index block: interpolated
// toward the next block when the block has no rates (a degree missing in
// one of them counts as 0), else carried by its rates up to their degree.
// prepare_field takes the block for the date.
void prepare_field_from(const field_model &model, int block, double year, field_at_date *prepared);
void prepare_field(const field_model &model, double year, field_at_date *prepared);

// The model's rate of change at a date, prepared like the field: the
// coefficients' yearly rates (for a block without rates its slope toward
// the next block). Evaluated at a point it gives the rates of X, Y and Z;
// element_rates turns them and the field there into the rates of every
// element (D and I in degrees a year).
void prepare_field_rate(const field_model &model, double year, field_at_date *rate);
field_elements element_rates(const field_elements &field, const field_elements &rate_xyz);

// Geodetic latitude and longitude in degrees, height above the WGS-84
// ellipsoid in km. Components are along the geodetic north and down.
field_elements evaluate_geodetic(const field_at_date &prepared, double lat_deg, double lon_deg,
                                 double height_km);

// Geocentric latitude and longitude in degrees, distance from the Earth's
// centre in km. Components are along the geocentric north and down.
field_elements evaluate_geocentric(const field_at_date &prepared, double lat_deg, double lon_deg,
                                   double radius_km);

// The sum over the prepared coefficients at a geocentric colatitude theta
// (given as its cosine and sine), longitude lambda and radius: north, east
// and down components in the geocentric frame.
void sum_field(const field_at_date &prepared, double cos_theta, double sin_theta, double cos_lambda,
               double sin_lambda, double radius_km, double *north, double *east, double *down);

#endif
