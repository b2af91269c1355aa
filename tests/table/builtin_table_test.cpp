// The table built into the tool: reproducible from the model with the fixed
// nodes, every node decodes to the grid it was written from, and the values
// users rely on hold to the printed digit.
#include "builtin_table.h"
#include "lookup.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace test_support;

namespace {

// The comparison is by bytes, so a change to the builder or its arguments that alters even spacing
// fails here until the stored files are written anew.
TEST(BuiltinTable, RegeneratesByteForByte) {
    std::string dir = make_temp_dir();
    std::string command = std::string(MAKE_TABLE_PROGRAM) + " " + BUILTIN_TABLE_ARGS + " --out " + dir;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char *name : TABLE_FILES)
        EXPECT_EQ(read_file(dir + "/" + name), read_file(std::string(TABLE_SOURCE_DIR) + "/" + name)) << name;
}

// The full grid text, "{v,v,...}, \" a row, read back as numbers.
std::vector<std::vector<int>> full_grid() {
    std::string text = read_file(std::string(TABLE_SOURCE_DIR) + "/wmm_ss.txt");
    std::vector<std::vector<int>> rows;
    const char *p = text.c_str();
    // Stops at the first line that does not open with a brace. Each row, the last included, must
    // end in a newline, because the next row is found from it.
    while (*p == '{') {
        std::vector<int> row;
        ++p;
        for (;;) {
            char *end;
            row.push_back(static_cast<int>(std::strtol(p, &end, 10)));
            p = end;
            // Blanks before a comma or closing brace are skipped here; those before a number are
            // skipped by strtol.
            while (*p == ' ')
                ++p;
            if (*p == '}')
                break;
            ++p;  // the comma
        }
        rows.push_back(row);
        p = std::strchr(p, '\n') + 1;
    }
    return rows;
}

TEST(BuiltinTable, EveryNodeDecodesToTheFullGrid) {
    std::vector<std::vector<int>> grid = full_grid();
    // The sizes are asserted, not expected, because the loops below index by them: 37 latitudes
    // from -90 to 90 and 73 longitudes from -180 to 180, both in steps of 5 degrees.
    ASSERT_EQ(grid.size(), 37u);
    int lowest = 0;
    for (int r = 0; r < GRID_ROWS; ++r) {
        ASSERT_EQ(grid[r].size(), 73u);
        for (int c = 0; c < GRID_COLS; ++c) {
            ASSERT_EQ(grid_node_declination(r, c), grid[r][c]) << "row " << r << " column " << c;
            lowest = std::min(lowest, grid[r][c]);
        }
        // Columns 0 and 72 are the same meridian.
        EXPECT_EQ(grid[r][0], grid[r][72]) << "row " << r;
    }
    // The polar rows keep the minus signs of their three-digit values.
    EXPECT_LT(lowest, -99);
}

