// The model form as a device evaluates it (the float road of the
// Cortex-M4F, or the fixed-point road of the ATmega2560 and the Cortex-M0,
// built on the host: MODEL_ROAD), against the host's double evaluation of
// the same packed coefficients at 20000 points over the sphere, every
// height and every year the model answers: the on-target checks'
// tolerance (device/checks/model_checks.cpp) holds everywhere, not only at
// their points.
#include <cmath>

#include "model_form_fixture.h"
#include "sphere_points.h"

TEST(ModelRoad, TheDevicesEvaluationHoldsTheTolerance) {
    model_form form = encoded(2026.97, with_rates());
    decl_table table = model_form_table(form, DECL_QUANTITY_DECLINATION);
    decoded_model model;
    char why[256];
    ASSERT_TRUE(decode_model_form(form.bytes, form.byte_count, &model, why, sizeof why));
    uint64_t state = SPHERE_POINTS_SEED;
    double worst_nt = 0, worst_d = 0;
    for (int k = 0; k < 20000; k++) {
        double lat, lon;
        next_sphere_point(&state, &lat, &lon);
        float height = static_cast<float>(uniform_unit(&state) * 851 - 1);
        float year = static_cast<float>(2025 + uniform_unit(&state) * 4.99);
        if (k % 4 == 0)
            year = table.date;  // the lookups' own date, without the rates
        decl_elements e;
        ASSERT_EQ(decl_try_field(&table, static_cast<float>(lat), static_cast<float>(lon), height, year, &e),
                  DECL_OK);
        field_elements want = evaluate_model_form(model, double(year) - table.date, static_cast<float>(lat),
                                                  static_cast<float>(lon), height);
        const double got[] = {e.x, e.y, e.z}, expected[] = {want.x, want.y, want.z};
        for (int c = 0; c < 3; c++) {
            worst_nt = std::fmax(worst_nt, std::fabs(got[c] - expected[c]));
            ASSERT_LE(std::fabs(got[c] - expected[c]), 0.1) << MODEL_ROAD << " " << lat << " " << lon;
        }
        double d = std::fabs(e.d - want.d);
        d = std::fmin(d, 360 - d);
        // 1e-3 degree, or where H is weak the angle 0.1 nT makes across it.
        double allowed = std::fmax(1e-3, 0.1 / want.h * 57.29578);
        ASSERT_LE(d, allowed) << MODEL_ROAD << " " << lat << " " << lon << " H " << want.h;
        if (want.h >= 6000)
            worst_d = std::fmax(worst_d, d);
    }
    std::printf("%s road: worst %.4f nT, %.6f degree in D where H >= 6000 nT\n", MODEL_ROAD, worst_nt, worst_d);
}
