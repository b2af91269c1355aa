// "Build Lookup Table" through the real program: a small crafted calculator
// output gives six files byte for byte, and every bad output is refused with
// the old table files left as they were.
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <sys/stat.h>
#include <utility>

using namespace test_support;

namespace {

// One output line as the calculator lays it out; angle is the "%4dd %2dm" text.
std::string calculator_line(int lat, int lon, const std::string &angle, const char *end = "\n") {
    // Besides the coordinates and the line end only the angle varies; the figures after it are the
    // same on every line, so the tests vary nothing but the declination.
    char line[160];
    std::snprintf(line, sizeof line, "2012.5 M M100 %d %d  %s  -72d  1m   16000.0%s", lat, lon, angle.c_str(),
                  end);
    return line;
}

// A calculator output: zero everywhere but for the given nodes.
std::string calculator_output(const std::map<std::pair<int, int>, std::string> &nodes,
                              const char *end = "\n") {
    std::string text =
        "Date Coord-System Altitude Latitude Longitude D_deg D_min I_deg I_min H_nT X_nT Y_nT Z_nT F_nT";
    text += end;
    for (int r = 0; r < 37; ++r)
        for (int c = 0; c < 73; ++c) {
            auto it = nodes.find({r, c});
            text +=
                calculator_line(-90 + 5 * r, -180 + 5 * c, it != nodes.end() ? it->second : "   0d  0m", end);
        }
    return text;
}

std::map<std::pair<int, int>, std::string> crafted_nodes() {
    // The nodes sit on the edges of the format: first and last column of an exception row, the
    // first compressed row, and the last exception row. The node at row 18 has its minus on the
    // minutes, with zero degrees ahead of it.
    std::map<std::pair<int, int>, std::string> nodes = {
        {{0, 0}, "-149d 40m"},                                                     // -149.67 rounds to -150
        {{0, 8}, "   6d 30m"},                                                     // a half goes up: 7
        {{0, 72}, "  -5d  0m"},  {{7, 1}, "  20d  0m"}, {{18, 36}, "   0d -36m"},  // -0.6 rounds to -1
        {{36, 71}, " 179d 50m"},                                                   // 180
    };
    // Two level rows that are not zero: their value can show only in the row starts, since a level
    // row has nothing but zero changes in its records. Row 33 is the last compressed row, so its
    // -3 must be the last start.
    for (int c = 0; c < 73; ++c) {
        nodes[{8, c}] = "   5d  0m";
        nodes[{33, c}] = "  -3d 10m";  // -3.17 rounds to -3
    }
    return nodes;
}

std::map<std::string, std::string> expected_files() {
    // A record covers run + 1 columns, so nine with run 7 cover columns 0 to 71, and the last
    // column has a record of its own: 9 * 8 + 1 = 73.
    const std::string flat = repeat("{0,0,7},", 9) + "{0,0,0}, \\\n";
    // Row 7 goes up 20 at column 1 and back down at column 2 (the middle 1 marks a negative
    // change). The 70 level columns left are 8 * 8 + 5 + 1, the last one again by itself.
    std::string comp = "{0,0,0},{20,0,0},{20,1,0}," + repeat("{0,0,7},", 8) + "{0,0,4},{0,0,0}, \\\n";
    comp += repeat(flat, 10);  // rows 8..17
    // Columns 0 to 35 are level (4 * 8 + 4), column 36 goes down by 1 and column 37 up again. Then
    // 32 + 2 + 1 records' columns reach column 72.
    comp += repeat("{0,0,7},", 4) + "{0,0,3},{1,1,0},{1,0,0}," + repeat("{0,0,7},", 4) +
            "{0,0,1},{0,0,0}, \\\n";  // row 18
    comp += repeat(flat, 15);         // rows 19..33

    const std::string zero_magnitudes = "{" + repeat("0,", 72) + "0}, \\\n";
    // Magnitudes only: -150 and -5 lose their minus here and get it back from the sign bytes. The
    // ten lines are row 0, eight zero rows (1 to 6, 34 and 35) and row 36.
    std::string exceptions = "{150," + repeat("0,", 7) + "7," + repeat("0,", 63) + "5}, \\\n";
    exceptions += repeat(zero_magnitudes, 8);
    exceptions += "{" + repeat("0,", 71) + "180,0}, \\\n";

    const std::string zero_signs = "{" + repeat("0,", 9) + "0}, \\\n";
    // Column 0 is the top bit of byte 0, and column 72 the top bit of byte 9 (72 = 9 * 8), hence
    // 128 in both. The 7 at column 8 is positive and leaves byte 1 zero.
    std::string signs = "{128," + repeat("0,", 8) + "128}, \\\n" + repeat(zero_signs, 9);

    const std::string zero_row = "{" + repeat("0  ,", 72) + "0  }, \\\n";
    // The full table keeps signs and holds all 37 rows. Values are padded on the right to three
    // characters, so "-150" is one wider than the rest; the padding counts, because files are
    // compared byte for byte.
    std::string full = "{-150," + repeat("0  ,", 7) + "7  ," + repeat("0  ,", 63) + "-5 }, \\\n";
    full += repeat(zero_row, 6);
    full += "{0  ,20 ," + repeat("0  ,", 70) + "0  }, \\\n";                        // row 7
    full += "{" + repeat("5  ,", 72) + "5  }, \\\n";                                // row 8
    full += repeat(zero_row, 9);                                                    // rows 9..17
    full += "{" + repeat("0  ,", 36) + "-1 ," + repeat("0  ,", 35) + "0  }, \\\n";  // row 18
    full += repeat(zero_row, 14);                                                   // rows 19..32
    full += "{" + repeat("-3 ,", 72) + "-3 }, \\\n";                                // row 33
    full += repeat(zero_row, 2);                                                    // rows 34, 35
    full += "{" + repeat("0  ,", 71) + "180,0  }, \\\n";                            // row 36

    // Starts and lengths have 27 entries, one for each of rows 7 to 33. The lengths count records:
    // 13 for rows 7 and 18, which have a bump, and 10 for level rows. A change to crafted_nodes
    // must be carried into all six texts by hand.
    return {
        {"wmm_ss_comp.txt", comp},
        {"wmm_ss_comp_row_starts.txt", "0,5," + repeat("0,", 24) + "-3,"},
        {"wmm_ss_comp_row_lengths.txt", "13," + repeat("10,", 10) + "13," + repeat("10,", 15)},
        {"wmm_ss_comp_exceptions.txt", exceptions},
        {"wmm_ss_comp_exception_signs.txt", signs},
        {"wmm_ss.txt", full},
    };
}

run_result run_tool(const std::string &dir, const std::string &input) {
    return run_program(dir, DECLINATION_PROGRAM, input);
}

void expect_golden_files(const std::string &dir) {
    // EXPECT rather than ASSERT, so one wrong file does not hide differences in the others.
    for (const auto &[name, text] : expected_files())
        EXPECT_EQ(read_file(dir + "/" + name), text) << name;
}

TEST(BuildLookupTable, WritesTheSixFilesByteForByte) {
    std::string dir = make_temp_dir();
    write_file(dir + "/geomag70_output_1.txt", calculator_output(crafted_nodes()));
    run_result r = run_tool(dir, "3\n1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, MENU + DONE + MENU + MENU);
    EXPECT_EQ(r.err, "");
    expect_golden_files(dir);
    EXPECT_EQ(list_dir(dir).size(), 7u);  // the output and six table files, nothing else
}

TEST(BuildLookupTable, CrlfAndTrailingBlankLinesReadTheSame) {
    std::string dir = make_temp_dir();
    std::string text = calculator_output(crafted_nodes(), "\r\n");
    // A long second point line, within the bound: still one grid point.
    size_t second = text.find('\n', text.find('\n') + 1);
    text.insert(second - 1, std::string(800, ' '));
    // Three blank lines of different kinds: a carriage return alone, spaces alone, and nothing at
    // all.
    text += "\r\n   \n\n";
    write_file(dir + "/geomag70_output_1.txt", text);
    run_result r = run_tool(dir, "3\n1\n");
    EXPECT_EQ(r.out, MENU + DONE + MENU + MENU);
    expect_golden_files(dir);
}

TEST(BuildLookupTable, LastLineWithoutLineEnd) {
    std::string dir = make_temp_dir();
    std::string text = calculator_output(crafted_nodes());
    // Takes off only the final line feed, so all 2701 points are still there and the file must be
    // accepted.
    text.pop_back();
    write_file(dir + "/geomag70_output_1.txt", text);
    EXPECT_EQ(run_tool(dir, "3\n1\n").out, MENU + DONE + MENU + MENU);
    expect_golden_files(dir);
}

struct failure_case {
    const char *name;
    std::string output;  // content of geomag70_output_1.txt; "" with missing = true: none
    bool missing;
    const char *message;  // expected within the one line on standard error
};

TEST(BuildLookupTable, BadOutputChangesNoTableFile) {
    std::string good = calculator_output(crafted_nodes());
    std::string short_output = good.substr(0, good.rfind('\n', good.size() - 2) + 1);
    std::string bad_line = good;
    size_t line5 = 0;
    for (int i = 0; i < 4; ++i)
        line5 = bad_line.find('\n', line5) + 1;
    bad_line.replace(line5, bad_line.find('\n', line5) - line5, "2012.5 M M100 -90 -165  12d 30");

    std::string long_line = good;
    long_line.insert(long_line.find('\n', long_line.find('\n') + 1), std::string(1100, ' '));
    // The line numbers follow from the 2702 lines of a good output: one line more is 2703, and
    // nine blank lines end at 2702 + 9 = 2711.
    const failure_case cases[] = {
        {"missing", "", true, "geomag70_output_1.txt: cannot open"},
        {"empty", "", false, "geomag70_output_1.txt: the file is empty"},
        {"one line short", short_output, false, "geomag70_output_1.txt: line 2702: the file ends"},
        {"unreadable line", bad_line, false, "geomag70_output_1.txt: line 5: no \"m\" after the \"d\""},
        {"is a directory", "", true, "geomag70_output_1.txt: not a regular file"},
        {"a line too long", long_line, false, "geomag70_output_1.txt: line 2: longer than 1024 characters"},
        {"a line after the last point", good + "trailing text\n", false,
         "geomag70_output_1.txt: line 2703: a line beyond the 2701 grid points"},
        {"too many blank lines after it", good + std::string(9, '\n'), false,
         "geomag70_output_1.txt: line 2711: more lines than a header and 2701 points"},
    };
    for (const failure_case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = make_temp_dir();
        // Old contents that differ from file to file, so that a file rewritten, emptied or swapped
        // with another shows up in the comparison after the run.
        for (const char *name : TABLE_FILES)
            write_file(dir + "/" + name, std::string("old ") + name);
        if (!c.missing)
            write_file(dir + "/geomag70_output_1.txt", c.output);
        // The case is picked by its name, so the two strings must stay equal. Its missing flag
        // keeps the regular file from being written first, which would make mkdir fail.
        if (std::string(c.name) == "is a directory")
            mkdir((dir + "/geomag70_output_1.txt").c_str(), 0755);
        // Taken after the setup and before the run, so the comparison at the end also catches a
        // temporary left behind.
        auto before = list_dir(dir);

        run_result r = run_tool(dir, "3\n1\n");
        EXPECT_EQ(r.status, 1);                // the failed "3" is the final status
        EXPECT_EQ(r.out, MENU + MENU + MENU);  // no "Done!"
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The first line feed must also be the last character. With empty text both sides would be
        // npos and agree; the message check above is what catches a silent failure.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        for (const char *name : TABLE_FILES)
            EXPECT_EQ(read_file(dir + "/" + name), std::string("old ") + name);
        EXPECT_EQ(list_dir(dir), before);
    }
}

}  // namespace
