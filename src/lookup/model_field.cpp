// The model form's evaluator: the field of a model-form table at a point.
// The geodetic conversion, once a call, here; the sums over the
// coefficients order by order in model_sums_*.cpp.
//
// The Legendre functions are Schmidt semi-normalised, as the coefficients
// are, and go by order m: the diagonal P(m, m) from the last order's, then
// up the degrees by the three-term recurrence
//     P(n, m) = alpha(n, m) cos(theta) P(n - 1, m) - beta(n, m) P(n - 2, m),
//     alpha = (2n - 1) / sqrt(n^2 - m^2), beta = sqrt((n - 1)^2 - m^2) / sqrt(n^2 - m^2),
// and their derivatives in theta alike; cos and sin of m lambda go by the
// angle-sum recurrence. So each order needs only the last two degrees'
// values, and the coefficients, stored in that order, are read once, in
// sequence. Each order's sums over the degrees are turned by its cos and
// sin once. The only calls of the C library's kind are once a call: the
// geodetic conversion, and the declination and inclination at the end.
#define DECLINATION_LINKS_MODEL
#include "model_math.h"
#include "model_read.h"
#include "model_sums.h"
#include "rates_pair.h"

// The field along the geocentric north, east and down, then turned into
// the geodetic frame: x, y, z of *e.
static void evaluate(const model_frame &f, real years, real latitude, real longitude, real height_km,
                     decl_elements *e) {
    real sin_phi, cos_phi, sin_lambda, cos_lambda;
    sin_cos_degrees(latitude, &sin_phi, &cos_phi);
    sin_cos_degrees(longitude, &sin_lambda, &cos_lambda);
    // By the inverse roots: no division (on the devices a long call).
    real rc = f.a_km * inverse_root(1 - f.e2 * sin_phi * sin_phi);
    real p = (rc + height_km) * cos_phi, z = (rc * (1 - f.e2) + height_km) * sin_phi;
    real inverse_r = inverse_root(p * p + z * z);
    real ct = z * inverse_r, st = p * inverse_r;  // cos and sin of the geocentric colatitude
    real rho = f.radius_km * inverse_r;
    model_geometry g;
    g.ct = ct;
    g.st = st;
    g.rho = rho;
    g.cos_lambda = cos_lambda;
    g.sin_lambda = sin_lambda;
    g.years = years;
    g.cos_phi = cos_phi;
    g.sin_phi = sin_phi;
    real x, y, down;
    sum_orders(f, g, &x, &y, &down);
#if MODEL_SUMS_GEODETIC
    e->x = static_cast<float>(x);
    e->y = static_cast<float>(y);
    e->z = static_cast<float>(down);
#else
    // From the geocentric frame to the geodetic: psi, the geocentric
    // latitude less the geodetic.
    real cos_psi = st * cos_phi + ct * sin_phi, sin_psi = ct * cos_phi - st * sin_phi;
    e->x = static_cast<float>(x * cos_psi - down * sin_psi);
    e->y = static_cast<float>(y);
    e->z = static_cast<float>(x * sin_psi + down * cos_psi);
#endif
}

// 1e-5 degree from a pole (on a device, the float nearest it).
static const real POLE_LATITUDE = 90 - real(1e-5);

static decl_error refused(decl_error error, decl_elements *out) {
    float nan = bits_float(0x7fc00000u);
    out->x = out->y = out->z = out->h = out->f = out->d = out->i = nan;
    return error;
}

decl_error model_answer(const decl_table *table, float latitude, float longitude, float height_km, float year,
                        model_use use, uint8_t quantity, decl_elements *out) {
    refused(DECL_OK, out);
#if DECL_FORMS_AT_LINK
    if (code_of_form(table) == nullptr)
        return refused(DECL_ERROR_FORM, out);
#else
    if (!is_model_form(table))
        return refused(DECL_ERROR_FORM, out);
#endif
    model_frame f;
    read_model_frame(table, &f);
    float date = read_float(&table->date);
    real years = 0;
    if (use == MODEL_AT_YEAR) {
        bool valid = f.rates ? within_years(year, read_float(&table->valid_from), read_float(&table->valid_until))
                             : float_bits(year) == float_bits(date);
        if (!valid)
            return refused(DECL_ERROR_YEAR, out);
        years = static_cast<real>(year) - date;
    }
    if (!is_finite_bits(height_km) || ordered_bits(height_km) < ordered_bits(f.lowest_km) ||
        ordered_bits(height_km) > ordered_bits(f.highest_km))
        return refused(DECL_ERROR_HEIGHT, out);
    if (decl_error error = point_error(latitude, longitude))
        return refused(error, out);
    real lat = latitude;
    if (magnitude_bits(latitude) > float_bits(static_cast<float>(POLE_LATITUDE)))
        lat = latitude < 0 ? -POLE_LATITUDE : POLE_LATITUDE;
    evaluate(f, years, lat, wrapped_degrees(longitude), height_km, out);
    // Only what the call asks for: a lookup of D takes no root.
    real x = out->x, y = out->y, z = out->z;
    bool all = quantity == 0;
    if (all || quantity == DECL_QUANTITY_DECLINATION)
        out->d = static_cast<float>(atan2_degrees(y, x));
    if (all || quantity != DECL_QUANTITY_DECLINATION) {
        real h = root(x * x + y * y);
        out->h = static_cast<float>(h);
        out->f = static_cast<float>(root(h * h + z * z));
        out->i = static_cast<float>(atan2_degrees(z, h));
    }
    return DECL_OK;
}

decl_error model_value(const decl_table *table, float latitude, float longitude, float year, model_use use,
                       uint8_t quantity, float *value) {
    decl_elements e;
    decl_error error = model_answer(table, latitude, longitude, DECL_MODEL_HEIGHT_KM, year, use, quantity, &e);
    *value = quantity == DECL_QUANTITY_INCLINATION ? e.i
             : quantity == DECL_QUANTITY_HORIZONTAL ? e.h
             : quantity == DECL_QUANTITY_TOTAL      ? e.f
                                                    : e.d;
    return error;
}
