// The lookup's calls to the node decoder, seen through a stand-in decoder
// linked in place of the real one: which rows and columns it asks for, in
// what order, and that it asks for nothing when the point is refused.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "table_read.h"

namespace {

std::vector<std::pair<int, int>> calls;
const decl_table *table_seen = nullptr;

}  // namespace

bool read_compressed_arrays(const decl_table *table, compressed_arrays *arrays) {
    table_seen = table;
    *arrays = compressed_arrays{};
    return true;
}

// Each call stands for the cell whose south-west corner is (row, column).
void decode_cell(const compressed_arrays &, int16_t row, int16_t column, int16_t nodes[4]) {
    calls.emplace_back(row, column);
    for (int k = 0; k < 4; k++)
        nodes[k] = static_cast<int16_t>(row * 100 + column);
}

namespace {

TEST(NodeCalls, OneCellAPoint) {
    decl_table table{};
    table.quantity = DECL_QUANTITY_DECLINATION;
    struct {
        float latitude, longitude;
        int row, column;  // -1: any cell of the grid
    } cases[] = {
        {45.5f, -122.7f, 27, 11},
        {-90.0f, -180.0f, 0, 0},
        // The far side of an edge cell is the edge itself (see decode_cell):
        // row 37 and column 73 are never asked for.
        {90.0f, 12.5f, 36, 38},
        {-47.5f, 180.0f, 8, 72},
        {90.0f, 180.0f, 36, 72},
        // Longitudes wrap.
        {-47.5f, 200.0f, 8, 4},
        {-47.5f, -181.0f, 8, 71},
        {-47.5f, 540.0f, 8, 72},
        {-47.5f, -540.0f, 8, 0},
        {-47.5f, -1e30f, 8, -1},
        {-47.5f, 3.4e38f, 8, -1},
        // The quotient is a single-precision value: for the smallest negative
        // latitude it rounds to -0, so the cell is row 18's, not row 17's.
        {-1e-45f, 0.0f, 18, 36},
    };
    for (auto &t : cases) {
        calls.clear();
        table_seen = nullptr;
        decl_lookup(&table, t.latitude, t.longitude);
        ASSERT_EQ(calls.size(), 1u) << t.latitude << ", " << t.longitude;
        EXPECT_EQ(calls[0].first, t.row) << t.latitude << ", " << t.longitude;
        if (t.column >= 0) {
            EXPECT_EQ(calls[0].second, t.column) << t.latitude << ", " << t.longitude;
        }
        EXPECT_GE(calls[0].second, 0);
        EXPECT_LE(calls[0].second, 72);
        EXPECT_EQ(table_seen, &table);
    }
}

TEST(NodeCalls, RefusedPointsReadNothing) {
    const decl_table table{};
    float cases[][2] = {
        {NAN, 0.0f},       {0.0f, NAN},      {NAN, NAN},        {-NAN, 180.0f},
        {90.001f, 0.0f},   {-90.001f, 0.0f}, {95.0f, 0.0f},     {INFINITY, 0.0f},
        {-INFINITY, 0.0f}, {0.0f, INFINITY}, {0.0f, -INFINITY},
    };
    for (auto &t : cases) {
        calls.clear();
        table_seen = nullptr;
        EXPECT_TRUE(std::isnan(decl_lookup(&table, t[0], t[1]))) << t[0] << ", " << t[1];
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(table_seen, nullptr);
    }
}

}  // namespace
