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

bool read_compressed_arrays(const decl_table *table, compressed_arrays *arrays)
{
    table_seen = table;
    *arrays = compressed_arrays{};
    return true;
}

// Each call stands for the node at (row, column) and the one east of it.
void decode_node_pair(const compressed_arrays &, int16_t row, int16_t column, int16_t pair[2])
{
    calls.emplace_back(row, column);
    pair[0] = static_cast<int16_t>(row * 100 + column);
    pair[1] = pair[0];
}

namespace {

using nodes = std::vector<std::pair<int, int>>;

TEST(NodeCalls, TwoRowsInOrder)
{
    decl_table table{};
    table.quantity = DECL_QUANTITY_DECLINATION;
    struct {
        float latitude, longitude;
        nodes expected;
    } cases[] = {
        {45.5f, -122.7f, {{27, 11}, {28, 11}}},
        {-90.0f, -180.0f, {{0, 0}, {1, 0}}},
        // The far side of an edge cell is the edge itself: row 37 is never
        // asked for (and column 72's east node is column 72, see decl_node).
        {90.0f, 12.5f, {{36, 38}, {36, 38}}},
        {-47.5f, 180.0f, {{8, 72}, {9, 72}}},
        {90.0f, 180.0f, {{36, 72}, {36, 72}}},
        // Longitudes wrap.
        {-47.5f, 200.0f, {{8, 4}, {9, 4}}},
        {-47.5f, -181.0f, {{8, 71}, {9, 71}}},
        {-47.5f, 540.0f, {{8, 0}, {9, 0}}},
        {-47.5f, -1e30f, {}},  // some cell of the grid
        // The quotient is a single-precision value: for the smallest negative
        // latitude it rounds to -0, so the cell is row 18's, not row 17's.
        {-1e-45f, 0.0f, {{18, 36}, {19, 36}}},
    };
    for (auto &t : cases) {
        calls.clear();
        table_seen = nullptr;
        decl_lookup(&table, t.latitude, t.longitude);
        if (!t.expected.empty()) {
            EXPECT_EQ(calls, t.expected) << t.latitude << ", " << t.longitude;
        } else {
            ASSERT_EQ(calls.size(), 2u);
            EXPECT_EQ(calls[1].first, calls[0].first + 1);
            EXPECT_EQ(calls[1].second, calls[0].second);
            EXPECT_GE(calls[0].second, 0);
            EXPECT_LE(calls[0].second, 72);
        }
        EXPECT_EQ(table_seen, &table);
    }
}

TEST(NodeCalls, RefusedPointsReadNothing)
{
    const decl_table table{};
    float cases[][2] = {
        {NAN, 0.0f}, {0.0f, NAN}, {NAN, NAN}, {-NAN, 180.0f},
        {90.001f, 0.0f}, {-90.001f, 0.0f}, {95.0f, 0.0f}, {INFINITY, 0.0f}, {-INFINITY, 0.0f},
        {0.0f, INFINITY}, {0.0f, -INFINITY},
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
