// Evaluating the prepared model at one point. Everything that depends only
// on the date is in field_at_date; here are only the point's own terms.
#include "field_model.h"

#include <cmath>

static constexpr double PI = 3.14159265358979323846;
static constexpr double RADIANS = PI / 180.0;
static constexpr double DEGREES = 180.0 / PI;

static constexpr double REFERENCE_RADIUS_KM = 6371.2;
static constexpr double WGS84_A_KM = 6378.137;
static constexpr double WGS84_F = 1.0 / 298.257223563;
static constexpr double WGS84_E2 = WGS84_F * (2.0 - WGS84_F);

// At a geographic pole declination is only defined as the limit along the
// meridian, so the field is taken this far toward the equator.
static constexpr double POLE_OFFSET_DEG = 1e-5;

static double off_pole(double lat_deg) {
    if (lat_deg >= 90.0)
        return 90.0 - POLE_OFFSET_DEG;
    if (lat_deg <= -90.0)
        return -90.0 + POLE_OFFSET_DEG;
    return lat_deg;
}

void sum_field(const field_at_date &field, double cos_theta, double sin_theta, double cos_lambda,
               double sin_lambda, double radius_km, double *north, double *east, double *down) {
    const int degree = field.degree;

    // cos(m lambda) and sin(m lambda) by angle addition.
    double cos_m[FIELD_SIZE], sin_m[FIELD_SIZE];
    cos_m[0] = 1.0;
    sin_m[0] = 0.0;
    for (int m = 1; m <= degree; m++) {
        cos_m[m] = cos_m[m - 1] * cos_lambda - sin_m[m - 1] * sin_lambda;
        sin_m[m] = sin_m[m - 1] * cos_lambda + cos_m[m - 1] * sin_lambda;
    }

    // Gauss-normalised P(n,m) of cos theta and dP/dtheta for the last two
    // degrees; the Schmidt factors are already in the coefficients.
    double p_rows[2][FIELD_SIZE], dp_rows[2][FIELD_SIZE];
    double *p_last = p_rows[0], *dp_last = dp_rows[0];  // degree n - 1
    double *p = p_rows[1], *dp = dp_rows[1];            // degree n - 2, then n
    p_last[0] = 1.0;
    dp_last[0] = 0.0;

    const double ratio = REFERENCE_RADIUS_KM / radius_km;
    double scale = ratio * ratio;  // (A/r)^(n+2), one factor more each degree
    double x = 0.0, y = 0.0, z = 0.0;
    for (int n = 1; n <= degree; n++) {
        scale *= ratio;
        const double *g = field.g[n], *h = field.h[n], *mg = field.mg[n], *mh = field.mh[n];
        const double *k = field.k[n];
        // Degree n replaces degree n - 2 in place. K(n, n-1) is zero and
        // P(n-2, n-1) does not exist, so m = n - 1 has no third term.
        const double p_diagonal = p_last[n - 1], dp_diagonal = dp_last[n - 1];
        for (int m = 0; m <= n - 2; m++) {
            p[m] = cos_theta * p_last[m] - k[m] * p[m];
            dp[m] = cos_theta * dp_last[m] - sin_theta * p_last[m] - k[m] * dp[m];
        }
        p[n - 1] = cos_theta * p_diagonal;
        dp[n - 1] = cos_theta * dp_diagonal - sin_theta * p_diagonal;
        p[n] = sin_theta * p_diagonal;
        dp[n] = sin_theta * dp_diagonal + cos_theta * p_diagonal;

        double sum_x = 0.0, sum_y = 0.0, sum_z = 0.0;
        for (int m = 0; m <= n; m++) {
            const double in_phase = g[m] * cos_m[m] + h[m] * sin_m[m];
            const double quadrature = mg[m] * sin_m[m] - mh[m] * cos_m[m];
            sum_x += in_phase * dp[m];
            sum_y += quadrature * p[m];
            sum_z += in_phase * p[m];
        }
        x += scale * sum_x;
        y += scale * sum_y;
        z -= (n + 1) * scale * sum_z;

        double *swap = p_last;
        p_last = p;
        p = swap;
        swap = dp_last;
        dp_last = dp;
        dp = swap;
    }
    *north = x;
    *east = y / sin_theta;
    *down = z;
}

static field_elements elements(double x, double y, double z) {
    field_elements e;
    e.x = x;
    e.y = y;
    e.z = z;
    e.h = std::sqrt(x * x + y * y);
    e.f = std::sqrt(e.h * e.h + z * z);
    e.d = std::atan2(y, x) * DEGREES;
    e.i = std::atan2(z, e.h) * DEGREES;
    return e;
}

field_elements evaluate_geodetic(const field_at_date &prepared, double lat_deg, double lon_deg,
                                 double height_km) {
    const double phi = off_pole(lat_deg) * RADIANS;
    const double lambda = lon_deg * RADIANS;
    const double sin_phi = std::sin(phi), cos_phi = std::cos(phi);

    // Geodetic to geocentric on the WGS-84 ellipsoid.
    const double rc = WGS84_A_KM / std::sqrt(1.0 - WGS84_E2 * sin_phi * sin_phi);
    const double p = (rc + height_km) * cos_phi;
    const double z = (rc * (1.0 - WGS84_E2) + height_km) * sin_phi;
    const double r = std::sqrt(p * p + z * z);
    const double cos_theta = z * (1.0 / r);  // sine of the geocentric latitude
    const double sin_theta = p * (1.0 / r);  // its cosine

    double north, east, down;
    sum_field(prepared, cos_theta, sin_theta, std::cos(lambda), std::sin(lambda), r, &north, &east, &down);

    // Rotate by psi = geocentric minus geodetic latitude.
    const double cos_psi = sin_theta * cos_phi + cos_theta * sin_phi;
    const double sin_psi = cos_theta * cos_phi - sin_theta * sin_phi;
    return elements(north * cos_psi - down * sin_psi, east, north * sin_psi + down * cos_psi);
}

field_elements evaluate_geocentric(const field_at_date &prepared, double lat_deg, double lon_deg,
                                   double radius_km) {
    const double phi = off_pole(lat_deg) * RADIANS;
    const double lambda = lon_deg * RADIANS;
    double north, east, down;
    sum_field(prepared, std::sin(phi), std::cos(phi), std::cos(lambda), std::sin(lambda), radius_km, &north,
              &east, &down);
    return elements(north, east, down);
}
