// make_table --quantity: six files of each quantity that decode back to
// the grid the real calculator's output gives for the same model and date.
#include "calculator_output.h"
#include "lookup.h"
#include "quantity.h"
#include "quantity_table.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace test_support;

namespace {

const std::string MODEL_2010 = std::string(DATA_DIR) + "/WMM2010.COF";
const std::string REAL_OUTPUT = REAL_CALCULATOR_DATA "/output_2012.5_D_poles_89.99.txt";

TEST(MakeTableQuantity, SixFilesDecodeToTheRealCalculatorsGrid) {
    for (const quantity_info &q : QUANTITIES) {
        SCOPED_TRACE(q.name);
        std::string dir = make_temp_dir();
        run_result r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                                   "--model " + MODEL_2010 + " --date 2012.5 --out t --quantity " + q.name);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(list_dir(dir + "/t").size(), 6u);

        static table_text text;
        static declination_grid full, real;
        table_view table;
        char why[600];
        std::string t = dir + "/t";
        ASSERT_TRUE(read_quantity_table(t.c_str(), q.quantity, &text, &table, why, sizeof why)) << why;
        ASSERT_TRUE(read_full_grid_text(t.c_str(), &full, why, sizeof why)) << why;
        ASSERT_TRUE(read_calculator_output(REAL_OUTPUT.c_str(), &real, why, sizeof why, q.quantity)) << why;
        for (int row = 0; row < GRID_ROWS; ++row)
            for (int c = 0; c < GRID_COLS; ++c) {
                ASSERT_EQ(decl_node(&table, static_cast<int16_t>(row), static_cast<int16_t>(c)), full.value[row][c])
                    << row << " " << c;
                ASSERT_EQ(full.value[row][c], real.value[row][c]) << row << " " << c;
            }
        // On a node the value is the node's in the quantity's unit.
        EXPECT_EQ(decl_value(&table, -90.0f, -180.0f), full.value[0][0] * q.scale);
    }
}

TEST(MakeTableQuantity, Refusals) {
    std::string dir = make_temp_dir();
    write_file(dir + "/nodes.txt", "20 40 91\n");
    struct {
        std::string args;
        int status;
        const char *message;
    } cases[] = {
        {"--model " + MODEL_2010 + " --date 2012.5 --out o --quantity speed", 2,
         "--quantity speed: one of declination|inclination|horizontal|total expected"},
        {"--model " + MODEL_2010 + " --date 2012.5 --out o --quantity inclination --reference-nodes nodes.txt", 1,
         "nodes.txt: line 1: row 0..36, column 0..72 and value -90..90 expected"},
    };
    for (auto &c : cases) {
        run_result r = run_program(dir, MAKE_TABLE_PROGRAM, "", c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(file_exists(dir + "/o"));
    }
}

}  // namespace
