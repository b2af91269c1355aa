// Numbers at the latitude and longitude prompts that lie at the edges of
// what "%f" reads, through the real program. Underflow reads as zero; a
// number beyond the float range (read as infinity) or a NaN is refused.
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace test_support;

namespace {

const std::string LATITUDE = "\n\nlatitude (decimal): ";
const std::string LONGITUDE = "longitude (decimal): ";

run_result run_tool(const std::string &dir, const std::string &input) {
    return run_program(dir, DECLINATION_PROGRAM, input);
}

// Rounding to float makes each pair equal. 1e-50 is below the smallest float, about 1.4e-45, and
// becomes 0. Near 90 neighbouring floats lie about 0.000008 apart, so -90.0000000001 becomes -90
// and is still a pole, not a refused latitude.
TEST(DamagedInput, ExtremeNumbersReadAsTheirValue) {
    struct same_case {
        const char *input;
        const char *same_as;  // plain numbers that must give the same dialogue
    } cases[] = {
        {"4\n1e-50\n-1e-50\n1\n", "4\n0\n0\n1\n"},
        {"4\n-90.0000000001\n-180.00000000001\n1\n", "4\n-90\n-180\n1\n"},
    };
    std::string dir = make_temp_dir();
    for (const same_case &c : cases) {
        SCOPED_TRACE(c.input);
        run_result r = run_tool(dir, c.input);
        run_result plain = run_tool(dir, c.same_as);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, plain.out);
        // Equal output alone could also mean that both runs were refused, so an answer has to be
        // there.
        EXPECT_NE(r.out.find("declination (approx.): "), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
}

// The largest float is about 3.4e38, so 1e39 is too large, while the number of twenty nines, about
// 1e20, still fits and fails the latitude range instead.
TEST(DamagedInput, NumbersBeyondTheFloatRangeAreRefused) {
    struct refused_case {
        const char *input;
        const char *message;
    } cases[] = {
        {"4\n-1e39\n1\n", "latitude is too large"},          {"4\n-inf\n1\n", "latitude is too large"},
        {"4\n99999999999999999999\n1\n", "outside -90..90"}, {"4\n10\n1e39\n1\n", "longitude is too large"},
        {"4\n10\n-INFINITY\n1\n", "longitude is too large"},
    };
    for (const refused_case &c : cases) {
        SCOPED_TRACE(c.input);
        std::string dir = make_temp_dir();
        run_result r = run_tool(dir, c.input);
        EXPECT_EQ(r.status, 0);
        // The same transcript fits both kinds of case. After a bad latitude the 1 is taken as the
        // longitude and the input ends; after a bad longitude it is the choice that exits. The
        // line end before that shows one more menu.
        EXPECT_EQ(r.out, MENU + LATITUDE + LONGITUDE + MENU + MENU);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The first newline is also the last character, so the message is a single line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

TEST(DamagedInput, NanAtTheLatitudeIsRefused) {
    for (const char *input : {"4\n-nan\n1\n", "4\nNAN 5\n1\n", "4\nnan(0x7)\n1\n"}) {
        SCOPED_TRACE(input);
        std::string dir = make_temp_dir();
        run_result r = run_tool(dir, input);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, MENU + LATITUDE + LONGITUDE + MENU + MENU);
        EXPECT_NE(r.err.find("latitude is not a number"), std::string::npos) << r.err;
        EXPECT_TRUE(list_dir(dir).empty());
    }
}

}  // namespace
