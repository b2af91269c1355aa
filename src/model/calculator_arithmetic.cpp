// The field as the calculator computes it for one input line. The sum over
// the coefficients is the model's own; around it stand the calculator's
// habits, each of which changes a printed digit on some lines: its factor
// from degrees to radians, its ellipsoid, its latitude near a geographic
// pole and its formula for the declination.
#include "calculator_format.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

// Degrees to radians as the calculator has it, 1.4e-7 of itself short of
// pi/180, and its pi for the way back.
static constexpr double CALCULATOR_RADIANS = 0.01745329;
static constexpr double CALCULATOR_PI = 3.141592654;
static constexpr double CALCULATOR_DEGREES = 180.0 / CALCULATOR_PI;

// The squared semi-axes of the WGS-84 ellipsoid in km^2, as the calculator
// rounds them.
static constexpr double SEMI_MAJOR_SQUARED = 40680631.59;
static constexpr double SEMI_MINOR_SQUARED = 40408299.98;

// Nearer a geographic pole than this the cosine of the latitude is taken at
// this distance from it; the sine keeps the latitude given.
static constexpr double POLE_COSINE_DEGREES = 0.001;

// Where H + X is smaller than this the declination is taken as half a turn.
static constexpr double HALF_TURN_BELOW_NT = 1e-4;

// The radius the calculator measures a geocentric point's limits from.
static constexpr double REFERENCE_RADIUS_KM = 6371.2;

bool calculator_altitude_range(const field_model &model, double year, char coord, double *lowest,
                               double *highest) {
    const field_block &block = model.block[field_block_for(model, year)];
    if (!block.altitude_limited)
        return false;
    const double base = coord == 'C' ? REFERENCE_RADIUS_KM : 0.0;
    *lowest = base + block.altitude_min_km;
    *highest = base + block.altitude_max_km;
    return true;
}

void prepare_calculator_model(const field_model &model, double year, calculator_model *prepared) {
    prepared->year = year;
    const int block = field_block_for(model, year);
    prepare_field_from(model, block, year, &prepared->now);
    prepare_field_from(model, block, year + 1.0, &prepared->year_later);
}

static field_elements evaluate_at(const field_at_date &field, const calculator_point &point) {
    const double latitude = point.latitude;
    double cosine_latitude = latitude;
    if (90.0 - latitude < POLE_COSINE_DEGREES)
        cosine_latitude = 90.0 - POLE_COSINE_DEGREES;
    else if (90.0 + latitude < POLE_COSINE_DEGREES)
        cosine_latitude = -90.0 + POLE_COSINE_DEGREES;
    const double sin_phi = std::sin(latitude * CALCULATOR_RADIANS);
    const double cos_phi = std::cos(cosine_latitude * CALCULATOR_RADIANS);
    const double lambda = point.longitude * CALCULATOR_RADIANS;

    // Geodetic to geocentric: the radius, and the tilt between the frames
    // as its cosine and sine.
    double radius = point.altitude_km, tilt_cos = 1.0, tilt_sin = 0.0;
    if (point.coord == 'D') {
        const double height = point.altitude_km;
        const double a = SEMI_MAJOR_SQUARED * cos_phi * cos_phi, b = SEMI_MINOR_SQUARED * sin_phi * sin_phi;
        const double sum = a + b, root = std::sqrt(sum);
        radius = std::sqrt(height * (height + 2.0 * root) +
                           (SEMI_MAJOR_SQUARED * a + SEMI_MINOR_SQUARED * b) / sum);
        tilt_cos = (height + root) / radius;
        tilt_sin = (SEMI_MAJOR_SQUARED - SEMI_MINOR_SQUARED) / root * sin_phi * cos_phi / radius;
    }
    const double cos_theta = sin_phi * tilt_cos - cos_phi * tilt_sin;  // sine of the geocentric latitude
    const double sin_theta = cos_phi * tilt_cos + sin_phi * tilt_sin;  // its cosine

    double north, east, down;
    sum_field(field, cos_theta, sin_theta, std::cos(lambda), std::sin(lambda), radius, &north, &east, &down);

    field_elements e;
    e.x = north * tilt_cos + down * tilt_sin;
    e.y = east;
    e.z = down * tilt_cos - north * tilt_sin;
    e.h = std::sqrt(e.x * e.x + e.y * e.y);
    e.f = std::sqrt(e.h * e.h + e.z * e.z);
    e.d = e.h + e.x < HALF_TURN_BELOW_NT ? 180.0 : 2.0 * std::atan2(e.y, e.h + e.x) * CALCULATOR_DEGREES;
    e.i = std::atan2(e.z, e.h) * CALCULATOR_DEGREES;
    return e;
}

