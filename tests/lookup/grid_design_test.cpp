// Tables that say their own grid: other grid steps, nodes in halves and
// quarters, a first meridian east of -180; decl_check's refusals of grids
// the core does not read, and the rate table's grid.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "lookup.h"
#include "table_fixture.h"
#include "design_field.h"
#include "table_packer.h"

namespace {

// Builds grids of declinations for several steps and node units, packs them, and compares what the
// lookup core decodes with the grid they came from. Each test follows the same path: fill a
// node_grid, pack it, take a decl_table view, run decl_check, then read nodes or look up points.
// The view carries its own copy of the grid description, so tests alter it there after packing and
// before the check. The last test pairs two such views, a table and its yearly rates, which must
// share a date and a grid.
struct design_case {
    // Nodes are stored as whole counts of 1/divisions degree: with 4 divisions, 719 means 179.75
    // degrees.
    int step, divisions;
};
// A step of 90 leaves only 3 rows and 5 columns, so the poles and the equator are all its rows.
const design_case DESIGNS[] = {{6, 1}, {10, 1}, {5, 4}, {6, 2}, {10, 4}, {90, 1}};

TEST(GridDesign, EveryDesignDecodesAndLooksUpInItsOwnGrid) {
    for (const design_case &dc : DESIGNS) {
        table_design d{dc.step, dc.divisions};
        SCOPED_TRACE(testing::Message() << "step " << d.step << ", divisions " << d.divisions);
        node_grid grid = design_field(d);
        // Static, so one buffer serves every design in turn; a packing must not depend on what the
        // previous one left there.
        static packed_table packed;
        ASSERT_TRUE(pack_design(grid, d, true, &packed));
        decl_table view = view_of(packed, 0.0f);
        ASSERT_EQ(decl_check(&view), DECL_OK);
        EXPECT_EQ(packed_size(packed),
                  (d.rows() + 1) * 2 + d.rows() * (packed_sections(d) - 1) + packed.byte_count);
        // Counted rather than expected node by node, so a broken decoder gives one failure per
        // design instead of thousands.
        int wrong = 0;
        for (int16_t r = 0; r < d.rows(); r++)
            for (int16_t c = 0; c < d.columns(); c++)
                wrong += decl_node(&view, r, c) != grid.value[r][c];
        EXPECT_EQ(wrong, 0);
        // The row and column counts are themselves the first indexes outside the grid, which read
        // as 0.
        EXPECT_EQ(decl_node(&view, static_cast<int16_t>(d.rows()), 0), 0);
        EXPECT_EQ(decl_node(&view, 0, static_cast<int16_t>(d.columns())), 0);

        // At a node its value; a quarter of the way into a cell the bilinear
        // mix (away from the half turn); at 180 the last column.
        for (int r = 1; r + 2 < d.rows() - 1; r += 3)
            for (int c = 0; c + 1 < d.columns(); c += 5) {
                // With 3 rows the outer condition fails at once (1 + 2 < 2), so the 90-degree
                // design is checked only by its nodes and the lookup at 180.
                float lat = static_cast<float>(-90 + d.step * r), lon = static_cast<float>(-180 + d.step * c);
                EXPECT_FLOAT_EQ(decl_lookup(&view, lat, lon),
                                static_cast<float>(grid.value[r][c]) / d.divisions);
                double sw = grid.value[r][c], se = grid.value[r][c + 1], nw = grid.value[r + 1][c],
                       ne = grid.value[r + 1][c + 1];
                // A quarter step north weighs the southern pair 0.75 and the northern 0.25; half a
                // step east weighs each pair evenly. Dividing by divisions turns node units into
                // degrees.
                double mix = (0.75 * (0.5 * sw + 0.5 * se) + 0.25 * (0.5 * nw + 0.5 * ne)) / d.divisions;
                EXPECT_NEAR(decl_lookup(&view, lat + 0.25f * d.step, lon + 0.5f * d.step), mix, 1e-4);
            }
        // rows / 2 is the equator: with a 6-degree step 31 / 2 = 15, and -90 + 15 * 6 = 0.
        EXPECT_FLOAT_EQ(decl_lookup(&view, 0.0f, 180.0f),
                        static_cast<float>(grid.value[d.rows() / 2][d.columns() - 1]) / d.divisions);
    }
}

TEST(GridDesign, QuarterDegreesTakeTheHalfTurnTheShortWay) {
    table_design d{5, 4};
    node_grid grid{};
    for (int r = 0; r < d.rows(); r++)
        for (int c = 0; c < d.columns(); c++)
            grid.value[r][c] = static_cast<int16_t>(c % 2 ? -719 : 719);  // -179.75 and 179.75
    static packed_table packed;
    ASSERT_TRUE(pack_design(grid, d, true, &packed));
    decl_table view = view_of(packed, 0.0f);
    ASSERT_EQ(decl_check(&view), DECL_OK);
    EXPECT_EQ(decl_node(&view, 3, 1), -719);
    // Halfway between columns 0 and 1, whose 179.75 and -179.75 lie half a degree apart across the
    // half turn; a plain mean would give 0. Either sign of 180 is the same direction, hence fabs
    // below.
    float middle = decl_lookup(&view, 2.0f, -177.5f);
    EXPECT_NEAR(std::fabs(middle), 180.0f, 1e-5f) << middle;
    // Beyond the half turn is refused by the packer.
    grid.value[4][4] = 721;
    // 721 quarters are 180.25 degrees, one unit past the limit of 720.
    EXPECT_FALSE(pack_design(grid, d, true, &packed));
}

TEST(GridDesign, FirstMeridianEastOfTheAntimeridian) {
    // The same 10-degree field stored from longitude 0: every lookup agrees.
    table_design d{10, 1};
    node_grid grid = design_field(d), turned{};
    // The last column repeats the first meridian, so a full turn is columns - 1 = 36 steps and
    // half of it 18.
    const int turn = d.columns() - 1, half = turn / 2;
    // Column 0 takes old column 18 (longitude 0) and column 18 takes old column 0. Column 36 takes
    // (36 + 18) % 36 = 18 again, which keeps the first and last columns equal.
    for (int r = 0; r < d.rows(); r++)
        for (int c = 0; c < d.columns(); c++)
            turned.value[r][c] = grid.value[r][(c + half) % turn];
    static packed_table from_west, from_zero;
    ASSERT_TRUE(pack_design(grid, d, true, &from_west));
    ASSERT_TRUE(pack_design(turned, d, true, &from_zero));
    decl_table west = view_of(from_west, 0.0f), zero = view_of(from_zero, 0.0f);
    // The packed nodes don't tell where they start; without this the view would read them as
    // starting at -180.
    zero.grid.first_longitude = 0;
    ASSERT_EQ(decl_check(&zero), DECL_OK);
    // Runs past 180 on both sides, so wrapping is compared too.
    for (float lon = -185.0f; lon <= 185.0f; lon += 3.7f)
        for (float lat = -88.0f; lat <= 88.0f; lat += 13.1f)
            EXPECT_FLOAT_EQ(decl_lookup(&zero, lat, lon), decl_lookup(&west, lat, lon)) << lat << " " << lon;
}

TEST(GridDesign, GridsTheCoreDoesNotReadAreRefusedAndReadNothing) {
    table_design d{10, 1};
    static packed_table packed;
    ASSERT_TRUE(pack_design(design_field(d), d, true, &packed));
    table_storage storage = compress_grid(varied_grid());
    // Each case spoils one thing in an otherwise good view. A step of 12 divides 180 but 90 / 12 =
    // 7.5 leaves no row on the equator; -175 lies half a step off a 10-degree grid.
    struct refusal {
        const char *what;
        bool compressed;
        std::function<void(decl_grid &)> damage;
    } cases[] = {
        {"a step below 5", false, [](decl_grid &g) { g.step = 4; }},
        {"a step that does not divide 180", false, [](decl_grid &g) { g.step = 7; }},
        {"a step that does not divide 90", false, [](decl_grid &g) { g.step = 12; }},
        {"a first latitude off the pole", false, [](decl_grid &g) { g.first_latitude = -80; }},
        {"a first longitude off the grid", false, [](decl_grid &g) { g.first_longitude = -175; }},
        {"a first longitude of a whole turn", false, [](decl_grid &g) { g.first_longitude = 180; }},
        {"a third of a degree", false, [](decl_grid &g) { g.node_divisions = 3; }},
        {"an eighth of a degree", false, [](decl_grid &g) { g.node_divisions = 8; }},
        {"the 5-degree grid with a first latitude", true, [](decl_grid &g) { g.first_latitude = -90; }},
        {"compressed in halves", true, [](decl_grid &g) { g.node_divisions = 2; }},
        {"compressed on another grid", true,
         [](decl_grid &g) {
             // Packed tables may use a 6-degree step, as DESIGNS shows; it is the compressed form
             // that must refuse it.
             g = decl_grid{6, 0, -90, -180};
         }},
    };
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh view for each case, so no damage carries over to the next.
        decl_table view = c.compressed ? view_of(storage) : view_of(packed, 0.0f);
        c.damage(view.grid);
        EXPECT_EQ(decl_check(&view), DECL_ERROR_DESIGN);
    }
    // Where the core cannot place a cell it answers NaN and 0.
    decl_table view = view_of(packed, 0.0f);
    view.grid = decl_grid{};  // 37 rows, but 19 in the arrays: missing rows read as 0
    // The grid itself is readable here, so the code is for the shape and not the design.
    EXPECT_EQ(decl_check(&view), DECL_ERROR_SHAPE);
    EXPECT_EQ(decl_node(&view, 36, 72), 0);
    view.grid.step = 7;
    EXPECT_TRUE(std::isnan(decl_lookup(&view, 10.0f, 10.0f)));
    // An integer node has no NaN, so 0 stands for no answer.
    EXPECT_EQ(decl_node(&view, 1, 1), 0);
}

