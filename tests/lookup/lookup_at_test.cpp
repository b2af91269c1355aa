// decl_lookup_at: a table carried to a date by the rate table of its nodes.
#include "lookup.h"

#include <cmath>

#include <gtest/gtest.h>

#include "table_fixture.h"

namespace {

const float DATE = 2025.0f, FROM = 2025.0f, UNTIL = 2030.0f;

// A table and its rates, both made by the fixture's compressor.
struct pair_of_tables {
    table_storage table_storage_, rates_storage;
    decl_table table, rates;
};

pair_of_tables make_pair_of(const node_grid &values, const node_grid &rates) {
    pair_of_tables p;
    p.table_storage_ = compress_grid(values);
    p.rates_storage = compress_grid(rates);
    p.table = view_of(p.table_storage_);
    p.table.date = DATE;
    p.rates = view_of(p.rates_storage);
    p.rates.quantity = DECL_QUANTITY_DECLINATION_RATE;
    p.rates.date = DATE;
    p.rates.valid_from = FROM;
    p.rates.valid_until = UNTIL;
    return p;
}

node_grid rates_grid() {
    node_grid grid{};
    for (int r = 0; r < GRID_ROWS; r++)
        for (int c = 0; c < GRID_COLS; c++)
            grid.value[r][c] = static_cast<int16_t>((r * 131 + c * 71) % 2001 - 1000 + (r == 0 ? 800 : 0));
    return grid;
}

TEST(LookupAt, AtTheTablesDateItIsTheLookup) {
    pair_of_tables p = make_pair_of(varied_grid(), rates_grid());
    ASSERT_EQ(decl_check_rates(&p.table, &p.rates), DECL_OK);
    for (float lat = -90.0f; lat <= 90.0f; lat += 2.5f)
        for (float lon = -180.0f; lon <= 180.0f; lon += 3.7f)
            ASSERT_EQ(decl_lookup_at(&p.table, &p.rates, lat, lon, DATE), decl_lookup(&p.table, lat, lon))
                << lat << " " << lon;
}

// A cell of nodes 10, 20 (south) and 30, 40 (north) at row 20, column 40,
// with rates of 60, -120, 30 and 0 arcminutes a year.
TEST(LookupAt, NodesMoveLinearlyBetween) {
    node_grid values{}, rates{};
    values.value[20][40] = 10, values.value[20][41] = 20, values.value[21][40] = 30,
    values.value[21][41] = 40;
    rates.value[20][40] = 60, rates.value[20][41] = -120, rates.value[21][40] = 30;
    pair_of_tables p = make_pair_of(values, rates);
    const float lat = 10.0f, lon = 20.0f;  // the south-west node
    struct {
        float year, on_node, centre;
    } cases[] = {
        {2025.0f, 10.0f, 25.0f},
        // Two years on: 12, 16, 31, 40, centred 24.75.
        {2027.0f, 12.0f, 24.75f},
        {2029.5f, 14.5f, 24.4375f},
    };
    for (auto &c : cases) {
        EXPECT_NEAR(decl_lookup_at(&p.table, &p.rates, lat, lon, c.year), c.on_node, 1e-4) << c.year;
        EXPECT_NEAR(decl_lookup_at(&p.table, &p.rates, lat + 2.5f, lon + 2.5f, c.year), c.centre, 1e-4)
            << c.year;
    }
}

// Nodes 178 and -178 move east by 1 degree a year; after a year they are
// 179 and -177, 4 degrees apart across the half turn, and a node moved past
// 180 stands on the other side.
TEST(LookupAt, HalfTurnRuleAfterMoving) {
    node_grid values{}, rates{};
    for (int r = 15; r <= 16; r++) {
        values.value[r][10] = 178, values.value[r][11] = -178;
        rates.value[r][10] = 60, rates.value[r][11] = 60;
    }
    pair_of_tables p = make_pair_of(values, rates);
    const float lat = -15.0f, lon = -130.0f;  // row 15, column 10
    EXPECT_NEAR(decl_lookup_at(&p.table, &p.rates, lat, lon + 2.5f, 2026.0f), -179.0f, 1e-4);
    EXPECT_NEAR(std::fabs(decl_lookup_at(&p.table, &p.rates, lat, lon + 1.25f, 2026.0f)), 180.0f, 1e-4);
    EXPECT_NEAR(decl_lookup_at(&p.table, &p.rates, lat, lon, 2029.0f), -178.0f, 1e-4);  // 178 + 4
}

TEST(LookupAt, NaNOutsideTheValidityAndForAPairThatDoesNotBelong) {
    pair_of_tables p = make_pair_of(varied_grid(), rates_grid());
    for (float year : {2024.99f, 2030.0f, 2031.0f, NAN, INFINITY})
        EXPECT_TRUE(std::isnan(decl_lookup_at(&p.table, &p.rates, 10.0f, 20.0f, year))) << year;
    EXPECT_FALSE(std::isnan(decl_lookup_at(&p.table, &p.rates, 10.0f, 20.0f, 2029.99f)));
    EXPECT_TRUE(std::isnan(decl_lookup_at(&p.table, &p.rates, 91.0f, 20.0f, 2026.0f)));

    struct {
        const char *what;
        void (*damage)(pair_of_tables &);
    } cases[] = {
        {"rates of another date", [](pair_of_tables &q) { q.rates.date = 2026.0f; }},
        {"no validity", [](pair_of_tables &q) { q.rates.valid_from = q.rates.valid_until = 0.0f; }},
        {"a validity from NaN", [](pair_of_tables &q) { q.rates.valid_from = NAN; }},
        {"a declination table as rates",
         [](pair_of_tables &q) { q.rates.quantity = DECL_QUANTITY_DECLINATION; }},
        {"rates as the table", [](pair_of_tables &q) { q.table.quantity = DECL_QUANTITY_DECLINATION_RATE; }},
        {"a date of infinity", [](pair_of_tables &q) { q.table.date = q.rates.date = INFINITY; }},
        {"a date of -infinity", [](pair_of_tables &q) { q.table.date = q.rates.date = -INFINITY; }},
    };
    for (auto &c : cases) {
        pair_of_tables q = make_pair_of(varied_grid(), rates_grid());
        c.damage(q);
        EXPECT_TRUE(std::isnan(decl_lookup_at(&q.table, &q.rates, 10.0f, 20.0f, 2026.0f))) << c.what;
        EXPECT_EQ(decl_check_rates(&q.table, &q.rates), DECL_ERROR_RATES) << c.what;
    }
    // A table the lookup does not read (the bounds beside a header's
    // rates), passed as either, is refused as decl_try_lookup_at refuses it.
    for (bool as_rates : {false, true}) {
        pair_of_tables q = make_pair_of(varied_grid(), rates_grid());
        (as_rates ? q.rates : q.table).form = DECL_FORM_BOUNDS;
        float degrees;
        EXPECT_EQ(decl_try_lookup_at(&q.table, &q.rates, 10.0f, 20.0f, 2026.0f, &degrees), DECL_ERROR_FORM);
        EXPECT_EQ(decl_check_rates(&q.table, &q.rates), DECL_ERROR_FORM) << as_rates;
    }
    // A validity without end is refused once, by the check.
    pair_of_tables endless = make_pair_of(varied_grid(), rates_grid());
    endless.rates.valid_until = INFINITY;
    EXPECT_EQ(decl_check_rates(&endless.table, &endless.rates), DECL_ERROR_RATES);
    // A damaged rate table is named by its own code.
    p.rates_storage.exceptions[1][3] = DECL_RATE_LIMIT + 1;
    EXPECT_EQ(decl_check_rates(&p.table, &p.rates), DECL_ERROR_MAGNITUDE);
}

// The rate quantity's range: nodes up to 1800, changes up to 3600.
TEST(LookupAt, RateTablesHaveTheirOwnRange) {
    node_grid rates{};
    rates.value[0][5] = -DECL_RATE_LIMIT;
    rates.value[20][5] = DECL_RATE_LIMIT, rates.value[20][6] = -DECL_RATE_LIMIT;
    table_storage storage = compress_grid(rates);
    decl_table view = view_of(storage);
    view.quantity = DECL_QUANTITY_DECLINATION_RATE;
    EXPECT_EQ(decl_check(&view), DECL_OK);
    view.quantity = DECL_QUANTITY_DECLINATION;
    EXPECT_EQ(decl_check(&view), DECL_ERROR_MAGNITUDE);
    view.quantity = DECL_QUANTITY_DECLINATION_RATE;
    storage.exceptions[0][5] = DECL_RATE_LIMIT + 1;
    EXPECT_EQ(decl_check(&view), DECL_ERROR_MAGNITUDE);
    storage.exceptions[0][5] = 0;
    for (decl_record &r : storage.records)
        if (r.magnitude == 2 * DECL_RATE_LIMIT)
            r.magnitude++;
    EXPECT_EQ(decl_check(&view), DECL_ERROR_RECORD);
}

}  // namespace
