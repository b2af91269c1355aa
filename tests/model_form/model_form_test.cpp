// The encoder and the host's double evaluation of the packed coefficients.
#include <cmath>

#include "model_form_fixture.h"

static decoded_model decoded(const model_form &form) {
    decoded_model d;
    char why[256] = "";
    EXPECT_TRUE(decode_model_form(form.bytes, form.byte_count, &d, why, sizeof why)) << why;
    return d;
}

TEST(ModelForm, PacksEachCoefficientWithinHalfAStepAndTheRatesWithinHalfTheirs) {
    const double date = 2026.5;
    model_form form = encoded(date, with_rates());
    decoded_model d = decoded(form);
    ASSERT_EQ(d.degree, 12);
    ASSERT_TRUE(d.secular_variation);
    const field_block &b = wmm2025().block[0];
    for (int n = 1; n <= 12; n++)
        for (int m = 0; m <= n; m++) {
            // The packed value stands for the form's date, so the file's value is first carried
            // there by its yearly rate: from an epoch of 2025.0 that is 1.5 years of change.
            // Rounding to a 1 nT step misses by 0.5 at most, and 1e-9 takes up the error of the
            // double arithmetic.
            EXPECT_NEAR(d.g[n][m], b.g[n][m] + (date - b.epoch) * b.g_rate[n][m], 0.5 + 1e-9) << n << " " << m;
            EXPECT_NEAR(d.h[n][m], b.h[n][m] + (date - b.epoch) * b.h_rate[n][m], 0.5 + 1e-9) << n << " " << m;
            // The rates are constant over the years and need no carrying to the date; half of
            // their 0.1 nT step is 0.05.
            EXPECT_NEAR(d.g_rate[n][m], b.g_rate[n][m], 0.05 + 1e-9);
            EXPECT_NEAR(d.h_rate[n][m], b.h_rate[n][m], 0.05 + 1e-9);
        }
    EXPECT_FLOAT_EQ(form.date, 2026.5f);
    EXPECT_FLOAT_EQ(form.valid_from, 2025.0f);
    EXPECT_FLOAT_EQ(form.valid_until, 2030.0f);
    // Degree 1 takes 16 bits at 1 nT; the whole, with rates, under 320 bytes.
    EXPECT_EQ(form.widths[0], 16);
    EXPECT_LT(form.byte_count, 320);
}

TEST(ModelForm, WithoutRatesHoldsTheMainFieldAlone) {
    model_form_options o;
    o.degree = 9;
    model_form form = encoded(2026.97, o);
    decoded_model d = decoded(form);
    EXPECT_EQ(d.degree, 9);
    EXPECT_FALSE(d.secular_variation);
    int bits = 0;
    // Degree n has n + 1 g and n h coefficients, since h(n,0) takes no room, all at that degree's
    // width: at 16 bits, degree 1 takes 48 bits.
    for (int n = 1; n <= 9; n++)
        bits += form.widths[n - 1] * (2 * n + 1);
    // After the header comes one width byte for each of the nine degrees, then the coefficients,
    // rounded up to a whole byte only once, at the end.
    EXPECT_EQ(form.byte_count, DECL_MODEL_HEADER_BYTES + 9 + (bits + 7) / 8);
    EXPECT_EQ(d.g_rate[1][0], 0.0);
}

// The full model's coefficients, unrounded, as decoded coefficients.
static decoded_model unrounded(const field_block &b) {
    // Zeroed first, so entries the loop does not reach are 0. The values stay at the block's
    // epoch, so the years given to evaluate_model_form with this model count from there.
    decoded_model d{};
    d.degree = b.degree;
    d.secular_variation = true;
    d.radius_km = MODEL_REFERENCE_RADIUS_KM;
    d.a_km = MODEL_ELLIPSOID_A_KM;
    d.e2 = MODEL_ELLIPSOID_E2;
    for (int n = 1; n <= b.degree; n++)
        for (int m = 0; m <= n; m++) {
            d.g[n][m] = b.g[n][m];
            d.h[n][m] = b.h[n][m];
            d.g_rate[n][m] = b.g_rate[n][m];
            d.h_rate[n][m] = b.h_rate[n][m];
        }
    return d;
}

