/*
 * Checks the exact text the writer makes from a grid, and that a refused write leaves the files in
 * the target directory as they were. The format tests put one chosen row into a grid of zeros,
 * write it with write_row and compare single lines of the files through lines_of. The zero rows
 * give known text of their own, so the row lengths and starts can be compared whole. The refusal
 * tests call the writer directly, because write_grid expects success.
 */
#include "calculator_output.h"
#include "table_writer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace test_support;

namespace {

// Splits after each newline and keeps it in the line, so a comparison covers the line end too. A
// last piece without a newline is kept as it is: "a\nb" gives "a\n" and "b", while "a\n" gives one
// line.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start + 1));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

node_grid zero_grid() {
    node_grid grid{};
    return grid;
}

// Writes grid into a fresh directory and returns that directory.
std::string write_grid(const node_grid &grid) {
    std::string dir = make_temp_dir();
    char why[256];
    EXPECT_TRUE(write_table_files(grid, dir.c_str(), why, sizeof why)) << why;
    return dir;
}

// A grid of zeros but for one row, written into a fresh directory.
std::string write_row(int row, const std::vector<int> &values) {
    node_grid grid = zero_grid();
    // values must hold at least GRID_COLS numbers, as the index is not checked here; the helpers
    // below build rows of that length.
    for (int col = 0; col < GRID_COLS; ++col)
        grid.value[row][col] = static_cast<int16_t>(values[col]);
    return write_grid(grid);
}

struct row_case {
    const char *name;
    std::vector<int> values;  // 73 values
    std::string records;      // the row's line of wmm_ss_comp.txt
    int count;
};

std::vector<int> ramp(int first, int step) {
    std::vector<int> v;
    for (int c = 0; c < GRID_COLS; ++c)
        v.push_back(first + step * c);
    return v;
}

// Fills the front so that the row comes to GRID_COLS values with the tail at its end; the tail
// must not be longer than that.
std::vector<int> flat_then(int value, std::vector<int> tail) {
    std::vector<int> v(GRID_COLS - tail.size(), value);
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}

// A record holds the size of a change, 1 if it is a fall, and how many further columns repeat that
// change, at most 7. It therefore covers run + 1 columns: the flat row is 9 * 8 + 1 = 73. In these
// cases the last column has a record to itself, which is why the rising ramp ends in
// {1,0,6},{1,0,0} and not in a ninth run of 7.
TEST(TableWriter, CompressedRowRecords) {
    // The row goes 0, 40, -30, 0, so the changes are 40, -70 and 30. The 69 zeros that follow take
    // 8 * 8 + 4 + 1 columns, which makes 14 records.
    std::vector<int> big_steps(GRID_COLS, 0);
    big_steps[1] = 40;  // +40 then -70: nothing clips a change
    big_steps[2] = -30;

    const row_case cases[] = {
        {"flat", std::vector<int>(GRID_COLS, 12), repeat("{0,0,7},", 9) + "{0,0,0}, \\\n", 10},
        {"ramp +1", ramp(0, 1), "{0,0,0}," + repeat("{1,0,7},", 8) + "{1,0,6},{1,0,0}, \\\n", 11},
        {"72 tens and an eleven", flat_then(10, {11}), repeat("{0,0,7},", 9) + "{1,0,0}, \\\n", 10},
        {"71 tens then 11 and 12", flat_then(10, {11, 12}),
         repeat("{0,0,7},", 8) + "{0,0,6},{1,0,0},{1,0,0}, \\\n", 11},
        {"changes above 15", big_steps,
         "{0,0,0},{40,0,0},{70,1,0},{30,0,0}," + repeat("{0,0,7},", 8) + "{0,0,3},{0,0,0}, \\\n", 14},
        {"falling ramp", ramp(36, -1), "{0,0,0}," + repeat("{1,1,7},", 8) + "{1,1,6},{1,1,0}, \\\n", 11},
    };
    for (const row_case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = write_row(7, c.values);
        // Row 7 of the grid is the first line of the compressed file, so its length and start also
        // come first in their files.
        EXPECT_EQ(lines_of(read_file(dir + "/wmm_ss_comp.txt"))[0], c.records);
        std::string lengths = read_file(dir + "/wmm_ss_comp_row_lengths.txt");
        // The other 26 rows are flat zeros, which take 10 records each and start at 0.
        EXPECT_EQ(lengths, std::to_string(c.count) + "," + repeat("10,", 26));
        std::string starts = read_file(dir + "/wmm_ss_comp_row_starts.txt");
        EXPECT_EQ(starts, std::to_string(c.values[0]) + "," + repeat("0,", 26));
    }
}

// A sign byte covers eight columns with the first in the top bit, and a set bit means negative.
// Column 72 is alone in the tenth byte, so that byte is 128 or 0.
TEST(TableWriter, ExceptionRowSignsAndMagnitudes) {
    struct sign_case {
        const char *name;
        std::vector<int> values;
        std::string signs;
    } cases[] = {
        {"all negative", std::vector<int>(GRID_COLS, -3), "{" + repeat("255,", 9) + "128}, \\\n"},
        {"zero or positive", ramp(0, 1), "{" + repeat("0,", 9) + "0}, \\\n"},
        {"first column of each byte",
         [] {
             std::vector<int> v(GRID_COLS, 1);
             for (int c = 0; c < GRID_COLS; c += 8)
                 v[c] = -1;
             return v;
         }(),
         "{" + repeat("128,", 9) + "128}, \\\n"},
        {"last column of each byte",
         [] {
             std::vector<int> v(GRID_COLS, 1);
             // Columns 7, 15 and so on to 71 are the lowest bits of the first nine bytes. The
             // tenth byte would need column 79 for that, so it stays 0.
             for (int c = 7; c < GRID_COLS; c += 8)
                 v[c] = -1;
             return v;
         }(),
         "{" + repeat("1,", 9) + "0}, \\\n"},
    };
    for (const sign_case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = write_row(34, c.values);
        // Row 34 is the eighth line in both exception files; the magnitudes stand there without
        // their signs.
        EXPECT_EQ(lines_of(read_file(dir + "/wmm_ss_comp_exception_signs.txt"))[7], c.signs);
        std::string magnitudes = "{";
        for (int col = 0; col < GRID_COLS; ++col)
            magnitudes += std::to_string(std::abs(c.values[col])) + (col < 72 ? "," : "}, \\\n");
        EXPECT_EQ(lines_of(read_file(dir + "/wmm_ss_comp_exceptions.txt"))[7], magnitudes);
    }
}

TEST(TableWriter, RefusesValuesBeyondTheRangeAndWritesNothing) {
    node_grid grid = zero_grid();
    // One above the limit of 180 for a declination. The same grid serves below as rates, where 181
    // is allowed.
    grid.value[20][5] = 181;
    std::string dir = make_temp_dir();
    char why[256];
    EXPECT_FALSE(write_table_files(grid, dir.c_str(), why, sizeof why));
    EXPECT_NE(std::string(why).find("row 20 column 5"), std::string::npos) << why;
    EXPECT_TRUE(list_dir(dir).empty());

    // Rates have a range of their own: 181 is a rate, 1801 is not.
    node_grid table = zero_grid(), rates = grid;
    EXPECT_TRUE(write_table_and_rates(table, &rates, dir.c_str(), why, sizeof why)) << why;
    rates.value[3][72] = -(DECL_RATE_LIMIT + 1);
    // Read after the good write and before the refused one, to show that a refusal leaves the
    // earlier rates in place.
    std::string old_rates = read_file(dir + "/rates/wmm_ss.txt");
    EXPECT_FALSE(write_table_and_rates(table, &rates, dir.c_str(), why, sizeof why));
    EXPECT_NE(std::string(why).find("row 3 column 72: declination rate -1801 lies outside -1800..1800"),
              std::string::npos)
        << why;
    EXPECT_EQ(read_file(dir + "/rates/wmm_ss.txt"), old_rates);
}

// The old text in the other files shows whether any of them was replaced before the writer found
// that one target cannot be.
TEST(TableWriter, TargetThatIsADirectoryChangesNoFile) {
    std::string dir = make_temp_dir();
    for (const char *name : TABLE_FILE_NAMES)
        write_file(dir + "/" + name, "old");
    std::system(("rm " + dir + "/wmm_ss.txt && mkdir " + dir + "/wmm_ss.txt").c_str());
    char why[256];
    EXPECT_FALSE(write_table_files(zero_grid(), dir.c_str(), why, sizeof why));
    EXPECT_NE(std::string(why).find("wmm_ss.txt"), std::string::npos) << why;
    // The last name is left out: it is wmm_ss.txt, now a directory. The other five must still hold
    // their old text.
    for (int i = 0; i < TABLE_FILE_COUNT - 1; ++i)
        EXPECT_EQ(read_file(dir + "/" + TABLE_FILE_NAMES[i]), "old");
    // Five old files and the directory; a temporary file left behind would raise the count.
    EXPECT_EQ(list_dir(dir).size(), 6u);
}

}  // namespace
