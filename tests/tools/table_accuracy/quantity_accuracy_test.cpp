// table_accuracy --quantity: tables of inclination and intensity measured
// against the model, the zone share for H, and the refusals.
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace test_support;

namespace {

const std::string MODEL_2010 = std::string(DATA_DIR) + "/WMM2010.COF";

// dir/NAME: a table of the quantity NAME for 2012.5.
void make_tables(const std::string &dir, std::initializer_list<const char *> names) {
    for (const char *name : names) {
        run_result made =
            run_program(dir, MAKE_TABLE_PROGRAM, "",
                        "--model " + MODEL_2010 + " --date 2012.5 --out " + name + " --quantity " + name);
        // ASSERT_EQ returns from this helper alone, which must therefore be void: the names after
        // a failed one get no table, while the calling test goes on.
        ASSERT_EQ(made.status, 0) << made.err;
    }
}

// Reads the number right behind the last occurrence of key; atof stops at the first character that
// is no part of it, so "n=2600 median=0.2" with key "n=" gives 2600. A key not found gives -1,
// below the lower bounds the tests set for n and share.
double figure_after(const std::string &out, const std::string &key) {
    size_t at = out.rfind(key);
    return at == std::string::npos ? -1 : std::atof(out.c_str() + at + key.size());
}

TEST(TableAccuracyQuantity, EachQuantityInItsUnitAndTheZoneShare) {
    std::string dir = make_temp_dir();
    make_tables(dir, {"inclination", "horizontal", "total"});
    struct {
        const char *name, *unit;
        // Upper bound in the unit beside it: 0.3 is in degrees, 40 and 45 are in nT.
        double median_below;
    } cases[] = {{"inclination", "degrees", 0.3}, {"horizontal", "nT", 40}, {"total", "nT", 45}};
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        run_result r = run_program(dir, TABLE_ACCURACY_PROGRAM, "",
                                   "--model " + MODEL_2010 + " --date 2012.5 --points 3000 --table " +
                                       c.name + " --quantity " + c.name + " --svg map.svg");
        ASSERT_EQ(r.status, 0) << r.err;
        // The newline in the searched text makes the unit the end of its line.
        EXPECT_NE(r.out.find(std::string("absolute error in ") + c.unit + "\n"), std::string::npos) << r.out;
        // n counts only the points up to latitude 60, hence a bound below the 3000 asked for.
        EXPECT_GT(figure_after(r.out, "accuracy |lat|<=60: n="), 2000) << r.out;
        EXPECT_LT(figure_after(r.out, "median="), c.median_below) << r.out;
        EXPECT_NE(read_file(dir + "/map.svg").find("</svg>\n"), std::string::npos);
        bool zones = std::string(c.name) == "horizontal";
        // Comparing the two truth values checks both ways: the zone line must appear for
        // horizontal and be absent for the other two. Its n is all 3000 points, not just those up
        // to latitude 60.
        EXPECT_EQ(r.out.find("zone agreement: n=3000 ") != std::string::npos, zones) << r.out;
        if (zones) {
            EXPECT_GE(figure_after(r.out, "share="), 99.5) << r.out;
        }
    }
}

TEST(TableAccuracyQuantity, Refusals) {
    std::string dir = make_temp_dir();
    // One good table serves the cases that name it, so the quantity asked for is what gets
    // refused.
    make_tables(dir, {"declination"});
    struct {
        const char *args;
        // 2 when the options themselves are refused, 1 when the table's contents do not suit the
        // quantity.
        int status;
        const char *message;
    } cases[] = {
        {"--quantity total", 2, "--quantity total needs --table DIR"},
        {"--quantity speed --table declination", 2, "--quantity speed: one of"},
        // Declination's negative nodes are no intensity.
        {"--quantity total --table declination", 1, "(read as a table of total)"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.args);
        run_result r = run_program(dir, TABLE_ACCURACY_PROGRAM, "", c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
