// A rate table on a coarser grid than its table's: which pairs the core
// takes, and that decl_lookup_at moves the lookup by the rate grid's
// bilinear rate at the point, at every edge of the grids.
#include <cmath>

#include <gtest/gtest.h>

#include "lookup.h"
#include "design_field.h"
#include "table_packer.h"

namespace {

const float DATE = 2025.0f, FROM = 2025.0f, UNTIL = 2030.0f;

// Rates in whole arcminutes a year at a node of the rate grid: of both
// signs, different at every node, the same at the first and last meridian.
int16_t rate_at_node(int step, int row, int column) {
    int turn = 360 / step;
    return static_cast<int16_t>(((row * 37 + (column % turn) * 11) % 199) - 90);
}

// A table of the design and its rates from meridian rates_first_longitude,
// the rate of every node as rate_at_node says for the grid from -180. A
// table from another meridian than -180 (table_first_longitude) holds the
// same nodes, moved round the turn: decl_lookup of it is the reference.
struct coarse_pair {
    packed_table table_packed, rate_packed;
    decl_table table, rates;
};

void make_pair(const table_design &table_design_, const table_design &rate_design, int first_longitude,
               coarse_pair *p, int table_first_longitude = -180) {
    ASSERT_TRUE(pack_quantity(design_field(table_design_), DECL_QUANTITY_DECLINATION, &p->table_packed,
                              &p->table, table_design_));
    node_grid rates{};
    const int turn = rate_design.columns() - 1, shift = (first_longitude + 180) / rate_design.step;
    for (int r = 0; r < rate_design.rows(); r++)
        for (int c = 0; c < rate_design.columns(); c++)
            rates.value[r][c] = rate_at_node(rate_design.step, r, (c + shift) % turn);
    ASSERT_TRUE(
        pack_quantity(rates, DECL_QUANTITY_DECLINATION_RATE, &p->rate_packed, &p->rates, rate_design));
    if (first_longitude != -180)
        p->rates.grid =
            decl_grid{static_cast<uint8_t>(rate_design.step), 0, -90, static_cast<int16_t>(first_longitude)};
    if (table_first_longitude != -180)
        p->table.grid =
            decl_grid{static_cast<uint8_t>(table_design_.step),
                      static_cast<uint8_t>(table_design_.divisions == 1 ? 0 : table_design_.divisions), -90,
                      static_cast<int16_t>(table_first_longitude)};
    p->table.date = p->rates.date = DATE;
    p->rates.valid_from = FROM;
    p->rates.valid_until = UNTIL;
}

// The rate grid's bilinear rate at a point, in double, from rate_at_node.
double bilinear_rate(int step, double lat, double lon) {
    double y = (lat + 90) / step, x = std::fmod(lon + 180 + 720, 360.0) / step;
    int row = static_cast<int>(std::floor(y)), column = static_cast<int>(std::floor(x));
    if (row == 180 / step)
        row--;  // the north pole: the top of the last cell
    double s = y - row, t = x - column;
    auto at = [&](int r, int c) { return static_cast<double>(rate_at_node(step, r, c)); };
    double south = at(row, column) + t * (at(row, column + 1) - at(row, column));
    double north = at(row + 1, column) + t * (at(row + 1, column + 1) - at(row + 1, column));
    return south + s * (north - south);
}

double angle_between(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

TEST(RateGrid, CoarseRatesMoveTheLookupByTheirBilinearRateAtThePoint) {
    struct {
        table_design table, rates;
        int rates_first_longitude, table_first_longitude;
    } const cases[] = {
        {{5, 4}, {10, 1}, -180, -180},  // 10-degree rates beside a quarter-degree 5-degree table
        {{5, 1}, {10, 1}, 0, -180},     // a rate grid from another meridian
        {{5, 1}, {10, 1}, -180, 0},     // a table from another meridian
        {{5, 1}, {5, 1}, -90, -180},    // the table's step, from another meridian
        {{6, 2}, {18, 1}, -180, 30},   {{5, 4}, {15, 1}, 30, -100},
        {{5, 1}, {90, 1}, -180, -180},  // one cell from pole to pole
    };
    // Grid lines, both edges of the turn, the poles and points inside cells.
    const float latitudes[] = {-90.0f, -88.7f, -45.0f, -12.3f, 0.0f, 7.5f, 33.1f, 60.0f, 79.9f, 90.0f};
    const float longitudes[] = {-180.0f, -177.2f, -90.0f, -2.5f, 0.0f, 41.7f, 125.0f, 172.4f, 179.9f, 180.0f};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "table " << c.table.step << "/" << c.table.divisions << " from "
                                        << c.table_first_longitude << ", rates " << c.rates.step << " from "
                                        << c.rates_first_longitude);
        static coarse_pair p;
        make_pair(c.table, c.rates, c.rates_first_longitude, &p, c.table_first_longitude);
        ASSERT_EQ(decl_check_rates(&p.table, &p.rates), DECL_OK);
        for (float year : {2025.0f, 2027.5f, 2029.99f})
            for (float lat : latitudes)
                for (float lon : longitudes) {
                    double expected = decl_lookup(&p.table, lat, lon) +
                                      bilinear_rate(c.rates.step, lat, lon) * (year - DATE) / 60.0;
                    float got = decl_lookup_at(&p.table, &p.rates, lat, lon, year);
                    EXPECT_LT(angle_between(got, expected), 2e-4) << lat << " " << lon << " " << year;
                }
    }
}

TEST(RateGrid, PairsOfGridsTheCoreCannotReadAreRefused) {
    struct {
        table_design table, rates;
        const char *what;
    } const cases[] = {
        {{10, 1}, {5, 1}, "rates finer than the table"},
        {{6, 1}, {10, 1}, "a rate step that is not a multiple"},
        {{5, 1}, {6, 1}, "a rate step that is not a multiple of 5"},
        {{10, 4}, {15, 1}, "15 beside 10"},
    };
    for (const auto &c : cases) {
        static coarse_pair p;
        make_pair(c.table, c.rates, -180, &p);
        EXPECT_EQ(decl_check_rates(&p.table, &p.rates), DECL_ERROR_RATES) << c.what;
        EXPECT_TRUE(std::isnan(decl_lookup_at(&p.table, &p.rates, 10.0f, 20.0f, 2026.0f))) << c.what;
        float degrees = 0;
        EXPECT_EQ(decl_try_lookup_at(&p.table, &p.rates, 10.0f, 20.0f, 2026.0f, &degrees), DECL_ERROR_RATES)
            << c.what;
    }
    // A coarse grid the core does not read at all is the design's refusal.
    static coarse_pair p;
    make_pair({5, 1}, {10, 1}, -180, &p);
    p.rates.grid.first_longitude = -175;
    EXPECT_EQ(decl_check_rates(&p.table, &p.rates), DECL_ERROR_RATES);
}

}  // namespace
