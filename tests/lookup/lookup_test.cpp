#include "lookup.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "table_fixture.h"

namespace {

std::string printed(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

TEST(Lookup, WorkedCells) {
    struct {
        float latitude, longitude;
        int row, column, a, b, c, d;
        const char *printed;
        float exact;
    } cases[] = {
        {45.5f, -122.7f, 27, 11, 16, 15, 16, 18, "15.693999", 15.693999290466309f},
        // An exception row under a compressed one.
        {-57.5f, 2.5f, 6, 36, -19, -22, -22, -20, "-20.750000", -20.75f},
        // Storing south and north in single precision shows in the last bits
        // here; carried in double the result would be 0.02096961997449398.
        {-80.67f, 14.49f, 1, 38, 30, 26, -6, 13, "0.020970", 0.020969556644558907f},
    };
    for (auto &t : cases) {
        node_grid grid{};
        grid.value[t.row][t.column] = static_cast<int16_t>(t.a);
        grid.value[t.row][t.column + 1] = static_cast<int16_t>(t.b);
        grid.value[t.row + 1][t.column + 1] = static_cast<int16_t>(t.c);
        grid.value[t.row + 1][t.column] = static_cast<int16_t>(t.d);
        table_storage table = compress_grid(grid);
        float result = lookup_declination(view_of(table), t.latitude, t.longitude);
        EXPECT_EQ(printed(result), t.printed);
        EXPECT_EQ(result, t.exact) << t.latitude << ", " << t.longitude;
    }
}

// Nodes on either side of the half turn (175 and -175 are 10 degrees apart)
// interpolate the short way round, and the result stays within -180..180.
// Differences of at most half a turn are taken as they are.
TEST(Lookup, AcrossTheHalfTurn) {
    struct {
        float t, s;
        int a, b, c, d;
        float expected;
    } cases[] = {
        {0.5f, 0.0f, 175, -175, 0, 0, 180.0f},
        {0.5f, 0.0f, -179, 175, 0, 0, 178.0f},
        {0.5f, 0.0f, 90, -90, 0, 0, 0.0f},           // exactly half a turn: as it is
        {0.0f, 0.5f, 170, 170, -170, -170, 180.0f},  // along latitude
        {0.25f, 0.5f, 179, -179, -178, 178, 179.25f},
        {0.5f, 0.5f, -178, 178, 179, -179, -180.0f},
    };
    for (auto &t : cases) {
        node_grid grid{};
        grid.value[18][36] = static_cast<int16_t>(t.a);
        grid.value[18][37] = static_cast<int16_t>(t.b);
        grid.value[19][37] = static_cast<int16_t>(t.c);
        grid.value[19][36] = static_cast<int16_t>(t.d);
        table_storage table = compress_grid(grid);
        float result = lookup_declination(view_of(table), 5 * t.s, 5 * t.t);
        EXPECT_FLOAT_EQ(result, t.expected) << t.a << " " << t.b << " " << t.c << " " << t.d;
    }
}

TEST(Lookup, NodesAndEdges) {
    node_grid grid = varied_grid();
    table_storage table = compress_grid(grid);
    decl_table view = view_of(table);

    // On a node the result is the node, the last row and column included.
    for (int row = 0; row < GRID_ROWS; row++)
        for (int c = 0; c < GRID_COLS; c++)
            ASSERT_EQ(lookup_declination(view, static_cast<float>(row_latitude(row)),
                                         static_cast<float>(column_longitude(c))),
                      grid.value[row][c])
                << "row " << row << " column " << c;

    // Longitudes wrap: 200 is -160, -185 is 175, 540 is 180; latitudes
    // beyond the poles are no point at all.
    for (int i = 0; i < GRID_ROWS; i += 5) {
        float lat = static_cast<float>(row_latitude(i));
        EXPECT_EQ(lookup_declination(view, lat, 200.0f), grid.value[i][4]);
        EXPECT_EQ(lookup_declination(view, lat, -185.0f), grid.value[i][71]);
        EXPECT_EQ(lookup_declination(view, lat, 540.0f), grid.value[i][72]);
        EXPECT_EQ(lookup_declination(view, lat, -540.0f), grid.value[i][0]);
        EXPECT_EQ(lookup_declination(view, lat, -520.0f), grid.value[i][4]);
    }
    EXPECT_EQ(lookup_declination(view, -47.5f, 197.5f), lookup_declination(view, -47.5f, -162.5f));
    EXPECT_EQ(lookup_declination(view, -47.5f, -181.0f), lookup_declination(view, -47.5f, 179.0f));
    for (float lat : {90.001f, -90.001f, 95.0f, -100.0f, 1e30f, -INFINITY, INFINITY})
        EXPECT_TRUE(std::isnan(lookup_declination(view, lat, 10.0f))) << lat;
    for (float lon : {INFINITY, -INFINITY})
        EXPECT_TRUE(std::isnan(lookup_declination(view, 10.0f, lon))) << lon;

    // Halfway between two nodes along each edge, and in from the south pole:
    // -87.5 / 5 floors to -18, so row 0 with s = 0.5.
    EXPECT_EQ(lookup_declination(view, 90.0f, 12.5f), (grid.value[36][38] + grid.value[36][39]) / 2.0f);
    EXPECT_EQ(lookup_declination(view, -47.5f, 180.0f), (grid.value[8][72] + grid.value[9][72]) / 2.0f);
    EXPECT_EQ(lookup_declination(view, -87.5f, 5.0f), (grid.value[0][37] + grid.value[1][37]) / 2.0f);
}

TEST(Lookup, NotANumber) {
    table_storage table = compress_grid(varied_grid());
    decl_table view = view_of(table);
    EXPECT_TRUE(std::isnan(lookup_declination(view, NAN, 10.0f)));
    EXPECT_TRUE(std::isnan(lookup_declination(view, 10.0f, NAN)));
    EXPECT_TRUE(std::isnan(lookup_declination(view, NAN, NAN)));
}

}  // namespace
