// make_table --c-header: one file, replaced whole, and its refusals.
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace test_support;

namespace {

const std::string MODEL_2010 = std::string(DATA_DIR) + "/WMM2010.COF";

run_result make_table(const std::string &dir, const std::string &args) {
    return run_program(dir, MAKE_TABLE_PROGRAM, "", "--model " + MODEL_2010 + " --date 2012.5 " + args);
}

TEST(MakeTableHeader, WritesOnlyTheHeaderAndReplacesItWhole) {
    std::string dir = make_temp_dir();
    write_file(dir + "/table.h", "old\n");
    run_result r = make_table(dir, "--c-header table.h --name my_table --packed");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(list_dir(dir), std::vector<std::string>{"table.h"});
    std::string text = read_file(dir + "/table.h");
    EXPECT_EQ(text.substr(0, 13), "/* my_table: ");
    EXPECT_NE(text.find("static const struct decl_table my_table DECL_FLASH"), std::string::npos);
    EXPECT_EQ(r.out.substr(0, 17), "table.h: packed, ");

    // A refused run leaves the header as it was.
    r = make_table(dir, "--c-header table.h --name 2nd");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(read_file(dir + "/table.h"), text);
}

TEST(MakeTableHeader, Refusals) {
    struct refusal {
        const char *args;
        int status;
        const char *message;
    } cases[] = {
        {"--c-header h.h --name 9lives", 2, "--name 9lives: not a C identifier"},
        {"--c-header h.h --name int", 2, "not a C identifier"},
        {"--c-header h.h --name with-dash", 2, "not a C identifier"},
        {"--c-header h.h --name", 2, "usage"},
        {"--out o --packed", 2, "usage"},
        {"--out o --name t", 2, "usage"},
        {"--packed", 2, "usage"},
        {"--c-header no/such/dir/h.h", 1, "no/such/dir/h.h: cannot write"},
        {"--c-header h.h --grid-step 7", 2, "--grid-step 7: a whole number of degrees that divides 180"},
        {"--c-header h.h --grid-step 4", 2, "--grid-step 4: "},
        {"--c-header h.h --grid-step 6x", 2, "--grid-step 6x: "},
        {"--c-header h.h --node-step 0.3", 2, "--node-step 0.3: 1 degrees, its half or its quarter"},
        {"--c-header h.h --quantity total --node-step 2.5 --grid-step 6", 2, "--packed holds"},
        {"--out o --fit", 2, "alone"},
        {"--out o --c-header h.h --grid-step 6", 2, "alone"},
        {"--c-header h.h --fit --reference-nodes nodes.txt", 2, "alone"},
    };
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.args);
        std::string dir = make_temp_dir();
        run_result r = make_table(dir, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(list_dir(dir).empty());
    }
}

}  // namespace
