// make_table --quantity: six files of each quantity that decode back to
// the grid the real calculator's output gives for the same model and date.
#include "calculator_files.h"
#include "calculator_output.h"
#include "lookup.h"
#include "quantity.h"
#include "quantity_table.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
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
        static node_grid full, real;
        decl_table table;
        char why[600];
        std::string t = dir + "/t";
        ASSERT_TRUE(read_quantity_table(t.c_str(), q.quantity, &text, &table, why, sizeof why)) << why;
        ASSERT_TRUE(read_full_grid_text(t.c_str(), &full, why, sizeof why)) << why;
        ASSERT_TRUE(read_calculator_output(REAL_OUTPUT.c_str(), &real, why, sizeof why, q.quantity)) << why;
        for (int row = 0; row < GRID_ROWS; ++row)
            for (int c = 0; c < GRID_COLS; ++c) {
                ASSERT_EQ(decl_node(&table, static_cast<int16_t>(row), static_cast<int16_t>(c)),
                          full.value[row][c])
                    << row << " " << c;
                ASSERT_EQ(full.value[row][c], real.value[row][c]) << row << " " << c;
            }
        // On a node the value is the node's in the quantity's unit.
        EXPECT_EQ(decl_value(&table, -90.0f, -180.0f), full.value[0][0] * q.scale);
    }
}

// A table for 1965.3 from the file of many models: the same grid as the
// road through the calculator, the tool's input lines at that date, the
// calculator's answer (from the stand-in, which writes the real lines for
// this file) and the tool's reading of it.
TEST(MakeTableQuantity, HistoricalTableIsTheRoadThroughTheCalculator) {
    const std::string model = std::string(DATA_DIR) + "/IGRF14.COF";
    std::string dir = make_temp_dir();
    std::string input;
    char line[64];
    for (short lat = -90; lat <= 90; lat += 5)
        for (short lon = -180; lon <= 180; lon += 5)
            if (format_input_line(line, sizeof line, "1965.3", lat, lon) > 0)
                input += line;
    write_file(dir + "/in.txt", input);
    run_result r = run_program(dir, FIELD_CALCULATOR_PROGRAM, "", "'" + model + "' f in.txt out.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_program(dir, MAKE_TABLE_PROGRAM, "", "--model " + model + " --date 1965.3 --out t");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    static node_grid made, road;
    char why[600];
    ASSERT_TRUE(read_full_grid_text((dir + "/t").c_str(), &made, why, sizeof why)) << why;
    ASSERT_TRUE(read_calculator_output((dir + "/out.txt").c_str(), &road, why, sizeof why)) << why;
    for (int row = 0; row < GRID_ROWS; ++row)
        for (int c = 0; c < GRID_COLS; ++c)
            ASSERT_EQ(made.value[row][c], road.value[row][c]) << row << " " << c;
    // At 50 N 0 E the needle pointed about 7 degrees west of north in 1965 (1 in 2012.5).
    EXPECT_EQ(made.value[(50 + 90) / 5][180 / 5], -7);

    // Dates the file covers, a year after with a warning, and none before.
    r = run_program(dir, MAKE_TABLE_PROGRAM, "", "--model " + model + " --date 1899.9 --out early");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("refuses it for IGRF00..IGRF2025, which covers 1900.0 to 2030.0"), std::string::npos)
        << r.err;
    r = run_program(dir, MAKE_TABLE_PROGRAM, "", "--model " + model + " --date 1900.0 --out first");
    EXPECT_EQ(r.status, 0) << r.err;
    r = run_program(dir, MAKE_TABLE_PROGRAM, "", "--model " + model + " --date 2030.5 --out late");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning: 2030.5 lies outside the validity"), std::string::npos) << r.err;

    // Its rates hold over the years of the model pair of its date, not the
    // whole file's.
    r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                    "--model " + model + " --date 1965.3 --rates --c-header h.h");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(read_file(dir + "/h.h").find("valid 1965 to 1970 (the model's years)"), std::string::npos);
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
        {"--model " + MODEL_2010 +
             " --date 2012.5 --out o --quantity inclination --reference-nodes nodes.txt",
         1, "nodes.txt: line 1: row 0..36, column 0..72 and value -90..90 expected"},
    };
    for (auto &c : cases) {
        run_result r = run_program(dir, MAKE_TABLE_PROGRAM, "", c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(file_exists(dir + "/o"));
    }
}

}  // namespace
