// The model form's on-target checks: model_data's tables pass decl_check
// and its damaged copies get the host's codes; decl_try_field at every
// check point gives the host's code, and within the tolerance below the
// host's double evaluation of the same packed coefficients;
// decl_try_lookup and decl_try_value at the tables' height and date
// likewise. One line per failure and a summary; status 0 when all hold.
#include "check_support.h"
#include "model_data.h"
#include "model_tables.h"

// The device evaluates in float or fixed point: a component within
// MODEL_NT_TOLERANCE of the host's, D and I within MODEL_DEGREE_TOLERANCE
// or, where the field's horizontal part (for I, the whole field) is weak,
// the angle MODEL_NT_TOLERANCE makes across it (below 5730 nT for D: near
// a magnetic pole no evaluation in 32 bits holds D to 1e-3 degree).
static const float MODEL_NT_TOLERANCE = 0.1f;
static const float MODEL_DEGREE_TOLERANCE = 1e-3f;
static const float DEGREES_PER_RADIAN = 57.29578f;

static float column(int16_t i, int16_t k) {
    return read_float(&model_points[i][k]);
}

static float worst_nt, worst_d, worst_d_weak, worst_i;

static void check_angle(const char *what, int16_t i, float got, float expected, float strength, float *worst) {
    float difference = fabsf(got - expected);
    if (difference > 180.0f)
        difference = 360.0f - difference;
    float allowed = MODEL_NT_TOLERANCE / strength * DEGREES_PER_RADIAN;
    if (allowed < MODEL_DEGREE_TOLERANCE)
        allowed = MODEL_DEGREE_TOLERANCE;
    if (!(difference <= allowed))
        fail(what, i, static_cast<int32_t>(difference * 1e6f));
    if (difference > *worst)
        *worst = difference;
}

int main() {
    check_table("model_rates", &model_rates, DECL_OK);
    check_table("model_static", &model_static, DECL_OK);
    for (int16_t k = 0; k < DAMAGED_MODEL_COUNT; k++)
        check_table("damaged model", &damaged_models[k], read_i16(&damaged_model_codes[k]));

    for (int16_t i = 0; i < MODEL_POINTS; i++) {
        decl_elements e;
        int code = decl_try_field(&model_rates, column(i, MODEL_LATITUDE), column(i, MODEL_LONGITUDE),
                                  column(i, MODEL_HEIGHT), column(i, MODEL_YEAR), &e);
        lookups++;
        if (code != static_cast<int>(column(i, MODEL_CODE))) {
            fail("field code", i, code);
            continue;
        }
        if (code != DECL_OK) {
            if (e.d == e.d || e.x == e.x || e.f == e.f)
                fail("field refused but not NaN", i, code);
        } else {
            const float got[] = {e.x, e.y, e.z, e.h, e.f};
            for (int16_t k = 0; k < 5; k++) {
                float difference = fabsf(got[k] - column(i, static_cast<int16_t>(MODEL_X + k)));
                if (!(difference <= MODEL_NT_TOLERANCE))
                    fail("field nT", i, static_cast<int32_t>(difference * 1e3f));
                if (difference > worst_nt)
                    worst_nt = difference;
            }
            float h = column(i, MODEL_H);
            check_angle("field D", i, e.d, column(i, MODEL_D), h, h >= 6000.0f ? &worst_d : &worst_d_weak);
            check_angle("field I", i, e.i, column(i, MODEL_I), column(i, MODEL_F), &worst_i);
        }
        float d, inclination;
        int lookup = decl_try_lookup(&model_rates, column(i, MODEL_LATITUDE), column(i, MODEL_LONGITUDE), &d);
        int value = decl_try_value(&model_static, column(i, MODEL_LATITUDE), column(i, MODEL_LONGITUDE),
                                   &inclination);
        lookups += 2;
        float expected = column(i, MODEL_LOOKUP);
        if ((lookup == DECL_OK) != (expected == expected) || (value == DECL_OK) != (lookup == DECL_OK)) {
            fail("lookup code", i, lookup);
            continue;
        }
        if (lookup == DECL_OK) {
            check_angle("lookup D", i, d, expected, 6000.0f, &worst_d);
            check_angle("value I", i, inclination, column(i, MODEL_STATIC_I), 6000.0f, &worst_i);
        }
    }
    // A model carries itself by its rates: no rate table, or itself.
    float d;
    if (decl_try_lookup_at(&model_rates, &decl_builtin_table, 45.0f, 10.0f, 2027.0f, &d) != DECL_ERROR_RATES ||
        decl_try_lookup_at(&model_rates, 0, 45.0f, 10.0f, 2031.0f, &d) != DECL_ERROR_YEAR ||
        decl_try_lookup_at(&model_rates, &model_rates, 45.0f, 10.0f, 2027.0f, &d) != DECL_OK)
        fail("lookup_at codes", 0, 0);
    out_text("model checks: worst difference from the host in nT ");
    out_float(worst_nt);
    out_text(", D ");
    out_float(worst_d);
    out_text(" where H >= 6000 nT (where weaker ");
    out_float(worst_d_weak);
    out_text("), I ");
    out_float(worst_i);
    out_char('\n');
    finish_checks("model checks");
}
