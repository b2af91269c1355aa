#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace test_support;

namespace {

const std::string MODEL_2010 = std::string(DATA_DIR) + "/WMM2010.COF";
const std::string MODEL_2025 = std::string(DATA_DIR) + "/WMM2025.COF";

run_result make_table(const std::string &dir, const std::string &args) {
    return run_program(dir, MAKE_TABLE_PROGRAM, "", args);
}

// Dates as the field calculator takes them: within the model's five years,
// in the year after them with a warning, and never before the epoch or
// later than that.
TEST(MakeTable, WritesSixFilesAndWarnsInTheYearAfterTheModelsYears) {
    std::string dir = make_temp_dir();
    run_result r = make_table(dir, "--model " + MODEL_2025 + " --date 2026.97 --out today");
    EXPECT_EQ(r.status, 0) << r.err;
    // At this date one node lies at the north magnetic pole.
    EXPECT_EQ(r.err, "make_table: warning: latitude 85 longitude 130 lies at a magnetic pole (horizontal "
                     "field 92.8 nT), where the field calculator gives no declination and \"Build Lookup "
                     "Table\" would refuse its answer; the table takes the model's 23.3 degrees\n");
    EXPECT_EQ(list_dir(dir + "/today").size(), 6u);

    r = make_table(dir, "--model " + MODEL_2010 + " --date 2015.97 --out old");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2015.97"), std::string::npos) << r.err;
    EXPECT_EQ(list_dir(dir + "/old").size(), 6u);
    // Another date, another table.
    EXPECT_NE(read_file(dir + "/today/wmm_ss.txt"), read_file(dir + "/old/wmm_ss.txt"));
}

TEST(MakeTable, ReferenceNodesTakeTheirListedValues) {
    std::string dir = make_temp_dir();
    write_file(dir + "/nodes.txt", "# fixed\n\n0 0 -150   # south pole, first column\n36 72 17\n");
    run_result r = make_table(dir, "--model " + MODEL_2010 +
                                       " --date 2012.5 --reference-nodes nodes.txt --out .");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string grid = read_file(dir + "/wmm_ss.txt");
    EXPECT_EQ(grid.substr(0, 6), "{-150,");
    EXPECT_EQ(grid.substr(grid.size() - 9), ",17 }, \\\n");
}

TEST(MakeTable, Refusals) {
    struct refusal {
        const char *args;
        int status;
        const char *message;
    } cases[] = {
        {"", 2, "usage"},
        {"--model M --date 2012.5", 2, "usage"},
        {"--model M --date 2012.5 --out", 2, "usage"},
        {"--model M --date 2012.5 --out o --colour red", 2, "usage"},
        {"--model M --date soon --out o", 2, "--date soon"},
        {"--model M --date 0x7dc --out o", 2, "--date 0x7dc: not a decimal year"},
        {"--model M --date 2.0125e3 --out o", 2, "--date 2.0125e3"},
        {"--model M --date 2009.99 --out o", 1, "--date 2009.99: the field calculator refuses it for WMM-2010"},
        {"--model M --date 2016.01 --out o", 1, "--date 2016.01: the field calculator refuses it"},
        {"--model missing.COF --date 2012.5 --out o", 1, "missing.COF"},
        {"--model M --date 2012.5 --out o --reference-nodes bad.txt", 1, "bad.txt: line 2"},
        {"--model M --date 2012.5 --out o --reference-nodes range.txt", 1, "range.txt: line 1"},
        {"--model M --date 2012.5 --out o --reference-nodes none.txt", 1, "none.txt"},
    };
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.args);
        std::string dir = make_temp_dir();
        write_file(dir + "/bad.txt", "1 2 3\n1 2\n");
        write_file(dir + "/range.txt", "37 0 1\n");
        std::string args = c.args;
        size_t m = args.find("--model M ");
        if (m != std::string::npos)
            args.replace(m, 10, "--model " + MODEL_2010 + " ");
        run_result r = make_table(dir, args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(file_exists(dir + "/o/wmm_ss.txt"));
    }
}

}  // namespace
