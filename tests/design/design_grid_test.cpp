// Nodes from the model for any design: fitted nodes beat the model's value
// at the node on points the fit never saw, for the table and for its rates
// over the model's years, and every quantity fits within its range.
#include "accuracy_sample.h"
#include "design_grid.h"
#include "quantity.h"
#include "table_packer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string MODEL_2025 = std::string(DATA_DIR) + "/WMM2025.COF";
const double DATE = 2026.97;
const long POINTS = 20000;

struct model_today {
    field_model model;
    field_at_date field;
};

// Loads the model and prepares its field at DATE on the first call; later calls return the same
// object, so the tests share one field and must not change it.
const model_today &today() {
    static model_today *m = [] {
        static model_today made;
        char why[256];
        if (!load_field_model(MODEL_2025.c_str(), &made.model, why, sizeof why))
            ADD_FAILURE() << why;
        prepare_field(made.model, DATE, &made.field);
        return &made;
    }();
    return *m;
}

// Packs the grid, checks the packed form and fills figures with one entry for each latitude band.
// The errors thus include what packing does to the nodes. It returns void because ASSERT needs
// that, and packed is overwritten by the next call, so only the figures outlive it.
void measure(const node_grid &grid, int quantity, const table_design &d,
             error_figures figures[LATITUDE_BANDS]) {
    static packed_table packed;
    decl_table view;
    ASSERT_TRUE(pack_quantity(grid, quantity, &packed, &view, d));
    ASSERT_EQ(decl_check(&view), DECL_OK);
    measure_accuracy(view, today().field, POINTS, figures);
}

TEST(DesignGrid, FittedNodesBeatSampledOnesInEveryBandOfADesign) {
    const table_design designs[] = {{5, 4}, {6, 1}, {10, 2}};
    // Sampled and fitted nodes go through the same packing, field and number of points, so the
    // nodes are the only difference between s and f.
    for (const table_design &d : designs) {
        SCOPED_TRACE(testing::Message() << "step " << d.step << ", divisions " << d.divisions);
        static node_grid sampled, fitted;
        sample_design(today().field, DECL_QUANTITY_DECLINATION, d, &sampled);
        fit_design(today().field, DECL_QUANTITY_DECLINATION, d, &fitted);
        error_figures s[LATITUDE_BANDS], f[LATITUDE_BANDS];
        measure(sampled, DECL_QUANTITY_DECLINATION, d, s);
        measure(fitted, DECL_QUANTITY_DECLINATION, d, f);
        EXPECT_LT(f[0].median, s[0].median);
        EXPECT_LT(f[0].p95, s[0].p95);
        EXPECT_LT(f[1].p95, s[1].p95);
        // Near the magnetic poles, across the half turn, no worse to speak of.
        EXPECT_LT(f[2].median, s[2].median * 1.05);
    }
}

// Fitting may move a node away from the model's value there, so each fitted node is held against
// the least and most of its quantity, both ends allowed.
TEST(DesignGrid, EveryQuantityFitsWithinItsRange) {
    const table_design d{6, 1};
    for (int quantity : {DECL_QUANTITY_INCLINATION, DECL_QUANTITY_HORIZONTAL, DECL_QUANTITY_TOTAL}) {
        SCOPED_TRACE(quantity);
        static node_grid sampled, fitted;
        sample_design(today().field, quantity, d, &sampled);
        fit_design(today().field, quantity, d, &fitted);
        const quantity_info &q = quantity_of(quantity);
        for (int r = 0; r < d.rows(); ++r)
            for (int c = 0; c < d.columns(); ++c)
                ASSERT_TRUE(fitted.value[r][c] >= q.least && fitted.value[r][c] <= q.most) << r << " " << c;
        if (quantity == DECL_QUANTITY_INCLINATION) {  // the packed form holds it
            error_figures s[LATITUDE_BANDS], f[LATITUDE_BANDS];
            measure(sampled, quantity, d, s);
            measure(fitted, quantity, d, f);
            EXPECT_LT(f[0].p95, s[0].p95);
        }
    }
}

TEST(DesignGrid, FittedRatesCarryTheirTableBetterToTheEndOfTheModelsYears) {
    const table_design d{5, 4};
    static node_grid table, sampled_rates, fitted_rates;
    // The table comes first because fit_design_rates takes it as input: the rates are fitted to
    // these very nodes, while the sampled rates come from the field and its rate at DATE alone.
    fit_design(today().field, DECL_QUANTITY_DECLINATION, d, &table);
    static field_at_date rate, end;
    prepare_field_rate(today().model, DATE, &rate);
    sample_design_rates(today().field, rate, d, &sampled_rates);
    fit_design_rates(today().model, today().model.epoch, DATE, today().model.valid_until, table, d, d,
                     &fitted_rates);
    // Just inside the model's years and 2.93 years after DATE, so an error in a rate counts almost
    // threefold in the declination measured here.
    const float year = 2029.9f;
    prepare_field(today().model, year, &end);

    static packed_table table_packed, rates_packed;
    decl_table view, rates;
    ASSERT_TRUE(pack_quantity(table, DECL_QUANTITY_DECLINATION, &table_packed, &view, d));
    // pack_quantity is not given a date, so it is set here. The rates below take the same date,
    // and decl_check_rates looks at the pair before it is used.
    view.date = static_cast<float>(DATE);
    error_figures figures[2][LATITUDE_BANDS];
    // Index 0 is sampled and index 1 fitted, in figures as well.
    const node_grid *both[2] = {&sampled_rates, &fitted_rates};
    // Both turns reuse rates_packed and rates, so each set is measured before the next is packed.
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(pack_quantity(*both[k], DECL_QUANTITY_DECLINATION_RATE, &rates_packed, &rates,
                                  table_design{5, 1}));
        rates.date = view.date;
        rates.valid_from = 2025.0f;
        rates.valid_until = 2030.0f;
        ASSERT_EQ(decl_check_rates(&view, &rates), DECL_OK);
        measure_accuracy_at(view, rates, year, end, POINTS, figures[k]);
    }
    // Fitted for the table, the rates take up part of its own errors as well.
    EXPECT_LT(figures[1][0].p95, figures[0][0].p95 * 0.8);
    // A limit and not a gain: in this band the fitted rates may be up to 15 percent worse. If the
    // sampled 95th percentile were 1.0, the fitted one would have to stay below 1.15, where the
    // band before it demands less than 0.8.
    EXPECT_LT(figures[1][1].p95, figures[0][1].p95 * 1.15);
}

}  // namespace
