/*
 * Calls the calculator file functions directly, without running the program: reading the
 * declination from one output line, reading a plain decimal, rounding halves upward, and writing
 * the calculator's input file. The reading tests are tables of texts with the expected value or
 * problem, and they hand over an explicit length, since the text need not end with a NUL. The
 * writing tests each work in a fresh temporary directory and also check what is left in it, so
 * that a stray temporary counts as a failure.
 */
#include "calculator_files.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

using namespace test_support;

namespace {

// The declination counts only where the problem is none; the 0 in the other cases is a filler that
// is not compared.
struct line_case {
    const char *line;
    line_problem problem;
    int declination;
};

// Passes the string's own size, so a NUL inside the text reaches the reader instead of cutting the
// line short.
line_reading read_line(const std::string &line) {
    return read_calculator_line(line.data(), static_cast<int>(line.size()));
}

TEST(ReadCalculatorLine, TakesTheDeclinationOrNamesTheProblem) {
    // Minutes carry the sign of the degrees before rounding: -52d 31m is -52.52 and gives -53,
    // while -52d 30m is -52.5 and goes up to -52. The range is therefore uneven at its ends: -180d
    // 30m still rounds to -180, but 180d 30m would be 181 and is refused. The twenty-digit minutes
    // are more than 64 bits hold and must be told as too large, not wrap round to a small number.
    const line_case cases[] = {
        // Rounding of degrees and minutes, halves upward.
        {"2012.5 M M100 0 0  -52d 31m  -70d 10m", line_problem::none, -53},
        {"2012.5 M M100 0 0  -52d 30m  -70d 10m", line_problem::none, -52},
        {"2012.5 M M100 0 0   12d 30m   70d 10m", line_problem::none, 13},
        {"2012.5 M M100 0 0    7d 29m   70d 10m", line_problem::none, 7},
        {"2012.5 M M100 0 0    0d 45m   70d 10m", line_problem::none, 1},
        {"2012.5 M M100 0 0   -1d 30m   70d 10m", line_problem::none, -1},
        {"2012.5 M M100 0 0    1d 30m   70d 10m", line_problem::none, 2},
        {"2012.5 M M100 0 0    5d  0m   70d 10m", line_problem::none, 5},
        // Three spaces ahead of a three-digit value.
        {"2012.5 M M100 -90 -180   150d 11m  -72d  1m", line_problem::none, 150},
        // The sign is read with the degrees, also for three digits.
        {"2012.5 M M100 -90 -25 -150d 12m  -72d  1m", line_problem::none, -150},
        {"2012.5 M M100 -90 -25 -179d 59m  -72d  1m", line_problem::none, -180},
        // Below one degree the minus sits on either part.
        {"2012.5 M M100 0 0    0d -36m  70d 10m", line_problem::none, -1},
        {"2012.5 M M100 0 0   -0d 36m   70d 10m", line_problem::none, -1},
        {"2012.5 M M100 0 0    0d -29m  70d 10m", line_problem::none, 0},
        {"2012.5 M M100 0 0  180d  0m", line_problem::none, 180},
        {"2012.5 M M100 0 0   10d 60m", line_problem::none, 11},
        {"2012.5 M M100 0 0  180d 29m", line_problem::none, 180},
        {"2012.5 M M100 0 0 -180d 30m", line_problem::none, -180},
        // The calculator's own forms: minutes that round up to 60, and the
        // sign on the minutes below one degree, also on zero minutes.
        {"2012.5 D M100 45 -110    26d 60m    69d 44m", line_problem::none, 27},
        {"2012.5 D M100 -65 -35     0d -33m   -58d  7m", line_problem::none, -1},
        {"2012.5 D M100 -65 -35     0d -0m   -58d  7m", line_problem::none, 0},
        {"2012.5 D M100 -89.99 -180   150d 25m   -72d 25m   16654.3 -14483.7   8221.2 -52531.4  55108.2    "
         "-6.9"
         "       1.9          9.6      8.2     34.0     67.8    -61.7",
         line_problem::none, 150},
        // Lines that cannot be read.
        {"", line_problem::too_few_spaces, 0},
        {"2012.5 M M100 0", line_problem::too_few_spaces, 0},
        {"2012.5 M M100 0 0 ", line_problem::no_degree_mark, 0},
        {"2012.5 M M100 0 0   12", line_problem::no_degree_mark, 0},
        {"2012.5 M M100 0 0   12d", line_problem::no_minute_mark, 0},
        {"2012.5 M M100 0 0   12d 30", line_problem::no_minute_mark, 0},
        {"2012.5 M M100 0 0     d 30m", line_problem::no_degree_digits, 0},
        {"2012.5 M M100 0 0    -d 30m", line_problem::no_degree_digits, 0},
        {"2012.5 M M100 0 0   1x2d 30m", line_problem::no_degree_digits, 0},
        {"2012.5 M M100 0 0  +12d 30m", line_problem::no_degree_digits, 0},
        {"2012.5 M M100 0 0  12345d 30m", line_problem::degree_text_too_long, 0},
        {"2012.5 M M100 0 0  181d  0m", line_problem::degrees_too_large, 0},
        {"2012.5 M M100 0 0 -999d  0m", line_problem::degrees_too_large, 0},
        {"2012.5 M M100 0 0   12d 61m", line_problem::minutes_too_large, 0},
        {"2012.5 M M100 0 0  180d 30m", line_problem::beyond_180, 0},
        {"2012.5 M M100 0 0 -180d 31m", line_problem::beyond_180, 0},
        {"2012.5 M M100 0 0   12d 99999999999999999999m", line_problem::minutes_too_large, 0},
        {"2012.5 M M100 0 0   12d xym", line_problem::minutes_not_a_number, 0},
        {"2012.5 D M100 0 0    5d30m", line_problem::no_space_after_degree_mark, 0},
        {"2012.5 D M100 0 0    5d -30m", line_problem::minus_on_minutes, 0},
        {"2012.5 D M100 0 0   -5d -30m", line_problem::minus_on_minutes, 0},
        {"2012.5 D M100 -90 -180  NaN         -72d 24m   16657.8      NaN", line_problem::no_declination, 0},
    };
    for (const line_case &c : cases) {
        // Names the line in the failure report, as all cases share the same checks.
        SCOPED_TRACE(c.line);
        line_reading r = read_line(c.line);
        EXPECT_EQ(r.problem, c.problem) << line_problem_text(r.problem);
        if (c.problem == line_problem::none) {
            EXPECT_EQ(r.declination, c.declination);
        }
    }
}

TEST(ReadCalculatorLine, ReadsNothingPastTheGivenLength) {
    // The "m" lies beyond the length handed over: it must not be found.
    const char text[] = "2012.5 M M100 0 0   12d 30m";
    // One less than the length leaves out the final "m". A reader that ran on would find it and
    // give 13 with no problem.
    line_reading r = read_calculator_line(text, static_cast<int>(std::strlen(text)) - 1);
    EXPECT_EQ(r.problem, line_problem::no_minute_mark);
    // A NUL byte is an ordinary character, not an end of the text.
    std::string with_nul = std::string("2012.5 M M100 0 0  1") + '\0' + "d 30m";
    EXPECT_EQ(read_line(with_nul).problem, line_problem::no_degree_digits);
    // The "m" comes after the NUL, so a search that stopped there would report no_minute_mark
    // instead.
    std::string nul_after = std::string("2012.5 M M100 0 0  12d 30") + '\0' + "m";
    EXPECT_EQ(read_line(nul_after).problem, line_problem::minutes_not_a_number);
}

TEST(ReadPlainDecimal, NumbersAsTheCalculatorWritesThem) {
    // The refused texts include forms that strtod accepts: hexadecimal, an exponent, inf, nan and
    // a leading space. A sign or a point without a digit is no number either, though digits on one
    // side of the point are enough.
    const struct {
        const char *text;
        bool ok;
        double value;
    } cases[] = {
        {"2012.5", true, 2012.5}, {"-89.99", true, -89.99}, {"+5", true, 5},        {"5.", true, 5},
        {".5", true, 0.5},        {"0x7dc", false, 0},      {"2.0125e3", false, 0}, {"inf", false, 0},
        {"nan", false, 0},        {"", false, 0},           {"-", false, 0},        {".", false, 0},
        {"1.2.3", false, 0},      {" 5", false, 0},         {"5 ", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects -1, so a reader that returned true without storing a value would fail.
        double value = -1;
        EXPECT_EQ(read_plain_decimal(c.text, static_cast<int>(std::strlen(c.text)), &value), c.ok);
        if (c.ok) {
            // Compared exactly, with no tolerance: -89.99 has no exact double, so the reader must
            // arrive at the same nearest one as the compiler.
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(RoundHalfUp, HalvesGoUp) {
    // The results are those of floor(x + 0.5). They part from std::round at negative halves: -2.5
    // gives -2 here, where std::round goes away from zero to -3.
    EXPECT_EQ(round_half_up(2.5), 3.0);
    EXPECT_EQ(round_half_up(-2.5), -2.0);
    EXPECT_EQ(round_half_up(-2.51), -3.0);
    EXPECT_EQ(round_half_up(0.49), 0.0);
}

TEST(WriteInputFile, WritesTheGridPointsWhole) {
    std::string dir = make_temp_dir();
    std::string path = dir + "/geomag70_input.txt";
    // The new file has 2701 lines of at most 26 characters, about 70,000 bytes, so overwriting
    // these 200,001 bytes without cutting the file would leave a tail of x.
    write_file(path, std::string(200000, 'x') + "\n");  // longer than the new file
    char why[200];
    ASSERT_TRUE(write_input_file(path.c_str(), why, sizeof why)) << why;

    std::string text = read_file(path);
    std::string expected;
    char line[64];
    // Latitude is the outer loop and longitude the inner one, the order of the grid's rows and
    // columns. The poles are written as 89.99 degrees, not 90. The temporary from to_string lives
    // until snprintf returns, so its pointer is good for the call.
    for (int lat = -90; lat <= 90; lat += 5)
        for (int lon = -180; lon <= 180; lon += 5) {
            std::snprintf(line, sizeof line, "2012.5 D M100 %s %d\n",
                          lat == -90  ? "-89.99"
                          : lat == 90 ? "89.99"
                                      : std::to_string(lat).c_str(),
                          lon);
            expected += line;
        }
    EXPECT_EQ(text, expected);
    // The fixed pieces do not depend on the loop above, so a mistake shared by loop and writer
    // would still show. 52 characters are two lines of 26, and 24 are the last line with its line
    // feed.
    EXPECT_EQ(text.substr(0, 52), "2012.5 D M100 -89.99 -180\n2012.5 D M100 -89.99 -175\n");
    EXPECT_NE(text.find("\n2012.5 D M100 0 5\n"), std::string::npos);
    EXPECT_NE(text.find("\n2012.5 D M100 -5 -180\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 24), "2012.5 D M100 89.99 180\n");
    // The input the real calculator was given is this file.
    EXPECT_EQ(text, read_file(REAL_CALCULATOR_DATA "/input_2012.5_D_poles_89.99.txt"));
    EXPECT_EQ(list_dir(dir), std::vector<std::string>{"geomag70_input.txt"});
}

TEST(WriteInputFile, FailureNamesTheFileAndLeavesNothing) {
    std::string dir = make_temp_dir();
    std::string path = dir + "/geomag70_input.txt";
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);  // a directory cannot be replaced by a file
    char why[200];
    EXPECT_FALSE(write_input_file(path.c_str(), why, sizeof why));
    EXPECT_NE(std::string(why).find("geomag70_input.txt"), std::string::npos) << why;
    // The directory standing in for the target must survive, with no temporary beside it.
    EXPECT_EQ(list_dir(dir), std::vector<std::string>{"geomag70_input.txt"});

    // Here the parent directories do not exist, so there is no place for even a temporary file.
    std::string missing = dir + "/no/such/dir/geomag70_input.txt";
    EXPECT_FALSE(write_input_file(missing.c_str(), why, sizeof why));
}

}  // namespace
