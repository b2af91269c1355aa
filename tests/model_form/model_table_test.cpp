// A model-form table through the core's calls on the host: the answers
// against the host's double evaluation of the same bytes, decl_check of
// damaged bytes, and the codes of refused arguments.
#include <cmath>
#include <cstring>

#include "model_form_fixture.h"

namespace {
// A form with the table and the decoded coefficients made from it. The table points at the bytes
// of this object's form, so a test can damage form.bytes and decl_check sees it. The table must
// not outlive the object, and a copy of the object would still hold the pointer taken here. The
// decoded model is made once, in the constructor, and does not follow later damage.
struct model_table {
    model_form form;
    decl_table table;
    decoded_model decoded;
    model_table(const model_form &f, uint8_t quantity = DECL_QUANTITY_DECLINATION) : form(f) {
        table = model_form_table(form, quantity);
        table.packed.bytes = form.bytes;  // this copy's bytes
        char why[256];
        EXPECT_TRUE(decode_model_form(form.bytes, form.byte_count, &decoded, why, sizeof why)) << why;
    }
};
}  // namespace

// Every element at points of every kind: poles, the date line, heights,
// years at both ends of the validity.
TEST(ModelTable, TheCoreGivesTheHostsDoubleEvaluationOfTheSameBytes) {
    model_table t(encoded(2026.97, with_rates()));
    ASSERT_EQ(decl_check(&t.table), DECL_OK);
    const float cases[][4] = {{45.5f, -122.7f, 0.0f, 2026.97f}, {90.0f, 10.0f, 0.0f, 2025.0f},
                              {-90.0f, -170.0f, 30.0f, 2029.99f}, {0.0f, 180.0f, 850.0f, 2027.5f},
                              {-33.0f, 469.0f, -1.0f, 2028.0f},  {86.5f, 150.0f, 5.0f, 2026.0f},
                              {-64.9f, 137.6f, 0.1f, 2025.5f},   {12.3f, -45.6f, 400.0f, 2029.0f}};
    for (const auto &c : cases) {
        decl_elements e;
        ASSERT_EQ(decl_try_field(&t.table, c[0], c[1], c[2], c[3], &e), DECL_OK);
        // The core gets the longitude as it stands, 469 included, and has to wrap it itself; the
        // host's evaluation gets it reduced, here to 109.
        double lon = std::fmod(c[1], 360.0f);
        // The packed coefficients stand for the table's date, so the years count from there and
        // are negative before it: 2025.0 gives about -1.97.
        field_elements want = evaluate_model_form(t.decoded, double(c[3]) - t.table.date, c[0], lon, c[2]);
        // Rounded to float: within a float's step of each value.
        const double nt = 1e-3 + 1.2e-7 * want.f;
        EXPECT_NEAR(e.x, want.x, nt) << c[0] << " " << c[1];
        EXPECT_NEAR(e.y, want.y, nt) << c[0] << " " << c[1];
        EXPECT_NEAR(e.z, want.z, nt) << c[0] << " " << c[1];
        EXPECT_NEAR(e.h, want.h, nt);
        EXPECT_NEAR(e.f, want.f, nt);
        EXPECT_NEAR(e.d, want.d, 1e-5);
        EXPECT_NEAR(e.i, want.i, 1e-5);
    }
}

