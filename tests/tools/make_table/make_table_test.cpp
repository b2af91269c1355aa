#include "table_text.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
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
                     "field 92.8 nT), where the field calculator gives no declination; the table takes "
                     "the model's 23.3 degrees\n");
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
    // A line gives row, column and value. These are the first and the last node of the grid of 5
    // degrees: rows 0 to 180 / 5 = 36, columns 0 to 360 / 5 = 72. The comments and the blank line
    // must be skipped.
    write_file(dir + "/nodes.txt", "# fixed\n\n0 0 -150   # south pole, first column\n36 72 17\n");
    run_result r =
        make_table(dir, "--model " + MODEL_2010 + " --date 2012.5 --reference-nodes nodes.txt --out .");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string grid = read_file(dir + "/wmm_ss.txt");
    EXPECT_EQ(grid.substr(0, 6), "{-150,");
    // The last 9 characters are the final value with the row's closing brace, comma, blank,
    // backslash and newline, so the value listed for row 36, column 72 must be the very last one
    // written.
    EXPECT_EQ(grid.substr(grid.size() - 9), ",17 }, \\\n");
}

TEST(MakeTable, Refusals) {
    struct refusal {
        const char *args;
        int status;
        const char *message;
    } cases[] = {
        {"", 2, "--date DATE missing"},
        {"--model M --date 2012.5", 2, "--out DIR, --c-header FILE or both expected"},
        {"--model M --date 2012.5 --out", 2, "--out: DIR missing"},
        {"--model M --date 2012.5 --out o --colour red", 2, "--colour: no such option"},
        {"--model M --date 2012.5 --rates --out", 2, "--out: DIR missing"},
        {"--model M --date soon --out o", 2, "--date soon"},
        {"--model M --date 0x7dc --out o", 2,
         "--date 0x7dc: not a decimal year, YEAR,MONTH,DAY of a day or today"},
        // Only days that exist, written plainly: no calculator's reading.
        {"--model M --date 2013,2,29 --out o", 2, "--date 2013,2,29: not a decimal year"},
        {"--model M --date 2012,0,1 --out o", 2, "--date 2012,0,1"},
        {"--model M --date 2012,7 --out o", 2, "--date 2012,7"},
        {"--model M --date +2012,7,1 --out o", 2, "--date +2012,7,1"},
        {"--model M --date 2012,7,1.5 --out o", 2, "--date 2012,7,1.5"},
        {"--model M --date Today --out o", 2, "--date Today"},
        // December 31 is the next year itself, and January 1 lies past it.
        {"--model M --date 2016,1,1 --out o", 1, "the field calculator refuses it for WMM-2010"},
        {"--model M --date 2.0125e3 --out o", 2, "--date 2.0125e3"},
        {"--model M --date 2009.99 --out o", 1,
         "--date 2009.99: the field calculator refuses it for WMM-2010"},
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

// --date in the calculator's spelling of a day is the decimal year the
// calculator reads it as (2027,1,3 is 2027 + 3/365, 2009,12,31 is 2010),
// and today is the date the clock, or DECLINATION_TODAY, gives.
TEST(MakeTable, DatesAsDaysAndToday) {
    std::string dir = make_temp_dir();
    const struct {
        std::string model, day, decimal;
    } cases[] = {
        {MODEL_2025, "2027,1,3", "2027.0082191780823"},
        {MODEL_2025, "2028,7,1", "2028.5"},  // day 183 of 366
        {MODEL_2010, "2009,12,31", "2010"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day);
        run_result day =
            make_table(dir, "--model " + c.model + " --date " + c.day + " --c-header day.h --packed");
        ASSERT_EQ(day.status, 0) << day.err;
        run_result decimal =
            make_table(dir, "--model " + c.model + " --date " + c.decimal + " --c-header decimal.h --packed");
        ASSERT_EQ(decimal.status, 0) << decimal.err;
        EXPECT_EQ(read_file(dir + "/day.h"), read_file(dir + "/decimal.h"));
    }
    setenv("DECLINATION_TODAY", "2026.97", 1);
    run_result today = make_table(dir, "--model " + MODEL_2025 + " --date today --out today");
    unsetenv("DECLINATION_TODAY");
    ASSERT_EQ(today.status, 0) << today.err;
    ASSERT_EQ(make_table(dir, "--model " + MODEL_2025 + " --date 2026.97 --out decimal").status, 0);
    EXPECT_EQ(read_file(dir + "/today/wmm_ss_comp.txt"), read_file(dir + "/decimal/wmm_ss_comp.txt"));
}

// The values of one row of a "wmm_ss.txt".
std::vector<int> grid_row(const std::string &path, int row) {
    // Reads and drops the lines before the wanted one; row 0 takes a single read.
    std::istringstream lines(read_file(path));
    std::string line;
    for (int r = 0; r <= row; ++r)
        std::getline(lines, line);
    std::vector<int> values;
    // Blanks out the punctuation of a C initializer so that plain number reading works: "{-150,3
    // }, \" leaves -150 and 3. Reading stops at the first thing that is not a number, so stray
    // text would show as a short row.
    for (char &ch : line)
        if (ch == '{' || ch == '}' || ch == ',' || ch == '\\')
            ch = ' ';
    std::istringstream numbers(line);
    for (int v; numbers >> v;)
        values.push_back(v);
    return values;
}

// A dipole whose horizontal field points south along the equator, turning
// east to west through it in a year: at longitude 0 the declination goes
// from atan2(-10, -1000) = -179.427 to +179.427 degrees, -1.146 degrees the
// short way round, -68.75 arcminutes, and at longitude 180 the other way.
const char DIPOLE[] = "    2025.0            TEST-1     01/01/2025\n"
                      "  1  0    1000.0       0.0        0.0        0.0\n"
                      "  1  1       0.0      10.0        0.0      -20.0\n"
                      "999999999999999999999999999999999999999999999999\n";

TEST(MakeTable, RatesTakenTheShortWayRound) {
    std::string dir = make_temp_dir();
    write_file(dir + "/dipole.cof", DIPOLE);
    run_result r = make_table(dir, "--model dipole.cof --date 2025.0 --rates --out t");
    ASSERT_EQ(r.status, 0) << r.err;
    // Near the geographic poles H is some 10 nT: declination turns fast
    // there, beyond what a rate table holds.
    EXPECT_NE(r.err.find("latitude 90 longitude 0: the declination rate of"), std::string::npos);
    EXPECT_NE(r.err.find("the rate table takes 1800"), std::string::npos);
    // Row 18 is latitude -90 + 18 * 5 = 0, and column 36 is longitude -180 + 36 * 5 = 0.
    std::vector<int> equator = grid_row(dir + "/t/wmm_ss.txt", 18);
    std::vector<int> rates = grid_row(dir + "/t/rates/wmm_ss.txt", 18);
    // Must stop the test on failure, since the checks below index up to column 72.
    ASSERT_EQ(rates.size(), 73u);
    EXPECT_EQ(equator[36], -179);
    // -68.75 rounds to -69. The plain difference from -179.427 to +179.427 would be 358.854
    // degrees, some 21531 arcminutes, far beyond the 1800 a rate table takes.
    EXPECT_EQ(rates[36], -69);
    EXPECT_EQ(equator[0], 179);
    EXPECT_EQ(rates[0], 69);
    // Columns 0 and 72 are the same meridian, -180 and +180 degrees, and must carry the same rate.
    EXPECT_EQ(rates[72], 69);
}

TEST(MakeTable, RatesBesideTheTableReadBackAndGoWithAPlainTable) {
    std::string dir = make_temp_dir();
    run_result r = make_table(dir, "--model " + MODEL_2025 + " --date 2025.0 --out t --rates");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(list_dir(dir + "/t/rates").size(), 6u);
    char why[512];
    static table_text table, rates;
    ASSERT_TRUE(read_table_text((dir + "/t").c_str(), &table, why, sizeof why)) << why;
    ASSERT_TRUE(read_table_text((dir + "/t/rates").c_str(), &rates, why, sizeof why)) << why;
    decl_table rate_view = view_of(rates);
    rate_view.quantity = DECL_QUANTITY_DECLINATION_RATE;
    EXPECT_EQ(decl_check(&rate_view), DECL_OK);
    // Every node reads back; the fastest change each way is the field
    // calculator's dD at that node (its output, to 0.1 arcminute a year).
    struct node {
        int row, column, value;
    } least = {0, 0, 0}, most = {0, 0, 0};
    for (int row = 0; row < GRID_ROWS; ++row) {
        std::vector<int> values = grid_row(dir + "/t/rates/wmm_ss.txt", row);
        for (int c = 0; c < GRID_COLS; ++c) {
            ASSERT_EQ(decl_node(&rate_view, row, c), values[c]) << row << " " << c;
            if (values[c] < least.value)
                least = {row, c, values[c]};
            if (values[c] > most.value)
                most = {row, c, values[c]};
        }
    }
    EXPECT_LT(least.value, 0);
    EXPECT_GT(most.value, 0);
    for (const node &n : {least, most}) {
        std::string point = "2025.0 D M100 " + std::to_string(row_latitude(n.row)) + " " +
                            std::to_string(column_longitude(n.column));
        run_result answer = run_program(dir, FIELD_CALCULATOR_PROGRAM, "", MODEL_2025 + " " + point);
        ASSERT_EQ(answer.status, 0) << answer.err;
        std::istringstream fields(answer.out);
        std::string field;
        for (int k = 0; k < 15; ++k)  // DATE COORD ALT LAT LON, D and I in two, H X Y Z F, then dD
            fields >> field;
        EXPECT_NEAR(n.value, std::stod(field), 0.55) << point << ": " << answer.out;
    }

    // A table made without rates takes the old ones away with it.
    r = make_table(dir, "--model " + MODEL_2025 + " --date 2026.0 --out t");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(list_dir(dir + "/t/rates").empty());
}

}  // namespace
