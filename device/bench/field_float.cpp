/*
 * Evaluates a spherical harmonic field model at one point in single precision and returns its
 * declination. The geodetic position is turned into a geocentric radius and colatitude, the
 * harmonics are summed degree by degree into north, east and down parts, and these are rotated
 * back to geodetic north for the angle. Coefficients come from the device's tables through the
 * read helpers, and no state is kept between calls.
 */
#include "field_float.h"

#include <math.h>

#include "device_data.h"
#include "table_read.h"

static const float RADIANS = 3.14159265f / 180.0f;
static const float DEGREES = 180.0f / 3.14159265f;
static const float REFERENCE_RADIUS_KM = 6371.2f;
static const float WGS84_A_KM = 6378.137f;
static const float WGS84_E2 = 0.00669437999f;
static const float HEIGHT_KM = 0.1f;
static const int16_t MAX_DEGREE = 12;

// Index into the triangular tables, row n after row n - 1: (1, 0) is 1, (2, 1) is 4 and (12, 12)
// is 90.
static int16_t term(int16_t n, int16_t m) {
    return static_cast<int16_t>(n * (n + 1) / 2 + m);
}

float field_declination(float latitude, float longitude) {
    // At a pole declination is the limit along the meridian.
    float phi = (latitude > 89.999f ? 89.999f : latitude < -89.999f ? -89.999f : latitude) * RADIANS;
    float lambda = longitude * RADIANS;
    float sin_phi = sinf(phi), cos_phi = cosf(phi);
    float rc = WGS84_A_KM / sqrtf(1.0f - WGS84_E2 * sin_phi * sin_phi);
    float p = (rc + HEIGHT_KM) * cos_phi;
    float z = (rc * (1.0f - WGS84_E2) + HEIGHT_KM) * sin_phi;
    float r = sqrtf(p * p + z * z);
    float cos_theta = z / r, sin_theta = p / r;

    float cos_m[MAX_DEGREE + 1], sin_m[MAX_DEGREE + 1];
    float cos_lambda = cosf(lambda), sin_lambda = sinf(lambda);
    cos_m[0] = 1.0f;
    sin_m[0] = 0.0f;
    // Must not exceed MAX_DEGREE, which sizes the arrays here.
    int16_t degree = read_i16(&model_degree);
    for (int16_t m = 1; m <= degree; m++) {
        // Angle addition gives cos and sin of m times the longitude without further trigonometric
        // calls.
        cos_m[m] = cos_m[m - 1] * cos_lambda - sin_m[m - 1] * sin_lambda;
        sin_m[m] = sin_m[m - 1] * cos_lambda + cos_m[m - 1] * sin_lambda;
    }

    // Gauss-normalised P(n, m) and dP/dtheta of the last two degrees.
    float p_rows[2][MAX_DEGREE + 1], dp_rows[2][MAX_DEGREE + 1];
    float *p_last = p_rows[0], *dp_last = dp_rows[0];
    float *pn = p_rows[1], *dpn = dp_rows[1];
    p_last[0] = 1.0f;
    dp_last[0] = 0.0f;
    float ratio = REFERENCE_RADIUS_KM / r;
    float scale = ratio * ratio;
    float north = 0.0f, east = 0.0f, down = 0.0f;
    for (int16_t n = 1; n <= degree; n++) {
        // Holds ratio to the power n + 2 from here on.
        scale *= ratio;
        float p_diagonal = p_last[n - 1], dp_diagonal = dp_last[n - 1];
        // On entry pn still holds degree n - 2, which the recurrence reads just before overwriting
        // it. At n = 1 the loop is empty, so the unset row is not read.
        for (int16_t m = 0; m <= n - 2; m++) {
            float k = read_float(&model_k[term(n, m)]);
            pn[m] = cos_theta * p_last[m] - k * pn[m];
            dpn[m] = cos_theta * dp_last[m] - sin_theta * p_last[m] - k * dpn[m];
        }
        pn[n - 1] = cos_theta * p_diagonal;
        dpn[n - 1] = cos_theta * dp_diagonal - sin_theta * p_diagonal;
        pn[n] = sin_theta * p_diagonal;
        dpn[n] = sin_theta * dp_diagonal + cos_theta * p_diagonal;
        float sum_x = 0.0f, sum_y = 0.0f, sum_z = 0.0f;
        for (int16_t m = 0; m <= n; m++) {
            float g = read_float(&model_g[term(n, m)]), h = read_float(&model_h[term(n, m)]);
            float in_phase = g * cos_m[m] + h * sin_m[m];
            float quadrature = m * (g * sin_m[m] - h * cos_m[m]);
            sum_x += in_phase * dpn[m];
            sum_y += quadrature * pn[m];
            sum_z += in_phase * pn[m];
        }
        north += scale * sum_x;
        east += scale * sum_y;
        down -= (n + 1) * scale * sum_z;
        // Swapping pointers makes this degree the last one and leaves the older row to be
        // overwritten.
        float *swap = p_last;
        p_last = pn;
        pn = swap;
        swap = dp_last;
        dp_last = dpn;
        dpn = swap;
    }
    // Not a division by zero even at a pole, because the latitude was held to 89.999 degrees.
    east /= sin_theta;
    // From geocentric to geodetic north.
    float cos_psi = sin_theta * cos_phi + cos_theta * sin_phi;
    float sin_psi = cos_theta * cos_phi - sin_theta * sin_phi;
    float x = north * cos_psi - down * sin_psi;
    return atan2f(east, x) * DEGREES;
}
