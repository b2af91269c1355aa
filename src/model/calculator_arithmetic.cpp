// The field as the calculator computes it for one input line. The sum over
// the coefficients is the model's own; around it stand the calculator's
// habits, each of which changes a printed digit on some lines: its factor
// from degrees to radians, its ellipsoid, its latitude near a geographic
// pole and its formula for the declination.
#include "calculator_format.h"

#include <cmath>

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

bool calculator_altitude_range(const field_model &model, char coord, double *lowest, double *highest) {
    if (!model.altitude_limited)
        return false;
    const double base = coord == 'C' ? REFERENCE_RADIUS_KM : 0.0;
    *lowest = base + model.altitude_min_km;
    *highest = base + model.altitude_max_km;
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
