// Error bounds: the block of a point and its bound, decl_check of bounds,
// decl_try_uncertainty and decl_field_check.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "lookup.h"
#include "table_fixture.h"

namespace {

// Every node of a grid holding value, as a table of quantity.
struct flat_table {
    table_storage storage;
    decl_table view;
    flat_table(int quantity, int value) {
        node_grid grid;
        for (auto &row : grid.value)
            for (int16_t &v : row)
                v = static_cast<int16_t>(value);
        storage = compress_grid(grid);
        view = view_of(storage);
        view.quantity = static_cast<uint8_t>(quantity);
        // Nodes of the two field strengths count tens, so 500 stands for 5000 nT; for the angles a
        // node of 10 is 10 degrees.
        view.scale = quantity == DECL_QUANTITY_HORIZONTAL || quantity == DECL_QUANTITY_TOTAL ? 10.0f : 1.0f;
        // One date for every table built here, since a bounds table is refused when its date
        // differs from that of the nodes.
        view.date = 2026.0f;
    }
};

// Block b holds code b % 256; code 8 is twice the unit.
struct numbered_bounds {
    std::vector<uint8_t> codes;
    // Points into codes, so the struct must outlive each table its bounds are assigned to, and a
    // copy of it would still point at the first one's codes.
    decl_bounds bounds;
    numbered_bounds(int16_t rows, int16_t columns, float model_error = 0, float model_error_h = 0)
        : codes(static_cast<size_t>(rows * columns)) {
        for (size_t b = 0; b < codes.size(); ++b)
            codes[b] = static_cast<uint8_t>(b);
        bounds = decl_bounds{codes.data(), 0.125f, rows, columns, model_error, model_error_h};
    }
};

// Code 0 gives the unit of 0.125 itself, code 8 gives 0.25 and code 16 gives 0.5.
float bound_of(int code) {
    return 0.125f * std::exp2(code / 8.0f);
}

TEST(ErrorBounds, EachPointTakesItsBlocksBound) {
    flat_table d(DECL_QUANTITY_DECLINATION, 10);
    // 18 * 12 is 216 blocks, fewer than 256, so no code repeats and the bound alone tells which
    // block was read.
    numbered_bounds b(18, 12);  // blocks of 10 by 30 degrees
    d.view.bounds = b.bounds;
    ASSERT_EQ(decl_check(&d.view), DECL_OK);
    // The block is row * 12 + column, both counted from -90, -180: latitude 5 is in row 9,
    // longitude -130 in column 1, which makes 109.
    struct point {
        float lat, lon;
        int block;
    } cases[] = {
        {-90, -180, 0},        {-85, -151, 0},
        {-80, -180, 12},  // a north edge belongs to the block beyond
        {-90, -150, 1},        {89.9f, 179.9f, 215},
        {90, 180, 215},                                     // the last block takes 90 and 180
        {0, 0, 9 * 12 + 6},    {5, 230, 9 * 12 + 1},        // 230 is -130
        {5, -540, 9 * 12 + 0}, {-0.0f, -0.0f, 9 * 12 + 6},  // -540 is -180
    };
    for (const point &p : cases) {
        float u;
        // The table carries its own bounds and so is passed twice; without an H table the answer
        // is the bound alone.
        EXPECT_EQ(decl_try_uncertainty(&d.view, &d.view, nullptr, p.lat, p.lon, &u), DECL_OK);
        EXPECT_FLOAT_EQ(u, bound_of(p.block)) << p.lat << " " << p.lon;
    }
    for (float lat : {90.01f, -91.0f, NAN, INFINITY}) {
        // Starts as a number, so the NaN found below must have been written by the refused call.
        float u = 0;
        EXPECT_EQ(decl_try_uncertainty(&d.view, &d.view, nullptr, lat, 0, &u), DECL_ERROR_LATITUDE);
        EXPECT_TRUE(std::isnan(u));
    }
    float u;
    EXPECT_EQ(decl_try_uncertainty(&d.view, &d.view, nullptr, 0, NAN, &u), DECL_ERROR_LONGITUDE);
}

TEST(ErrorBounds, CodesDoubleEveryEighthStep) {
    flat_table d(DECL_QUANTITY_DECLINATION, 0);
    // One row of 256 blocks gives every code a block of its own, 360 / 256 or about 1.41 degrees
    // wide.
    numbered_bounds b(1, 256);
    d.view.bounds = b.bounds;
    d.view.bounds.unit = 1.0f;
    for (int code : {0, 1, 7, 8, 9, 100, 255}) {
        float u;
        // The middle of the code's block, away from edges where rounding could pick the neighbour:
        // code 0 is asked at about -179.3, code 255 at about 179.3.
        float lon = -180 + (code + 0.5f) * 360 / 256;
        ASSERT_EQ(decl_try_uncertainty(&d.view, &d.view, nullptr, 0, lon, &u), DECL_OK);
        // Compared as a ratio because the bounds run from 1 to about 3.9e9, where one absolute
        // tolerance could not serve both ends.
        EXPECT_NEAR(u / std::exp2(code / 8.0), 1.0, 1e-6) << code;
    }
}

TEST(ErrorBounds, CheckedWithTheTable) {
    numbered_bounds good(18, 24, 0.26f, 5417);
    // Each change spoils one field of otherwise good bounds. The unit of 1e30 is itself finite,
    // but code 255 multiplies it by 2^31.875, about 3.9e9, which passes the largest float of about
    // 3.4e38.
    struct damage {
        const char *what;
        void (*change)(decl_bounds &);
    } cases[] = {
        {"no rows", [](decl_bounds &b) { b.rows = 0; }},
        {"181 rows", [](decl_bounds &b) { b.rows = 181; }},
        {"361 columns", [](decl_bounds &b) { b.columns = 361; }},
        {"a unit of 0", [](decl_bounds &b) { b.unit = 0; }},
        {"a unit NaN", [](decl_bounds &b) { b.unit = NAN; }},
        {"a unit whose code 255 overflows", [](decl_bounds &b) { b.unit = 1e30f; }},
        {"a model error below 0", [](decl_bounds &b) { b.model_error = -1; }},
        {"an H term infinite", [](decl_bounds &b) { b.model_error_h = INFINITY; }},
    };
    flat_table d(DECL_QUANTITY_DECLINATION, 0);
    decl_table bounds_only{};
    bounds_only.form = DECL_FORM_BOUNDS;
    bounds_only.quantity = DECL_QUANTITY_DECLINATION;
    bounds_only.scale = 1.0f;
    EXPECT_EQ(decl_check(&bounds_only), DECL_ERROR_BOUNDS) << "a bounds table without codes";
    bounds_only.bounds = good.bounds;
    d.view.bounds = good.bounds;
    EXPECT_EQ(decl_check(&bounds_only), DECL_OK);
    EXPECT_EQ(decl_check(&d.view), DECL_OK);
    for (const damage &c : cases) {
        // Bounds alone and bounds attached to a table of nodes must be refused with the same
        // error.
        for (decl_table *t : {&bounds_only, &d.view}) {
            // A fresh copy for each case, so that one damage does not carry over into the next.
            decl_table v = *t;
            c.change(v.bounds);
            EXPECT_EQ(decl_check(&v), DECL_ERROR_BOUNDS) << c.what;
        }
    }
    // The bounds are still good here, so the refusal comes from the scale, which has to stay 1 in
    // this table.
    bounds_only.scale = 10.0f;
    EXPECT_EQ(decl_check(&bounds_only), DECL_ERROR_FORM);
}

TEST(ErrorBounds, UncertaintyIsTheBoundAndTheModelsErrorAtH) {
    flat_table d(DECL_QUANTITY_DECLINATION, 10), h(DECL_QUANTITY_HORIZONTAL, 500);  // H 5000 nT
    flat_table weak(DECL_QUANTITY_HORIZONTAL, 0), total(DECL_QUANTITY_TOTAL, 5000);
    numbered_bounds b(1, 1, 0.26f, 5417);
    decl_table bounds = {};
    bounds.form = DECL_FORM_BOUNDS;
    bounds.quantity = DECL_QUANTITY_DECLINATION;
    bounds.scale = 1.0f;
    bounds.date = d.view.date;
    bounds.bounds = b.bounds;
    float u;
    ASSERT_EQ(decl_try_uncertainty(&d.view, &bounds, &h.view, 45, 10, &u), DECL_OK);
    // The three terms add as squares: 0.0156 + 0.0676 + 1.1738 is 1.257, whose root is about 1.12
    // degrees.
    EXPECT_FLOAT_EQ(u, std::sqrt(0.125f * 0.125f + 0.26f * 0.26f + (5417 / 5000.0f) * (5417 / 5000.0f)));
    // Without H the model's error is left out altogether, its constant part of 0.26 included.
    ASSERT_EQ(decl_try_uncertainty(&d.view, &bounds, nullptr, 45, 10, &u), DECL_OK);
    EXPECT_FLOAT_EQ(u, 0.125f);
    // H of 0 would make the H term a division by zero; the answer is then exactly 180, the largest
    // error a direction can have.
    ASSERT_EQ(decl_try_uncertainty(&d.view, &bounds, &weak.view, 45, 10, &u), DECL_OK);
    EXPECT_EQ(u, 180.0f) << "no H: the half turn";

    // A table of total intensity cannot stand in for H, and u, which held 180, must become NaN.
    EXPECT_EQ(decl_try_uncertainty(&d.view, &bounds, &total.view, 45, 10, &u), DECL_ERROR_QUANTITY);
    EXPECT_TRUE(std::isnan(u));
    EXPECT_EQ(decl_try_uncertainty(&d.view, &d.view, nullptr, 45, 10, &u), DECL_ERROR_BOUNDS)
        << "a table without bounds of its own";
    // Each refusal below starts from the matching bounds again and alters one property, so nothing
    // else can cause it.
    decl_table other = bounds;
    other.date = 2025.0f;
    EXPECT_EQ(decl_try_uncertainty(&d.view, &other, nullptr, 45, 10, &u), DECL_ERROR_BOUNDS)
        << "another date";
    other = bounds;
    other.quantity = DECL_QUANTITY_INCLINATION;
    EXPECT_EQ(decl_try_uncertainty(&d.view, &other, nullptr, 45, 10, &u), DECL_ERROR_BOUNDS)
        << "another quantity";
    other = bounds;
    // Both parts at 0 mean that no model error is known: an error once H asks for it, but no
    // hindrance to the plain bound.
    other.bounds.model_error = other.bounds.model_error_h = 0;
    EXPECT_EQ(decl_try_uncertainty(&d.view, &other, &h.view, 45, 10, &u), DECL_ERROR_NO_MODEL_ERROR);
    ASSERT_EQ(decl_try_uncertainty(&d.view, &other, nullptr, 45, 10, &u), DECL_OK) << "the bound alone";

    // Another quantity's error does not depend on H.
    numbered_bounds fb(1, 1, 138);
    // The H part stays at its default of 0; the constant part of 138 is enough for a model error
    // to count as known.
    total.view.bounds = fb.bounds;
    // Passing H is what brings the model error in, even though its value does not enter the result
    // for this quantity.
    ASSERT_EQ(decl_try_uncertainty(&total.view, &total.view, &h.view, 45, 10, &u), DECL_OK);
    EXPECT_FLOAT_EQ(u, std::sqrt(0.125f * 0.125f + 138.0f * 138.0f));
}

TEST(FieldCheck, EachOfFAndIAgainstItsRange) {
    flat_table f(DECL_QUANTITY_TOTAL, 5000), i(DECL_QUANTITY_INCLINATION, 60);  // 50000 nT, 60 degrees
    numbered_bounds fb(1, 1, 138), ib(1, 1, 0.2f);
    f.view.bounds = fb.bounds;  // bound 0.125 nT, 0.125 degree
    i.view.bounds = ib.bounds;
    // Here the model error times the factor and the bound add plainly, not as squares. The cases
    // at 0.99 and 1.01 of this range pin its edge from both sides.
    const float f_range = DECL_FIELD_FACTOR * 138 + 0.125f, i_range = DECL_FIELD_FACTOR * 0.2f + 0.125f;
    struct measured {
        float f, i;
        int expected;
    } cases[] = {
        {50000, 60, DECL_FIELD_OK},
        {50000 + f_range * 0.99f, 60 - i_range * 0.99f, DECL_FIELD_OK},
        {50000 + f_range * 1.01f, 60, DECL_FIELD_F_OUT},
        {50000 * 0.85f, 60, DECL_FIELD_F_OUT},
        {50000, 65, DECL_FIELD_I_OUT},
        {50000, 60 - i_range * 1.01f, DECL_FIELD_I_OUT},
        {40000, 55, DECL_FIELD_BOTH_OUT},
        {NAN, 60, DECL_FIELD_UNKNOWN},
        {50000, INFINITY, DECL_FIELD_UNKNOWN},
    };
    // A reading that is not finite gives unknown even when the other one is well within its range.
    for (const measured &m : cases)
        EXPECT_EQ(decl_field_check(&f.view, &i.view, 45, 10, m.f, m.i), m.expected) << m.f << " " << m.i;

    EXPECT_EQ(decl_field_check(&f.view, &i.view, 95, 10, 50000, 60), DECL_FIELD_UNKNOWN);
    EXPECT_EQ(decl_field_check(&i.view, &f.view, 45, 10, 50000, 60), DECL_FIELD_UNKNOWN) << "tables swapped";
    // Works on a copy, so i.view keeps its bounds for the next case.
    decl_table bare = i.view;
    bare.bounds = decl_bounds{};
    EXPECT_EQ(decl_field_check(&f.view, &bare, 45, 10, 50000, 60), DECL_FIELD_UNKNOWN) << "no bounds";
    bare = i.view;
    // The H part is already 0 in ib, so this leaves no model error at all to build a range from.
    bare.bounds.model_error = 0;
    EXPECT_EQ(decl_field_check(&f.view, &bare, 45, 10, 50000, 60), DECL_FIELD_UNKNOWN) << "no model error";
}

}  // namespace
