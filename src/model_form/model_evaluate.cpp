// The packed coefficients evaluated in double precision, from the
// equations (Gauss-normalised Legendre functions, Schmidt factors applied
// to the coefficients): the host's reference for the devices' evaluator,
// which takes another road (Schmidt-normalised, order by order).
#include <cmath>

#include "model_form.h"

static constexpr double RADIANS = 3.14159265358979323846 / 180.0;
static constexpr double POLE_OFFSET = 1e-5;  // degrees toward the equator at a pole

field_elements evaluate_model_form(const decoded_model &model, double years, double latitude,
                                   double longitude, double height_km) {
    const int N = model.degree;
    // s[n][m] carries the Schmidt normalisation on the coefficients, so the Legendre recurrences
    // below need no square roots. For example s[2][0] = 1 * 3 / 2 = 1.5 and s[2][1] = 1.5 * sqrt(2
    // * 2 / 3), about 1.732.
    double g[FIELD_SIZE][FIELD_SIZE] = {}, h[FIELD_SIZE][FIELD_SIZE] = {}, s[FIELD_SIZE][FIELD_SIZE] = {};
    s[0][0] = 1.0;
    for (int n = 1; n <= N; n++) {
        s[n][0] = s[n - 1][0] * (2 * n - 1) / n;
        for (int m = 1; m <= n; m++)
            s[n][m] = s[n][m - 1] * std::sqrt(static_cast<double>((n - m + 1) * (m == 1 ? 2 : 1)) / (n + m));
        for (int m = 0; m <= n; m++) {
            g[n][m] = s[n][m] * (model.g[n][m] + years * model.g_rate[n][m]);
            h[n][m] = s[n][m] * (model.h[n][m] + years * model.h_rate[n][m]);
        }
    }
    // Kept off the poles because y is divided by st below, which vanishes there.
    if (latitude > 90 - POLE_OFFSET)
        latitude = 90 - POLE_OFFSET;
    if (latitude < -90 + POLE_OFFSET)
        latitude = -90 + POLE_OFFSET;
    const double phi = latitude * RADIANS, lambda = longitude * RADIANS;
    const double sin_phi = std::sin(phi), cos_phi = std::cos(phi);
    // rc is the ellipsoid's radius of curvature in the prime vertical; p and z are then the
    // point's distances from the axis and from the equatorial plane.
    const double rc = model.a_km / std::sqrt(1 - model.e2 * sin_phi * sin_phi);
    const double p = (rc + height_km) * cos_phi, z = (rc * (1 - model.e2) + height_km) * sin_phi;
    const double r = std::sqrt(p * p + z * z);
    const double ct = z / r, st = p / r;  // cos and sin of the colatitude

    // dP is the derivative of P by colatitude, carried along by differentiating each recurrence.
    double P[FIELD_SIZE][FIELD_SIZE] = {}, dP[FIELD_SIZE][FIELD_SIZE] = {};
    P[0][0] = 1;
    for (int n = 1; n <= N; n++) {
        P[n][n] = st * P[n - 1][n - 1];
        dP[n][n] = st * dP[n - 1][n - 1] + ct * P[n - 1][n - 1];
        for (int m = 0; m < n; m++) {
            // For n = 2, m = 0, k = 1 / 3, so P[2][0] = ct * ct - 1 / 3; times s[2][0] that is the
            // usual (3 ct * ct - 1) / 2.
            const double k = n > 1 ? static_cast<double>((n - 1) * (n - 1) - m * m) / ((2 * n - 1) * (2 * n - 3)) : 0;
            const double p2 = n >= 2 && m <= n - 2 ? P[n - 2][m] : 0, dp2 = n >= 2 && m <= n - 2 ? dP[n - 2][m] : 0;
            P[n][m] = ct * P[n - 1][m] - k * p2;
            dP[n][m] = ct * dP[n - 1][m] - st * P[n - 1][m] - k * dp2;
        }
    }
    double x = 0, y = 0, zd = 0;
    const double ratio = model.radius_km / r;
    // Multiplied once more on entering each degree, so degree n is weighted by ratio to the power
    // n + 2.
    double scale = ratio * ratio;
    for (int n = 1; n <= N; n++) {
        scale *= ratio;
        for (int m = 0; m <= n; m++) {
            const double c = std::cos(m * lambda), sn = std::sin(m * lambda);
            const double in_phase = g[n][m] * c + h[n][m] * sn;
            x += scale * in_phase * dP[n][m];
            y += scale * m * (g[n][m] * sn - h[n][m] * c) * P[n][m];
            zd -= (n + 1) * scale * in_phase * P[n][m];
        }
    }
    y /= st;
    // psi = geocentric latitude less geodetic.
    const double cos_psi = st * cos_phi + ct * sin_phi, sin_psi = ct * cos_phi - st * sin_phi;
    // Turns the geocentric north and down components through psi into the geodetic frame; east is
    // the same in both.
    field_elements e;
    e.x = x * cos_psi - zd * sin_psi;
    e.y = y;
    e.z = x * sin_psi + zd * cos_psi;
    e.h = std::sqrt(e.x * e.x + e.y * e.y);
    e.f = std::sqrt(e.h * e.h + e.z * e.z);
    e.d = std::atan2(e.y, e.x) / RADIANS;
    e.i = std::atan2(e.z, e.h) / RADIANS;
    return e;
}
