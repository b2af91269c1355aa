// The whole road of a table on this machine: the tool writes the input file,
// the field calculator answers it, the tool builds the six files; and
// make_table, which runs the same road in one process, writes the same bytes.
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace test_support;

namespace {

TEST(RoadOfATable, ToolCalculatorToolMatchesMakeTable) {
    std::string dir = make_temp_dir();
    ASSERT_EQ(run_program(dir, DECLINATION_PROGRAM, "2\n1\n").status, 0);

    std::string model = std::string(DATA_DIR) + "/WMM2010.COF";
    run_result calc =
        run_program(dir, FIELD_CALCULATOR_PROGRAM, "", model + " f geomag70_input.txt geomag70_output_1.txt");
    ASSERT_EQ(calc.status, 0) << calc.err;

    run_result build = run_program(dir, DECLINATION_PROGRAM, "3\n1\n");
    EXPECT_EQ(build.out, MENU + DONE + MENU + MENU);
    EXPECT_EQ(build.err, "");

    std::string made = make_temp_dir();
    run_result make =
        run_program(made, MAKE_TABLE_PROGRAM, "", "--model " + model + " --date 2012.5 --out .");
    ASSERT_EQ(make.status, 0) << make.err;
    for (const char *name : TABLE_FILES) {
        std::string text = read_file(dir + "/" + name);
        EXPECT_FALSE(text.empty()) << name;
        EXPECT_EQ(text, read_file(made + "/" + name)) << name;
    }
}

}  // namespace
