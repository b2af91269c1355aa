// The lookup's calls to the node decoder, seen through a stand-in decoder
// linked in place of the real one: which nodes it asks for and in what order.
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "grid_node.h"
#include "lookup.h"

namespace {

std::vector<std::pair<int, int>> calls;
const table_view *table_seen = nullptr;

}  // namespace

int grid_node_declination(const table_view &table, int16_t row, int16_t column)
{
    calls.emplace_back(row, column);
    table_seen = &table;
    return row * 100 + column;
}

namespace {

using nodes = std::vector<std::pair<int, int>>;

TEST(NodeCalls, FourNodesInOrder)
{
    const table_view view{};
    struct {
        float latitude, longitude;
        nodes expected;
    } cases[] = {
        {45.5f, -122.7f, {{27, 11}, {27, 12}, {28, 12}, {28, 11}}},
        {-90.0f, -180.0f, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        // The far side of an edge cell is the edge itself: row 37 and
        // column 73 are never asked for.
        {90.0f, 12.5f, {{36, 38}, {36, 39}, {36, 39}, {36, 38}}},
        {95.0f, 12.5f, {{36, 38}, {36, 39}, {36, 39}, {36, 38}}},
        {-47.5f, 180.0f, {{8, 72}, {8, 72}, {9, 72}, {9, 72}}},
        {-47.5f, 200.0f, {{8, 72}, {8, 72}, {9, 72}, {9, 72}}},
        {90.0f, 180.0f, {{36, 72}, {36, 72}, {36, 72}, {36, 72}}},
        // The quotient is a single-precision value: for the smallest negative
        // latitude it rounds to -0, so the cell is row 18's, not row 17's.
        {-1e-45f, 0.0f, {{18, 36}, {18, 37}, {19, 37}, {19, 36}}},
    };
    for (auto &t : cases) {
        calls.clear();
        table_seen = nullptr;
        lookup_declination(view, t.latitude, t.longitude);
        EXPECT_EQ(calls, t.expected) << t.latitude << ", " << t.longitude;
        EXPECT_EQ(table_seen, &view);
    }
}

TEST(NodeCalls, NotANumberReadsNothing)
{
    const table_view view{};
    float cases[][2] = {{NAN, 0.0f}, {0.0f, NAN}, {NAN, NAN}, {-NAN, 180.0f}};
    for (auto &t : cases) {
        calls.clear();
        EXPECT_TRUE(std::isnan(lookup_declination(view, t[0], t[1])));
        EXPECT_TRUE(calls.empty());
    }
}

}  // namespace