// decl_lookup and decl_try_lookup at the table's date and height;
// decl_value by the table's quantity; decl_try_lookup_at by the model's own
// rates.
TEST(ModelTable, TheSharedCallsAnswerFromTheModel) {
    model_form form = encoded(2026.97, with_rates());
    decl_elements e;
    model_table d(form);
    // The full answer at the table's own date and the lookups' fixed height is the reference for
    // the shorter calls below.
    ASSERT_EQ(decl_try_field(&d.table, 45.5f, -122.7f, DECL_MODEL_HEIGHT_KM, d.table.date, &e), DECL_OK);
    float got;
    EXPECT_EQ(decl_try_lookup(&d.table, 45.5f, -122.7f, &got), DECL_OK);
    EXPECT_FLOAT_EQ(got, e.d);
    EXPECT_FLOAT_EQ(decl_lookup(&d.table, 45.5f, -122.7f), e.d);
    EXPECT_FLOAT_EQ(decl_value(&d.table, 45.5f, -122.7f), e.d);
    const struct {
        uint8_t quantity;
        float want;
    } quantities[] = {{DECL_QUANTITY_INCLINATION, e.i}, {DECL_QUANTITY_HORIZONTAL, e.h}, {DECL_QUANTITY_TOTAL, e.f}};
    // A table of another quantity answers through decl_try_value, while decl_try_lookup gives
    // declination alone and refuses it by code.
    for (const auto &q : quantities) {
        model_table t(form, q.quantity);
        ASSERT_EQ(decl_check(&t.table), DECL_OK);
        EXPECT_EQ(decl_try_value(&t.table, 45.5f, -122.7f, &got), DECL_OK);
        EXPECT_FLOAT_EQ(got, q.want);
        EXPECT_EQ(decl_try_lookup(&t.table, 45.5f, -122.7f, &got), DECL_ERROR_QUANTITY);
    }
    model_table h(form, DECL_QUANTITY_HORIZONTAL);
    EXPECT_EQ(decl_zone(&h.table, 45.5f, -122.7f), DECL_ZONE_OK);

    decl_elements later;
    ASSERT_EQ(decl_try_field(&d.table, 45.5f, -122.7f, DECL_MODEL_HEIGHT_KM, 2029.5f, &later), DECL_OK);
    // With no rates table the model's own rates carry the answer to 2029.5. Passing the model
    // itself as the rates table is accepted too; there only the code is checked.
    EXPECT_EQ(decl_try_lookup_at(&d.table, nullptr, 45.5f, -122.7f, 2029.5f, &got), DECL_OK);
    EXPECT_FLOAT_EQ(got, later.d);
    EXPECT_EQ(decl_try_lookup_at(&d.table, &d.table, 45.5f, -122.7f, 2029.5f, &got), DECL_OK);
    EXPECT_FLOAT_EQ(decl_lookup_at(&d.table, nullptr, 45.5f, -122.7f, 2029.5f), later.d);
    // Without this the comparisons above would also hold if the rates were ignored, as both dates
    // would then give the same declination.
    EXPECT_NE(later.d, e.d);
}

TEST(ModelTable, RefusedArgumentsGetTheirCodesAndNaN) {
    model_table t(encoded(2026.97, with_rates()));
    model_form_options static_options;
    // Default options pack no rates, so this table answers for its own date alone: 2027.0 is
    // refused below though it lies within the validity, and fixed.table.date is answered further
    // down.
    model_table fixed(encoded(2026.97, static_options));
    const float nan = std::nanf(""), inf = INFINITY;
    // The validity includes its start but not its end: 2030.0 is refused here, while 2025.0 is
    // answered in the test of the double evaluation. Heights of -1 and 850 km are answered there
    // too, and the values here lie half a km beyond. The built-in table is no model form, so
    // decl_try_field refuses it whatever the other arguments.
    const struct {
        const decl_table *table;
        float latitude, longitude, height, year;
        decl_error code;
    } cases[] = {
        {&t.table, 45, 10, 0, 2024.99f, DECL_ERROR_YEAR},    {&t.table, 45, 10, 0, 2030.0f, DECL_ERROR_YEAR},
        {&t.table, 45, 10, 0, nan, DECL_ERROR_YEAR},         {&fixed.table, 45, 10, 0, 2027.0f, DECL_ERROR_YEAR},
        {&t.table, 45, 10, 850.5f, 2027, DECL_ERROR_HEIGHT}, {&t.table, 45, 10, -1.5f, 2027, DECL_ERROR_HEIGHT},
        {&t.table, 45, 10, nan, 2027, DECL_ERROR_HEIGHT},    {&t.table, 90.01f, 10, 0, 2027, DECL_ERROR_LATITUDE},
        {&t.table, nan, 10, 0, 2027, DECL_ERROR_LATITUDE},   {&t.table, 45, inf, 0, 2027, DECL_ERROR_LONGITUDE},
        {&decl_builtin_table, 45, 10, 0, 2012.5f, DECL_ERROR_FORM},
    };
    for (const auto &c : cases) {
        decl_elements e;
        EXPECT_EQ(decl_try_field(c.table, c.latitude, c.longitude, c.height, c.year, &e), c.code)
            << c.latitude << " " << c.height << " " << c.year;
        EXPECT_TRUE(std::isnan(e.d) && std::isnan(e.x) && std::isnan(e.f));
    }
    decl_elements e;
    EXPECT_EQ(decl_try_field(&fixed.table, 45, 10, 0, fixed.table.date, &e), DECL_OK);
    float d;
    EXPECT_EQ(decl_try_lookup(&t.table, 91, 0, &d), DECL_ERROR_LATITUDE);
    EXPECT_TRUE(std::isnan(d));
    // A separate table is not taken as the source of a model's rates, even when the place and the
    // year are good.
    EXPECT_EQ(decl_try_lookup_at(&t.table, &decl_builtin_table, 45, 0, 2027, &d), DECL_ERROR_RATES);
    EXPECT_EQ(decl_try_lookup_at(&t.table, nullptr, 45, 0, 2031, &d), DECL_ERROR_YEAR);
    int16_t node;
    // A model has no grid nodes to read; the call without a code can only answer 0, which is also
    // a possible node value.
    EXPECT_EQ(decl_try_node(&t.table, 0, 0, &node), DECL_ERROR_GRID);
    EXPECT_EQ(decl_node(&t.table, 0, 0), 0);
}