TEST(BuiltinTable, StatedNodesAndLayout) {
    const int row_starts[27] = {37, 30, 25, 21, 18, 16, 14, 12, 11, 10, 10, 9, 9, 9,
                                8,  7,  7,  6,  5,  5,  4,  4,  4,  3,  4,  4, 4};
    int records = 0;
    for (int i = 0; i < 27; ++i) {
        EXPECT_EQ(wmm_ss_comp_row_starts[i], row_starts[i]) << i;
        records += wmm_ss_comp_row_lengths[i];
    }
    // The OR is 0 just when both entries are 0, so one check covers the unused tail of both
    // arrays.
    for (int i = 27; i < ROW_ARRAY_SIZE; ++i)
        EXPECT_EQ(wmm_ss_comp_row_starts[i] | wmm_ss_comp_row_lengths[i], 0) << i;
    EXPECT_EQ(records, wmm_ss_comp_record_count);
    // The first compressed row is latitude -55, whose nodes are listed in full below. Its 72 steps
    // from node to node fall into 53 runs of equal change, beginning 0, then -1, then 0 twice, and
    // each run takes one record.
    EXPECT_EQ(wmm_ss_comp_row_lengths[0], 53);

    // One bit a column, highest bit first, set for a negative value. In the south row, byte 3 is
    // 1, so column 31 (-4) is the first negative one; byte 8 is 224, binary 11100000, so columns
    // 64 to 66 are negative and column 67 (175) is not.
    const int south_signs[10] = {0, 0, 0, 1, 255, 255, 255, 255, 224, 0};
    const int north_signs[10] = {31, 255, 255, 255, 252, 0, 0, 0, 0, 0};
    for (int k = 0; k < SIGN_BYTES; ++k) {
        EXPECT_EQ(wmm_ss_comp_exception_signs[0][k], south_signs[k]) << k;
        EXPECT_EQ(wmm_ss_comp_exception_signs[9][k], north_signs[k]) << k;
    }

    struct node {
        int row, column, value;
    } nodes[] = {
        {7, 0, 37},   {7, 1, 37},  {7, 2, 36},  {7, 72, 37},                  // latitude -55
        {0, 30, 0},   {0, 31, -4}, {0, 0, 150}, {0, 66, -179}, {0, 67, 175},  // latitude -90
        {18, 36, -5},                                                         // 0, 0
        {27, 12, 15},                                                         // 45, -120
    };
    for (const node &n : nodes)
        EXPECT_EQ(grid_node_declination(n.row, n.column), n.value) << n.row << "," << n.column;

    // Checks the running sum along a whole row: a wrong record would shift every later node, not
    // just its own.
    const int latitude_minus_55[73] = {
        37,  37,  36,  36,  36,  35,  35,  35,  35,  34,  34,  34,  33,  33,  32,  31,  30,  28,  26,
        23,  20,  17,  13,  10,  6,   3,   0,   -2,  -4,  -7,  -9,  -10, -12, -14, -15, -18, -20, -22,
        -26, -29, -32, -36, -40, -44, -46, -50, -53, -55, -58, -60, -62, -63, -63, -64, -63, -61, -59,
        -55, -49, -41, -30, -16, -4,  6,   16,  23,  28,  31,  33,  34,  36,  36,  37};
    for (int c = 0; c < GRID_COLS; ++c)
        EXPECT_EQ(grid_node_declination(7, c), latitude_minus_55[c]) << c;
}

TEST(BuiltinTable, WorkedLookups) {
    struct query {
        float latitude, longitude;
        const char *printed;
    } queries[] = {
        {-57.5f, 2.5f, "-20.750000"},
        {45.5f, -122.7f, "15.693999"},
        {-55.0f, -177.5f, "37.000000"},
        {0.0f, 0.0f, "-5.000000"},
        {10.5f, -20.25f, "-10.000000"},
        {-90.0f, -25.0f, "-4.000000"},
        {45.0f, -120.0f, "15.000000"},
        // At the south pole, between -179 and 175: the short way round.
        {-90.0f, 152.5f, "178.000000"},
        // Longitudes wrap; latitudes beyond the poles are refused.
        {95.0f, 0.0f, "nan"},
        {-100.0f, 0.0f, "nan"},
    };
    // Comparing printed text pins all six decimals and also lets nan be compared, which as a
    // number equals nothing. The query at 152.5 lies midway between -179 and 175: taken as 181 and
    // 175 they give 178, where a plain mean would give -2.
    for (const query &q : queries) {
        char text[32];
        std::snprintf(text, sizeof text, "%f",
                      static_cast<double>(lookup_declination(q.latitude, q.longitude)));
        EXPECT_STREQ(text, q.printed) << q.latitude << "," << q.longitude;
    }
    EXPECT_EQ(lookup_declination(20.0f, 200.0f), lookup_declination(20.0f, -160.0f));
    EXPECT_EQ(lookup_declination(20.0f, -181.0f), lookup_declination(20.0f, 179.0f));
    // -87.5 lies halfway between rows 0 and 1.
    float half = (grid_node_declination(0, 36) + grid_node_declination(1, 36)) / 2.0f;
    // Column 36 is longitude 0 exactly, so the columns add no interpolation and the answer is the
    // mean of two nodes.
    EXPECT_FLOAT_EQ(lookup_declination(-87.5f, 0.0f), half);
}

}  // namespace