calculator_answer evaluate_calculator_point(const calculator_model &prepared, const calculator_point &point) {
    calculator_answer a;
    a.now = evaluate_at(prepared.now, point);
    field_elements later = evaluate_at(prepared.year_later, point);
    a.rate.x = later.x - a.now.x;
    a.rate.y = later.y - a.now.y;
    a.rate.z = later.z - a.now.z;
    a.rate.h = later.h - a.now.h;
    a.rate.f = later.f - a.now.f;
    a.rate.d = std::remainder(later.d - a.now.d, 360.0);  // the short way round
    a.rate.i = later.i - a.now.i;
    a.at_geographic_pole = 90.0 - std::fabs(point.latitude) <= CALCULATOR_POLE_DEGREES;
    a.no_declination = a.now.h < CALCULATOR_WEAKEST_H;
    return a;
}

// The distance from the Earth's centre, in km, near enough to judge whether
// the model's terms can be summed there.
static double rough_radius(const calculator_point &point) {
    return std::fabs(point.coord == 'C' ? point.altitude_km : REFERENCE_RADIUS_KM + point.altitude_km);
}

bool calculator_point_computable(const field_model &model, const calculator_point &point, char *why,
                                 int why_size) {
    const double radius = rough_radius(point);
    // (A/r)^(n+2) of the highest degree must stay a normal double.
    const double farthest = REFERENCE_RADIUS_KM * std::pow(DBL_MIN, -1.0 / (model.degree + 2));
    if (std::isfinite(radius) && radius <= farthest)
        return true;
    std::snprintf(why, why_size,
                  "%s %s lies so far from the Earth that the model's terms of degree %d vanish in double "
                  "precision; up to %.0e km from the centre can be computed",
                  point.coord == 'C' ? "distance from the centre" : "altitude", point.altitude_text,
                  model.degree, farthest);
    return false;
}

// The coefficient of greatest size in any block, for a message.
static void largest_coefficient(const field_model &model, char *out, int out_size) {
    double largest = -1.0;
    for (int b = 0; b < model.block_count; b++) {
        const field_block &k = model.block[b];
        for (int n = 1; n <= k.degree; n++)
            for (int m = 0; m <= n; m++) {
                const double values[4] = {k.g[n][m], k.h[n][m], k.g_rate[n][m], k.h_rate[n][m]};
                static const char *const NAMES[4] = {"g", "h", "gdot", "hdot"};
                for (int i = 0; i < 4; i++)
                    if (std::fabs(values[i]) > largest) {
                        largest = std::fabs(values[i]);
                        std::snprintf(out, out_size, "%s %s %d %d = %g nT%s", k.name, NAMES[i], n, m,
                                      values[i], i < 2 ? "" : " a year");
                    }
            }
    }
}

void unprintable_reason(const field_model &model, const calculator_model &prepared,
                        const calculator_point &point, char *why, int why_size) {
    calculator_point surface = point;
    surface.coord = 'C';
    surface.altitude_km = REFERENCE_RADIUS_KM;
    char line[CALCULATOR_LINE_MAX + 1];
    if (format_output_line(line, sizeof line, surface, evaluate_calculator_point(prepared, surface)) >= 0) {
        std::snprintf(why, why_size,
                      "the field there is too strong to print: the point is too near the Earth's centre");
        return;
    }
    char coefficient[FIELD_NAME_SIZE + 64] = "";
    largest_coefficient(model, coefficient, sizeof coefficient);
    std::snprintf(why, why_size,
                  "the field there is too strong to print, and so at the Earth's surface: the model's "
                  "coefficients are too large (its largest, %s)",
                  coefficient);
}
