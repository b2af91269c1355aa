// Reading the I, H and F columns of the calculator's output, and writing
// tables of each quantity within its range.
#include "calculator_files.h"
#include "calculator_output.h"
#include "quantity.h"
#include "table_writer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace test_support;

namespace {

const std::string REAL_89_99 = REAL_CALCULATOR_DATA "/output_2012.5_D_poles_89.99.txt";
const std::string REAL_90 = REAL_CALCULATOR_DATA "/output_2012.5_D_poles_90.txt";

// The node a real output line gives for a quantity, read here by splitting
// the line on white space: the echo, D ("NaN" or degrees and minutes), I
// (degrees and minutes), H, X, Y, Z, F.
int expected_node(const std::string &line, int quantity) {
    // Tokens 0 to 4 are the echo and D begins at 5. A "NaN" takes one token where degrees and
    // minutes take two, which moves all later columns by one. F is then at most token 13, so 16
    // are enough.
    std::istringstream in(line);
    std::string t[16];
    int n = 0;
    while (n < 16 && in >> t[n])
        ++n;
    int i = t[5] == "NaN" ? 6 : 7;  // the I degrees
    if (quantity == DECL_QUANTITY_INCLINATION) {
        double degrees = std::atof(t[i].c_str()), minutes = std::atof(t[i + 1].c_str());
        // The sign is taken from the text because a number can't show it at zero: "-0d 36m" is
        // -0.6 degrees, and floor(-0.6 + 0.5) gives -1, where a lost sign would give 1.
        bool negative = t[i][0] == '-' || t[i + 1][0] == '-';
        double value = std::fabs(degrees) + std::fabs(minutes) / 60.0;
        return static_cast<int>(std::floor((negative ? -value : value) + 0.5));
    }
    const std::string &nt = t[quantity == DECL_QUANTITY_HORIZONTAL ? i + 2 : i + 6];
    // Nodes of H and F are in units of 10 nT, with halves going up: 16654.3 gives floor(1665.43 +
    // 0.5) = 1665.
    return static_cast<int>(std::floor(std::atof(nt.c_str()) / 10.0 + 0.5));
}

TEST(QuantityColumns, RealOutputsReadIntoTheGridTheyStandFor) {
    for (const std::string &path : {REAL_89_99, REAL_90}) {
        std::istringstream lines(read_file(path));
        // The header is taken off first, so line[k] is the answer for node k, and line[0] is the
        // file's second line.
        std::string header, line[GRID_NODES];
        std::getline(lines, header);
        for (std::string &l : line)
            std::getline(lines, l);
        for (int quantity : {DECL_QUANTITY_INCLINATION, DECL_QUANTITY_HORIZONTAL, DECL_QUANTITY_TOTAL}) {
            SCOPED_TRACE(path + " " + quantity_of(quantity).name);
            // Being static, the grid still holds the values of the read before. Every node is
            // compared below, so one that a read left unset shows up wherever the two quantities
            // differ.
            static node_grid grid;
            char why[600];
            // The pole lines asked at +-90 have no D, and the others still read.
            ASSERT_TRUE(read_calculator_output(path.c_str(), &grid, why, sizeof why, quantity)) << why;
            // Nodes run along a row first: with 73 columns, k = 73 is row 1, column 0.
            for (int k = 0; k < GRID_NODES; ++k)
                ASSERT_EQ(grid.value[k / GRID_COLS][k % GRID_COLS], expected_node(line[k], quantity))
                    << line[k];
        }
    }
    // The first line, by hand: -72d 25m, 16654.3 nT, 55108.2 nT.
    static node_grid grid;
    char why[600];
    ASSERT_TRUE(
        read_calculator_output(REAL_89_99.c_str(), &grid, why, sizeof why, DECL_QUANTITY_INCLINATION));
    // These values don't rest on expected_node, so a mistake shared by it and the reader would
    // show here. -72d 25m is -72.42 and rounds to -72; 16654.3 nT becomes 1665 and 55108.2 nT
    // becomes 5511.
    EXPECT_EQ(grid.value[0][0], -72);
    ASSERT_TRUE(read_calculator_output(REAL_89_99.c_str(), &grid, why, sizeof why, DECL_QUANTITY_HORIZONTAL));
    EXPECT_EQ(grid.value[0][0], 1665);
    ASSERT_TRUE(read_calculator_output(REAL_89_99.c_str(), &grid, why, sizeof why, DECL_QUANTITY_TOTAL));
    EXPECT_EQ(grid.value[0][0], 5511);
    // Declination refuses the NaN of the pole lines.
    EXPECT_FALSE(read_calculator_output(REAL_90.c_str(), &grid, why, sizeof why));
}

TEST(QuantityColumns, LinesRoundedOrRefused) {
    // Each case continues this echo of five fields, so only the columns after it vary.
    const char *echo = "2012.5 D M100 0 0 ";
    // value counts only where problem is none. column names where the reading ended, which need
    // not be the quantity asked for: bad D minutes are reported as "D" in a reading of I. A NaN
    // for D doesn't stop a reading of I, and columns after the one wanted may be absent. Rounding
    // comes before the range check: -5.0 nT gives floor(-0.5 + 0.5) = 0 and is taken, -5.1 gives
    // -1 and is refused; 70004.9 gives 7000, 70005.0 gives 7001.
    struct {
        const char *rest;
        int quantity;
        line_problem problem;
        int value;
        const char *column;
    } cases[] = {
        {"   -5d 30m    -0d 36m   16655.0  1.0  2.0  3.0  70004.9", DECL_QUANTITY_INCLINATION,
         line_problem::none, -1, "I"},
        {"   -5d 30m     0d -0m   16655.0  1.0  2.0  3.0  70004.9", DECL_QUANTITY_INCLINATION,
         line_problem::none, 0, "I"},
        {"   -5d 30m   -52d 30m   16655.0  1.0  2.0  3.0  70004.9", DECL_QUANTITY_INCLINATION,
         line_problem::none, -52, "I"},
        {" NaN          89d 60m   16655.0  NaN  NaN  3.0  70004.9", DECL_QUANTITY_INCLINATION,
         line_problem::none, 90, "I"},
        {"   -5d 30m    90d 30m", DECL_QUANTITY_INCLINATION, line_problem::out_of_range, 0, "I"},
        {"   -5d 30m    12d", DECL_QUANTITY_INCLINATION, line_problem::no_minute_mark, 0, "I"},
        {"   -5d 30m    ", DECL_QUANTITY_INCLINATION, line_problem::no_degree_mark, 0, "I"},
        {"   -5d 3xm    12d 0m", DECL_QUANTITY_INCLINATION, line_problem::minutes_not_a_number, 0, "D"},
        // Halves of 10 nT go up.
        {"   -5d 30m    12d  0m   16655.0  1.0  2.0  3.0  70004.9", DECL_QUANTITY_HORIZONTAL,
         line_problem::none, 1666, "H"},
        {"   -5d 30m    12d  0m   16654.9  1.0  2.0  3.0  70004.9", DECL_QUANTITY_HORIZONTAL,
         line_problem::none, 1665, "H"},
        {"   -5d 30m    12d  0m   16654.9  1.0  2.0  3.0  70004.9", DECL_QUANTITY_TOTAL, line_problem::none,
         7000, "F"},
        {"   -5d 30m    12d  0m   16654.9  1.0  2.0  3.0  70005.0", DECL_QUANTITY_TOTAL,
         line_problem::out_of_range, 0, "F"},
        {"   -5d 30m    12d  0m      -0.1", DECL_QUANTITY_HORIZONTAL, line_problem::none, 0, "H"},
        {"   -5d 30m    12d  0m      -5.0", DECL_QUANTITY_HORIZONTAL, line_problem::none, 0, "H"},
        {"   -5d 30m    12d  0m      -5.1", DECL_QUANTITY_HORIZONTAL, line_problem::out_of_range, 0, "H"},
        {"   -5d 30m    12d  0m       NaN", DECL_QUANTITY_HORIZONTAL, line_problem::intensity_not_a_number, 0,
         "H"},
        {"   -5d 30m    12d  0m   16654.9  1.0  2.0  3.0", DECL_QUANTITY_TOTAL, line_problem::no_column, 0,
         "F"},
        {"   -5d 30m    12d  0m   1e4", DECL_QUANTITY_HORIZONTAL, line_problem::intensity_not_a_number, 0,
         "H"},
    };
    for (auto &c : cases) {
        std::string line = std::string(echo) + c.rest;
        SCOPED_TRACE(line);
        // The line is passed with its length and without a line end, as the reader has to stop at
        // the length given.
        line_reading r = read_calculator_line(line.data(), static_cast<int>(line.size()), c.quantity);
        EXPECT_EQ(r.problem, c.problem) << line_problem_text(r.problem);
        EXPECT_STREQ(r.column, c.column);
        if (c.problem == line_problem::none) {
            EXPECT_EQ(r.value, c.value);
        }
    }
}

TEST(QuantityColumns, WriterTakesEachQuantitysRangeOnly) {
    // The refused values lie one step beyond a limit, such as 91 and -91 for inclination or 7001
    // for total intensity, so a limit moved by one is noticed. 7000 is far outside the degrees'
    // ranges, so a writer that used one range for all quantities would fail.
    struct {
        int quantity, value;
        bool written;
    } cases[] = {
        {DECL_QUANTITY_DECLINATION, -180, true}, {DECL_QUANTITY_DECLINATION, 181, false},
        {DECL_QUANTITY_INCLINATION, -90, true},  {DECL_QUANTITY_INCLINATION, 91, false},
        {DECL_QUANTITY_INCLINATION, -91, false}, {DECL_QUANTITY_HORIZONTAL, 7000, true},
        {DECL_QUANTITY_HORIZONTAL, -1, false},   {DECL_QUANTITY_TOTAL, 7001, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(quantity_of(c.quantity).name) + " " + std::to_string(c.value));
        static node_grid grid;
        // The other nodes are all 0, so the one node set next decides alone whether the table is
        // written. It lies inside the grid, away from the first and last rows and columns.
        grid = {};
        grid.value[20][40] = static_cast<int16_t>(c.value);
        std::string dir = make_temp_dir();
        char why[256];
        EXPECT_EQ(write_table_files(grid, dir.c_str(), why, sizeof why, c.quantity), c.written) << why;
        // A refusal must come before the first file is made: the directory holds all six table
        // files or nothing.
        EXPECT_EQ(list_dir(dir).size(), c.written ? 6u : 0u);
    }
}

}  // namespace