// The evaluation is the field model's (field_model's own evaluator, from
// the same equations by another road) on the same coefficients; packed at
// 1 nT, a few nT from it.
TEST(ModelForm, EvaluatesAsTheFieldModelAndPackedWithinTheRounding) {
    const field_block &b = wmm2025().block[0];
    decoded_model exact = unrounded(b);
    // Packed at the epoch, so that the same 2.25 years bring both models to the full field's
    // 2027.25.
    decoded_model packed = decoded(encoded(2025.0, with_rates()));
    field_at_date full;
    prepare_field(wmm2025(), 2027.25, &full);
    const double points[][3] = {{80, 0, 0},      {0, 120, 0},     {-80, 240, 0},  {45.5, -122.7, 30},
                                {-33, 109, 51},  {14, 143, 66},   {89.99, 30, 0}, {-89.99, -170, 300},
                                {60.5, -45, 850}, {-10, 179.9, -1}};
    for (const auto &p : points) {
        field_elements want = evaluate_geodetic(full, p[0], p[1], p[2]);
        field_elements got = evaluate_model_form(exact, 2.25, p[0], p[1], p[2]);
        EXPECT_NEAR(got.x, want.x, 1e-6) << p[0] << " " << p[1];
        EXPECT_NEAR(got.y, want.y, 1e-6) << p[0] << " " << p[1];
        EXPECT_NEAR(got.z, want.z, 1e-6) << p[0] << " " << p[1];
        EXPECT_NEAR(got.d, want.d, 1e-9) << p[0] << " " << p[1];
        EXPECT_NEAR(got.i, want.i, 1e-9) << p[0] << " " << p[1];
        got = evaluate_model_form(packed, 2.25, p[0], p[1], p[2]);
        EXPECT_NEAR(got.x, want.x, 20) << p[0] << " " << p[1];
        EXPECT_NEAR(got.y, want.y, 20) << p[0] << " " << p[1];
        EXPECT_NEAR(got.z, want.z, 20) << p[0] << " " << p[1];
        // 20 nT across the horizontal field turns it by about 20 / H radian, and 57.3 makes that
        // degrees: where H is 20000 nT, D may differ by 0.057 degree, and by more where H is
        // weaker.
        EXPECT_NEAR(got.d, want.d, 20 / want.h * 57.3) << p[0] << " " << p[1];
    }
}

// The 2025 model's published values, from its coefficients unrounded.
TEST(ModelForm, GivesThePublishedValues) {
    decoded_model d = unrounded(wmm2025().block[0]);
    // Each row holds latitude, longitude, X, Y, Z and D at height 0. The values are given to 0.1
    // nT and 0.01 degree, so the limits below are half of the last digit and a little more.
    const double published[][6] = {{80, 0, 6521.6, 145.9, 54791.5, 1.28},
                                   {0, 120, 39677.8, -109.6, -10580.2, -0.16},
                                   {-80, 240, 6117.5, 15751.9, -52022.5, 68.78}};
    for (const auto &p : published) {
        field_elements e = evaluate_model_form(d, 0, p[0], p[1], 0);
        EXPECT_NEAR(e.x, p[2], 0.051);
        EXPECT_NEAR(e.y, p[3], 0.051);
        EXPECT_NEAR(e.z, p[4], 0.051);
        EXPECT_NEAR(e.d, p[5], 0.0051);
    }
}

TEST(ModelForm, RefusesADegreeBeyondTheFileAStepTooFineAndADateOutsideTheYears) {
    model_form form;
    char why[256];
    // One options object serves all the refusals, so the degree and then the step are put back to
    // good values before the next argument is spoilt; otherwise the earlier one could cause the
    // refusal.
    model_form_options o;
    o.degree = 13;
    EXPECT_FALSE(encode_model_form(wmm2025(), 2026, o, &form, why, sizeof why));
    EXPECT_NE(std::string(why).find("degree 13"), std::string::npos) << why;
    o.degree = 12;
    o.step_nt = 0.5;  // g(1,0) then needs 17 bits
    EXPECT_FALSE(encode_model_form(wmm2025(), 2026, o, &form, why, sizeof why));
    EXPECT_NE(std::string(why).find("degree 1's"), std::string::npos) << why;
    o.step_nt = 0;
    EXPECT_FALSE(encode_model_form(wmm2025(), 2026, o, &form, why, sizeof why));
    o.step_nt = 1;
    EXPECT_FALSE(encode_model_form(wmm2025(), 2031, o, &form, why, sizeof why));
    EXPECT_NE(std::string(why).find("outside"), std::string::npos) << why;
}

TEST(ModelForm, DecodingRefusesBytesCutShortOrWithWidthsBeyondTheForm) {
    model_form form = encoded(2025.0, with_rates(6));
    decoded_model d;
    char why[256];
    EXPECT_FALSE(decode_model_form(form.bytes, form.byte_count - 1, &d, why, sizeof why));
    // The first width byte follows the header directly. The full byte count is passed this time,
    // so the width is what the decoder has to refuse.
    form.bytes[DECL_MODEL_HEADER_BYTES] = DECL_MODEL_MAX_WIDTH + 1;
    EXPECT_FALSE(decode_model_form(form.bytes, form.byte_count, &d, why, sizeof why));
}