// The function is compiled as C, so it needs C linkage here to be found by the linker. No header
// shares the declaration, so a change of its signature must be made in both places.
extern "C" int model_fast_math_failures(const decl_table *model);

// The codes as a caller built with -ffast-math sees them
// (model_fast_math_caller.c): decided on the bits.
TEST(ModelTable, AFastMathCallerSeesEveryRefusal) {
    model_table t(encoded(2026.97, with_rates()));
    EXPECT_EQ(model_fast_math_failures(&t.table), 0);
}

// Each kind of damage decl_check refuses, by its code; the evaluator is
// never reached on such bytes.
TEST(ModelTable, DeclCheckRefusesDamagedModelsEachByItsCode) {
    model_form good = encoded(2026.97, with_rates());
    // Writes the float's bits low byte first, whatever the host's own order: 1.0f, 0x3f800000,
    // goes in as 00 00 80 3f.
    auto set_float = [](uint8_t *at, float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        for (int k = 0; k < 4; k++)
            at[k] = static_cast<uint8_t>(bits >> (8 * k));
    };
    // A const int with a constant value can be read in the lambdas without capturing it. They must
    // capture nothing, or they would not convert to the plain function pointers of the cases.
    const int widths = DECL_MODEL_HEADER_BYTES;
    const struct {
        const char *what;
        void (*damage)(model_table &);
        decl_error code;
    } cases[] = {
        {"degree 0", [](model_table &t) { t.form.bytes[0] = 0; }, DECL_ERROR_MODEL_DEGREE},
        {"degree 14", [](model_table &t) { t.form.bytes[0] = 14; }, DECL_ERROR_MODEL_DEGREE},
        {"width 17", [](model_table &t) { t.form.bytes[widths + 3] = 17; }, DECL_ERROR_MODEL_WIDTHS},
        {"a width wider", [](model_table &t) { t.form.bytes[widths + 3]++; }, DECL_ERROR_MODEL_COUNTS},
        {"a byte short", [](model_table &t) { t.table.packed.byte_count--; }, DECL_ERROR_MODEL_COUNTS},
        {"flags", [](model_table &t) { t.form.bytes[1] |= 2; }, DECL_ERROR_MODEL_COUNTS},
        {"no rates said", [](model_table &t) { t.form.bytes[1] = 0; }, DECL_ERROR_MODEL_COUNTS},
        {"row offsets", [](model_table &t) { t.table.packed.row_count = 37; }, DECL_ERROR_MODEL_COUNTS},
        {"padding", [](model_table &t) { t.form.bytes[t.form.byte_count - 1] |= 1; }, DECL_ERROR_MODEL_COUNTS},
        {"date before", [](model_table &t) { t.table.date = 2024.0f; }, DECL_ERROR_MODEL_EPOCH},
        {"date NaN", [](model_table &t) { t.table.date = std::nanf(""); }, DECL_ERROR_MODEL_EPOCH},
        {"validity empty", [](model_table &t) { t.table.valid_until = t.table.valid_from; }, DECL_ERROR_MODEL_VALIDITY},
        {"validity long", [](model_table &t) { t.table.valid_until = 2040.0f; }, DECL_ERROR_MODEL_VALIDITY},
        {"validity inf", [](model_table &t) { t.table.valid_until = INFINITY; }, DECL_ERROR_MODEL_VALIDITY},
        {"quantity", [](model_table &t) { t.table.quantity = DECL_QUANTITY_DECLINATION_RATE; }, DECL_ERROR_FORM},
        {"grid", [](model_table &t) { t.table.grid.step = 5; }, DECL_ERROR_DESIGN},
    };
    for (const auto &c : cases) {
        // A fresh copy for each case keeps the damage from adding up, and checking it before the
        // damage shows that the code comes from the damage alone.
        model_table t(good);
        ASSERT_EQ(decl_check(&t.table), DECL_OK);
        c.damage(t);
        EXPECT_EQ(decl_check(&t.table), c.code) << c.what;
    }
    // The frame's floats, each out of range.
    const struct {
        // The byte offset of a float in the header: seven of them, four bytes apart from 2 to 26.
        // The last is tried both above and below its range.
        int at;
        float value;
    } frames[] = {{2, 0.0f}, {6, 0.0f}, {10, 100.0f}, {14, NAN}, {18, -0.1f}, {22, -100.0f}, {26, 2000.0f}, {26, -2.0f}};
    for (const auto &f : frames) {
        model_table t(good);
        set_float(t.form.bytes + f.at, f.value);
        EXPECT_EQ(decl_check(&t.table), DECL_ERROR_MODEL_FRAME) << f.at;
    }
}