TEST(GridDesign, RatesCarryAQuarterDegreeTableOnItsOwnGrid) {
    table_design d{6, 4};
    node_grid grid = design_field(d), rate_grid{};
    for (int r = 0; r < d.rows(); r++)
        for (int c = 0; c < d.columns(); c++)
            rate_grid.value[r][c] = static_cast<int16_t>(r - c);
    static packed_table table_packed, rates_packed;
    decl_table table, rates;
    ASSERT_TRUE(pack_quantity(grid, DECL_QUANTITY_DECLINATION, &table_packed, &table, d));
    // Rates are packed in whole units while the table uses quarters: the two must agree on the
    // step, not on the divisions.
    ASSERT_TRUE(
        pack_quantity(rate_grid, DECL_QUANTITY_DECLINATION_RATE, &rates_packed, &rates, table_design{6, 1}));
    table.date = rates.date = 2025.0f;
    rates.valid_from = 2025.0f;
    rates.valid_until = 2030.0f;
    ASSERT_EQ(decl_check_rates(&table, &rates), DECL_OK);
    // Three years on a node moves by its rate times three, in arcminutes.
    EXPECT_FLOAT_EQ(decl_lookup_at(&table, &rates, -90 + 6 * 20, -180 + 6 * 7, 2028.0f),
                    grid.value[20][7] / 4.0f + (20 - 7) * 3 / 60.0f);
    // Rates of another grid are not this table's.
    static packed_table other;
    decl_table other_rates;
    ASSERT_TRUE(
        pack_quantity(rate_grid, DECL_QUANTITY_DECLINATION_RATE, &other, &other_rates, table_design{10, 1}));
    // Date and validity match the good rates, so only the 10-degree grid can cause the refusal.
    other_rates.date = 2025.0f;
    other_rates.valid_from = 2025.0f;
    other_rates.valid_until = 2030.0f;
    EXPECT_EQ(decl_check_rates(&table, &other_rates), DECL_ERROR_RATES);
    EXPECT_TRUE(std::isnan(decl_lookup_at(&table, &other_rates, 10.0f, 10.0f, 2026.0f)));
}

}  // namespace
