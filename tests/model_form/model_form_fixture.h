// A model-form table of the 2025 model for the tests: degree 12 at 1 nT,
// with its rates at 0.1 nT a year, and the same without rates.
#ifndef MODEL_FORM_FIXTURE_H
#define MODEL_FORM_FIXTURE_H

#include <gtest/gtest.h>

#include "model_form.h"

inline const field_model &wmm2025() {
    static field_model model;
    static bool loaded = [] {
        char why[256];
        bool ok = load_field_model(FIELD_MODEL_DATA "/WMM2025.COF", &model, why, sizeof why);
        EXPECT_TRUE(ok) << why;
        return ok;
    }();
    (void)loaded;
    return model;
}

inline model_form encoded(double date, model_form_options options) {
    model_form form;
    char why[256] = "";
    EXPECT_TRUE(encode_model_form(wmm2025(), date, options, &form, why, sizeof why)) << why;
    return form;
}

inline model_form_options with_rates(int degree = 12) {
    model_form_options o;
    o.degree = degree;
    o.secular_variation = true;
    return o;
}

#endif
