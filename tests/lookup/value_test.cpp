// decl_value, decl_zone and decl_check for tables of every quantity.
#include <cmath>

#include <gtest/gtest.h>

#include "lookup.h"
#include "table_fixture.h"
#include "zone_word.h"

namespace {

float scale_of(int quantity) {
    return quantity == DECL_QUANTITY_HORIZONTAL || quantity == DECL_QUANTITY_TOTAL ? DECL_INTENSITY_SCALE
                                                                                   : 1.0f;
}

decl_table view_as(const table_storage &table, int quantity) {
    decl_table view = view_of(table);
    view.quantity = static_cast<uint8_t>(quantity);
    view.scale = scale_of(quantity);
    return view;
}

// Row 20 (latitude 10) from column 36 (longitude 0) eastward holds the
// given values; every other node holds fill.
node_grid grid_with(int fill, std::initializer_list<int> row_20) {
    node_grid grid;
    for (auto &row : grid.value)
        for (int16_t &v : row)
            v = static_cast<int16_t>(fill);
    int c = 36;
    for (int v : row_20)
        grid.value[20][c++] = static_cast<int16_t>(v);
    return grid;
}

TEST(Value, EachQuantityInItsUnitAndOnlyDeclinationTakesTheShortWay) {
    // Nodes at longitudes 0 and 5 of latitude 10; the point lies halfway.
    struct {
        int quantity, west, east;
        float at_west, halfway;
    } cases[] = {
        {DECL_QUANTITY_DECLINATION, 175, -175, 175.0f, 180.0f},
        {DECL_QUANTITY_INCLINATION, 89, -90, 89.0f, -0.5f},
        {DECL_QUANTITY_HORIZONTAL, 0, 7000, 0.0f, 35000.0f},
        {DECL_QUANTITY_TOTAL, 5000, 10, 50000.0f, 25050.0f},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.quantity);
        table_storage table = compress_grid(grid_with(0, {c.west, c.east}));
        decl_table view = view_as(table, c.quantity);
        ASSERT_EQ(decl_check(&view), DECL_OK);
        EXPECT_EQ(decl_value(&view, 10.0f, 0.0f), c.at_west);
        EXPECT_EQ(decl_value(&view, 10.0f, 2.5f), c.halfway);
        EXPECT_TRUE(std::isnan(decl_value(&view, 91.0f, 0.0f)));
        // decl_lookup is declination's alone.
        float looked_up = decl_lookup(&view, 10.0f, 2.5f);
        if (c.quantity == DECL_QUANTITY_DECLINATION)
            EXPECT_EQ(looked_up, c.halfway);
        else
            EXPECT_TRUE(std::isnan(looked_up));
    }
    table_storage table = compress_grid(grid_with(0, {1}));
    decl_table unknown = view_as(table, 5);
    EXPECT_TRUE(std::isnan(decl_value(&unknown, 10.0f, 0.0f)));
    // The built-in table through either call.
    EXPECT_EQ(decl_value(&decl_builtin_table, 45.5f, -122.7f),
              decl_lookup(&decl_builtin_table, 45.5f, -122.7f));
}

TEST(Zone, ThresholdsAndTablesOfAnotherQuantity) {
    // H in units of 10 nT at longitudes 0, 5, 10, 15, 20 of latitude 10.
    table_storage table = compress_grid(grid_with(3000, {600, 599, 201, 200, 199}));
    decl_table h = view_as(table, DECL_QUANTITY_HORIZONTAL);
    ASSERT_EQ(decl_check(&h), DECL_OK);
    struct {
        float longitude;
        int zone;
    } cases[] = {
        {0.0f, DECL_ZONE_OK},                                   // exactly 6000 nT
        {2.5f, DECL_ZONE_CAUTION},                              // 5995 nT
        {5.0f, DECL_ZONE_CAUTION},                              // 5990 nT
        {15.0f, DECL_ZONE_CAUTION},                             // exactly 2000 nT
        {17.5f, DECL_ZONE_UNRELIABLE},                          // 1995 nT
        {20.0f, DECL_ZONE_UNRELIABLE}, {-90.0f, DECL_ZONE_OK},  // 30000 nT
    };
    for (auto &c : cases)
        EXPECT_EQ(decl_zone(&h, 10.0f, c.longitude), c.zone) << c.longitude;
    decl_heading_zone at_nan = decl_zone(&h, NAN, 0.0f);  // the type has a name of its own in C++
    EXPECT_EQ(at_nan, DECL_ZONE_UNRELIABLE);

    // The same nodes as another quantity vouch for nothing.
    for (int quantity : {DECL_QUANTITY_TOTAL, DECL_QUANTITY_INCLINATION, DECL_QUANTITY_DECLINATION}) {
        table_storage small = compress_grid(grid_with(60, {}));
        decl_table other = view_as(small, quantity);
        EXPECT_EQ(decl_zone(&other, 10.0f, -90.0f), DECL_ZONE_UNRELIABLE) << quantity;
    }
    EXPECT_STREQ(zone_word(DECL_ZONE_OK), "OK");
    EXPECT_STREQ(zone_word(DECL_ZONE_CAUTION), "CAUTION");
    EXPECT_STREQ(zone_word(DECL_ZONE_UNRELIABLE), "UNRELIABLE");
}

// Each quantity's range, at its ends and one beyond, in an exception row
// (row 2, signs and magnitudes) and in a compressed row (row 20: the row
// start at column 0, a record's change at column 40).
TEST(TableCheck, EachQuantitysRange) {
    struct {
        int quantity, least, most;
    } ranges[] = {
        {DECL_QUANTITY_DECLINATION, -180, 180},
        {DECL_QUANTITY_INCLINATION, -90, 90},
        {DECL_QUANTITY_HORIZONTAL, 0, 7000},
        {DECL_QUANTITY_TOTAL, 0, 7000},
    };
    for (auto &r : ranges) {
        SCOPED_TRACE(r.quantity);
        struct {
            int row, column, value, expected;
        } cases[] = {
            {2, 5, r.least, DECL_OK},
            {2, 72, r.most, DECL_OK},
            {2, 5, r.least - 1, DECL_ERROR_MAGNITUDE},
            {2, 72, r.most + 1, DECL_ERROR_MAGNITUDE},
            {20, 0, r.least, DECL_OK},
            {20, 40, r.most, DECL_OK},
            {20, 0, r.least - 1, DECL_ERROR_RANGE},
            {20, 40, r.most + 1, DECL_ERROR_RANGE},
        };
        for (auto &c : cases) {
            node_grid grid = grid_with(r.least + 1, {});
            grid.value[c.row][c.column] = static_cast<int16_t>(c.value);
            table_storage table = compress_grid(grid);
            decl_table view = view_as(table, r.quantity);
            EXPECT_EQ(decl_check(&view), c.expected) << c.row << " " << c.column << " " << c.value;
        }
        // Each quantity has one scale.
        table_storage table = compress_grid(grid_with(r.least + 1, {}));
        decl_table view = view_as(table, r.quantity);
        view.scale = scale_of(r.quantity) == 1.0f ? 10.0f : 1.0f;
        EXPECT_EQ(decl_check(&view), DECL_ERROR_FORM);
    }
}

}  // namespace
