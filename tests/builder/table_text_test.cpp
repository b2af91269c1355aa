/*
 * Checks the text form of a packed declination table by writing a made-up grid to a fresh
 * directory and reading it back. The round trip compares the nodes with the grid, both through the
 * packed view and through the full grid file. The refusal tests alter one file of a good set and
 * look for a given text in the reader's reason, so the wording of those messages is part of what
 * is tested. The last test skips the files' text and breaks the table in memory, where decl_check
 * must notice.
 */
#include "lookup.h"
#include "table_text.h"
#include "table_writer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace test_support;

namespace {

// A grid with every kind of row content: large changes, long flat runs,
// negative and three-digit values.
node_grid varied_grid() {
    // The remainder lies in 0..360, so the nodes lie in -180..180. Row 1, column 2 gives 37 + 44 =
    // 81, stored as -99. The squared column makes the step between neighbours change along a row.
    node_grid grid;
    for (int r = 0; r < GRID_ROWS; ++r)
        for (int c = 0; c < GRID_COLS; ++c)
            grid.value[r][c] = static_cast<int16_t>(((r * 37 + c * c * 11) % 361) - 180);
    // Row 20 is overwritten with one value to give a run as long as the row.
    for (int c = 0; c < GRID_COLS; ++c)
        grid.value[20][c] = 7;
    return grid;
}

// Makes a new directory on each call, so a test may damage the files without touching another's.
// EXPECT is used because ASSERT cannot return from a function that has a result.
std::string written_table(const node_grid &grid) {
    std::string dir = make_temp_dir();
    char why[300];
    EXPECT_TRUE(write_table_files(grid, dir.c_str(), why, sizeof why)) << why;
    return dir;
}

// Shared by the tests, so each one reads into it afresh and must not count on what an earlier test
// left.
static table_text table;  // large: kept off the stack

TEST(TableText, ReadsBackWhatTheBuilderWrites) {
    node_grid grid = varied_grid();
    std::string dir = written_table(grid);
    char why[300];
    ASSERT_TRUE(read_table_text(dir.c_str(), &table, why, sizeof why)) << why;
    decl_table view = view_of(table);
    ASSERT_EQ(decl_check(&view), DECL_OK);
    node_grid full;
    ASSERT_TRUE(read_full_grid_text(dir.c_str(), &full, why, sizeof why)) << why;
    for (int r = 0; r < GRID_ROWS; ++r)
        for (int c = 0; c < GRID_COLS; ++c) {
            // The first comparison goes through the packed records, the second through the plain
            // grid, so a failure shows which of the two forms went wrong.
            ASSERT_EQ(grid_node_declination(view, r, c), grid.value[r][c]) << r << "," << c;
            ASSERT_EQ(full.value[r][c], grid.value[r][c]) << r << "," << c;
        }
}

struct damage {
    const char *file;
    // Takes the file's whole text and returns what is to replace it. A plain function pointer is
    // enough because the lambdas capture nothing.
    std::string (*change)(std::string);
    const char *message;  // expected in the reason
};

TEST(TableText, RefusesAnythingElse) {
    const damage cases[] = {
        {"wmm_ss_comp.txt", [](std::string s) { return s.substr(0, s.size() - 1); }, "line 27"},
        {"wmm_ss_comp.txt", [](std::string s) { return s + " "; }, "after the table"},
        {"wmm_ss_comp.txt", [](std::string s) { return s.replace(s.find("},{"), 3, "}{"); }, "line 1"},
        {"wmm_ss_comp_row_lengths.txt", [](std::string s) { return "1" + s; }, "wmm_ss_comp.txt: line 1"},
        {"wmm_ss_comp_row_starts.txt", [](std::string s) { return s + "\n"; }, "after the table"},
        {"wmm_ss_comp_row_starts.txt", [](std::string s) { return "99999" + s; }, "16 bits"},
        {"wmm_ss_comp_exceptions.txt", [](std::string s) { return s.replace(s.find(','), 1, ";"); },
         "expected ','"},
        {"wmm_ss_comp_exception_signs.txt", [](std::string s) { return s.replace(s.find(" \\\n"), 3, "\n"); },
         "expected ' '"},
        {"wmm_ss_comp_exception_signs.txt", [](std::string) { return std::string(); }, "line 1"},
        {"wmm_ss_comp_exception_signs.txt", [](std::string s) { return "{256" + s.substr(s.find(',')); },
         "sign byte 1 is 256"},
        {"wmm_ss.txt", [](std::string s) { return s.replace(s.find(' '), 1, ""); }, "wmm_ss.txt: line 1"},
    };
    node_grid grid = varied_grid();
    for (const damage &d : cases) {
        SCOPED_TRACE(std::string(d.file) + " " + d.message);
        // A fresh set for each case keeps the damage to a single file.
        std::string dir = written_table(grid);
        std::string path = dir + "/" + d.file;
        write_file(path, d.change(read_file(path)));
        char why[600] = "";
        bool ok = read_table_text(dir.c_str(), &table, why, sizeof why);
        // read_table_text must still accept the set when only wmm_ss.txt is damaged. The refusal
        // has to come from read_full_grid_text, whose result replaces ok for the checks below.
        if (std::string(d.file) == "wmm_ss.txt") {
            EXPECT_TRUE(ok) << why;
            node_grid full;
            ok = read_full_grid_text(dir.c_str(), &full, why, sizeof why);
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(std::string(why).find(d.message), std::string::npos) << why;
    }
    char why[600];
    EXPECT_FALSE(read_table_text("/nonexistent/table", &table, why, sizeof why));
    EXPECT_NE(std::string(why).find("cannot open"), std::string::npos) << why;
}

// Whatever stands in a table file's place is refused at once, the file and
// the line named: no endless read, no wait on a FIFO, no huge file read.
TEST(TableText, ReadsAreBounded) {
    // The column in a message shows how early reading stops. In the endless line of ones, 11111
    // still fits 16 bits and 111111 does not, so the error stands at column 6 and not at the end
    // of the 100000 characters.
    struct stand_in {
        const char *name;
        const char *command;  // run in the table directory
        const char *message;
    } cases[] = {
        {"/dev/zero", "ln -sf /dev/zero wmm_ss_comp.txt", "wmm_ss_comp.txt: not a regular file"},
        {"a FIFO", "rm wmm_ss_comp.txt && mkfifo wmm_ss_comp.txt", "wmm_ss_comp.txt: not a regular file"},
        {"a huge file", "truncate -s 1G wmm_ss_comp_exceptions.txt",
         "wmm_ss_comp_exceptions.txt: line 11, column 1: unexpected text after the table"},
        {"a very long line", "head -c 100000 /dev/zero | tr '\\0' 1 > wmm_ss_comp_row_starts.txt",
         "wmm_ss_comp_row_starts.txt: line 1, column 6: number beyond 16 bits"},
        {"a long line of commas", "head -c 100000 /dev/zero | tr '\\0' , > wmm_ss_comp_row_lengths.txt",
         "wmm_ss_comp_row_lengths.txt: line 1, column 1: expected a number"},
    };
    // Built once and copied for each case, so the commands change only the copy.
    std::string built = written_table(varied_grid());
    for (const stand_in &c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = make_temp_dir();
        ASSERT_EQ(std::system(("cp " + built + "/* " + dir + " && cd " + dir + " && " + c.command).c_str()),
                  0);
        char why[600] = "";
        EXPECT_FALSE(read_table_text(dir.c_str(), &table, why, sizeof why));
        EXPECT_NE(std::string(why).find(c.message), std::string::npos) << why;
    }
}

TEST(TableText, CheckFindsBrokenInvariants) {
    std::string dir = written_table(varied_grid());
    char why[300];
    ASSERT_TRUE(read_table_text(dir.c_str(), &table, why, sizeof why)) << why;
    decl_table view = view_of(table);
    // The view was made before this change and decl_check must see it, so the view has to refer to
    // the table's own arrays. A run of 8 is refused as a bad record.
    table.records[5].run = 8;
    EXPECT_EQ(decl_check(&view), DECL_ERROR_RECORD);
    // The run goes back to 7 first, or the record error would be reported again and the sign byte
    // never reached.
    table.records[5].run = 7;
    table.exception_signs[3][9] = 129;
    EXPECT_EQ(decl_check(&view), DECL_ERROR_SIGN_BYTE);
}

}  // namespace
