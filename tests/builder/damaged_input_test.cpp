// "Build Lookup Table" through the real program on damaged input: a table
// file that cannot be replaced, NUL bytes inside calculator lines, a
// calculator output cut off in its last line, the real calculator's own
// output damaged or answering other points, and what is no plain file. A
// refused build prints no "Done!", names the trouble in one line and leaves
// every file as it was. The real calculator's answer to the tool's input
// file builds the table make_table writes for the same model and date.
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace test_support;

namespace {

const char OUTPUT_FILE[] = "geomag70_output_1.txt";

// A calculator output with values that vary over the grid, one string per
// line (line end included), the header first.
std::vector<std::string> calculator_lines() {
    std::vector<std::string> lines = {"Date Coord-System Altitude Latitude Longitude D_deg D_min\n"};
    char line[160];
    for (int r = 0; r < 37; ++r)
        for (int c = 0; c < 73; ++c) {
            std::snprintf(line, sizeof line, "2012.5 M M100 %d %d  %4dd %2dm  -72d  1m   16000.0\n",
                          -90 + 5 * r, -180 + 5 * c, (r * 7 + c * 3) % 61 - 30, (r + c) % 60);
            lines.push_back(line);
        }
    return lines;
}

std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines)
        text += line;
    return text;
}

// A directory holding the six table files with "old" content.
std::string dir_with_old_table() {
    std::string dir = make_temp_dir();
    for (const char *name : TABLE_FILES)
        write_file(dir + "/" + name, std::string("old ") + name);
    return dir;
}

// Runs "3" under a time limit, so that a read that waits for ever fails the
// test instead of hanging it.
run_result build(const std::string &dir) {
    return run_program(dir, "timeout", "3\n1\n", std::string("20 '") + DECLINATION_PROGRAM + "'");
}

void expect_refused(const run_result &r, const std::string &message) {
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, MENU + MENU + MENU);  // no "Done!"
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}

TEST(DamagedInput, TableFileThatIsADirectoryChangesNoFile) {
    for (const char *blocked : {"wmm_ss_comp.txt", "wmm_ss_comp_exceptions.txt", "wmm_ss.txt"}) {
        SCOPED_TRACE(blocked);
        std::string dir = dir_with_old_table();
        write_file(dir + "/" + OUTPUT_FILE, joined(calculator_lines()));
        std::string path = dir + "/" + blocked;
        ASSERT_EQ(std::remove(path.c_str()), 0);
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        std::vector<std::string> before = list_dir(dir);

        expect_refused(build(dir), blocked);
        for (const char *name : TABLE_FILES) {
            if (std::string(name) != blocked) {
                EXPECT_EQ(read_file(dir + "/" + name), std::string("old ") + name) << name;
            }
        }
        EXPECT_TRUE(list_dir(path).empty());
        EXPECT_EQ(list_dir(dir), before);  // no temporary file left
    }
}

// The six files a build writes in dir, in a fixed order.
std::vector<std::string> table_text(const std::string &dir) {
    std::vector<std::string> texts;
    for (const char *name : TABLE_FILES)
        texts.push_back(read_file(dir + "/" + name));
    return texts;
}

TEST(DamagedInput, NulBytesAreCharactersOfTheLine) {
    std::vector<std::string> clean = calculator_lines();
    std::string reference = make_temp_dir();
    write_file(reference + "/" + OUTPUT_FILE, joined(clean));
    ASSERT_EQ(build(reference).out, MENU + DONE + MENU + MENU);

    // Outside the fields that are read a NUL changes nothing: neither in the
    // header nor after the minutes, and the line does not end there.
    std::vector<std::string> lines = clean;
    lines[0].insert(4, 1, '\0');
    lines[10].insert(lines[10].find('m') + 1, std::string("\0\0 tail", 7));
    std::string dir = make_temp_dir();
    write_file(dir + "/" + OUTPUT_FILE, joined(lines));
    run_result r = build(dir);
    EXPECT_EQ(r.out, MENU + DONE + MENU + MENU);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(table_text(dir), table_text(reference));

    // Inside the degrees it is refused, with the line named.
    lines = clean;
    lines[4].insert(lines[4].find('d'), 1, '\0');
    dir = dir_with_old_table();
    write_file(dir + "/" + OUTPUT_FILE, joined(lines));
    expect_refused(build(dir), "geomag70_output_1.txt: line 5:");
    for (const char *name : TABLE_FILES)
        EXPECT_EQ(read_file(dir + "/" + name), std::string("old ") + name) << name;
}

TEST(DamagedInput, OutputCutOffWithoutLineEndIsRefused) {
    std::vector<std::string> lines = calculator_lines();
    std::string last = lines.back();
    struct cut_case {
        const char *name;
        std::string text;
        const char *message;
    } cases[] = {
        {"inside the last point",
         joined(lines).substr(0, joined(lines).size() - last.size()) + last.substr(0, last.find('d') + 2),
         "line 2702: no \"m\" after the \"d\""},
        {"after the header", lines[0].substr(0, lines[0].size() - 1), "line 2: the file ends after 1 lines"},
    };
    for (const cut_case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = dir_with_old_table();
        write_file(dir + "/" + OUTPUT_FILE, c.text);
        expect_refused(build(dir), c.message);
        for (const char *name : TABLE_FILES)
            EXPECT_EQ(read_file(dir + "/" + name), std::string("old ") + name) << name;
        EXPECT_EQ(list_dir(dir).size(), 7u);
    }
}

const std::string REAL_89_99 = REAL_CALCULATOR_DATA "/output_2012.5_D_poles_89.99.txt";
const std::string REAL_90 = REAL_CALCULATOR_DATA "/output_2012.5_D_poles_90.txt";

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at + 1));
        at = end + 1;
    }
    return lines;
}

// Replaces the first occurrence of from in s.
std::string replaced(std::string s, const std::string &from, const std::string &to) {
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
}

void expect_refused_and_untouched(const std::string &dir, const std::string &message) {
    std::vector<std::string> before = list_dir(dir);
    expect_refused(build(dir), message);
    for (const char *name : TABLE_FILES)
        EXPECT_EQ(read_file(dir + "/" + name), std::string("old ") + name) << name;
    EXPECT_EQ(list_dir(dir), before);
}

TEST(RealCalculatorOutput, BuildsTheTableMakeTableWrites) {
    std::string dir = make_temp_dir();
    write_file(dir + "/" + OUTPUT_FILE, read_file(REAL_89_99));
    run_result r = build(dir);
    EXPECT_EQ(r.out, MENU + DONE + MENU + MENU);
    EXPECT_EQ(r.err, "");

    std::string made = make_temp_dir();
    run_result make = run_program(made, MAKE_TABLE_PROGRAM, "",
                                  "--model " + std::string(DATA_DIR) + "/WMM2010.COF --date 2012.5 --out .");
    ASSERT_EQ(make.status, 0) << make.err;
    for (const char *name : TABLE_FILES)
        EXPECT_EQ(read_file(dir + "/" + name), read_file(made + "/" + name)) << name;

    // An output stored from the older input lines ("M", the poles at +-90,
    // with declinations there) stands for the same nodes.
    std::vector<std::string> lines = lines_of(read_file(REAL_89_99));
    for (size_t i = 1; i < lines.size(); ++i) {
        lines[i] = replaced(lines[i], "2012.5 D ", "2012.5 M ");
        if (lines[i].find(" -89.99 ") != std::string::npos || lines[i].find(" 89.99 ") != std::string::npos)
            lines[i] = replaced(lines[i], "89.99 ", "90 ");
    }
    std::string old = make_temp_dir();
    write_file(old + "/" + OUTPUT_FILE, joined(lines));
    EXPECT_EQ(build(old).out, MENU + DONE + MENU + MENU);
    for (const char *name : TABLE_FILES)
        EXPECT_EQ(read_file(old + "/" + name), read_file(made + "/" + name)) << name;
}

TEST(RealCalculatorOutput, DamagedOrOtherPointsAreRefused) {
    const std::vector<std::string> real = lines_of(read_file(REAL_89_99));
    ASSERT_EQ(real.size(), 2702u);
    struct damage {
        const char *name;
        std::vector<std::string> lines;
        const char *message;
    };
    std::vector<damage> cases;
    auto with = [&](const char *name, const char *message, auto change) {
        std::vector<std::string> lines = real;
        change(lines);
        cases.push_back({name, lines, message});
    };
    with("two lines swapped",
         "line 3: the line answers latitude -89.99 longitude -170, but the grid point here "
         "is latitude -90 longitude -175",
         [](std::vector<std::string> &l) { std::swap(l[2], l[3]); });
    with("longitude-major order", "line 3: the line answers latitude -85 longitude -180",
         [&](std::vector<std::string> &l) {
             for (int k = 0; k < 2701; ++k)
                 l[1 + k] = real[1 + (k % 37) * 73 + k / 37];
         });
    with("another grid", "line 4: the line answers latitude -89.99 longitude -177.5",
         [](std::vector<std::string> &l) { l[3] = replaced(l[3], "-89.99 -170 ", "-89.99 -177.5 "); });
    with("mixed dates", "line 100: date 2013.5, where every line has the first point's 2012.5",
         [](std::vector<std::string> &l) { l[99] = replaced(l[99], "2012.5 ", "2013.5 "); });
    with("another altitude", "line 7: altitude M0, where every line has the first point's M100",
         [](std::vector<std::string> &l) { l[6] = replaced(l[6], " M100 ", " M0 "); });
    with("a long altitude", "line 7: the altitude \"M100000000000000000000000000000...\" is longer than 31",
         [](std::vector<std::string> &l) {
             l[6] = replaced(l[6], " M100 ", " M1" + std::string(40, '0') + " ");
         });
    with("geocentric", "line 2: coordinate letter \"C\": the grid points are geodetic (D)",
         [](std::vector<std::string> &l) { l[1] = replaced(l[1], " D ", " C "); });
    with("a hexadecimal date", "line 2: the date \"0x7dc\" is not a decimal year",
         [](std::vector<std::string> &l) { l[1] = replaced(l[1], "2012.5 ", "0x7dc "); });
    with("no declination at a magnetic pole",
         "line 1000: no declination (NaN) at latitude -25 longitude 65: a "
         "magnetic pole",
         [](std::vector<std::string> &l) { l[999] = l[999].substr(0, 22) + " NaN" + l[999].substr(31); });
    with("a line too many", "line 2703: a line beyond the 2701 grid points",
         [](std::vector<std::string> &l) { l.push_back(l.back()); });
    with("no space after the d", "line 5: no space after the \"d\"",
         [](std::vector<std::string> &l) { l[4] = replaced(l[4], "d ", "d"); });
    cases.push_back(
        {"the poles asked at 90", lines_of(read_file(REAL_90)),
         "line 2: no declination (NaN) at latitude -90: the calculator gives none at a geographic "
         "pole; make the input file again with 2"});

    for (const damage &c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = dir_with_old_table();
        write_file(dir + "/" + OUTPUT_FILE, joined(c.lines));
        expect_refused_and_untouched(dir, std::string(OUTPUT_FILE) + ": " + c.message);
    }
}

TEST(RealCalculatorOutput, ReadsAreBounded) {
    // A device and a FIFO with no writer are refused at once, not read.
    for (const char *kind : {"/dev/zero", "fifo"}) {
        SCOPED_TRACE(kind);
        std::string dir = dir_with_old_table();
        std::string path = dir + "/" + OUTPUT_FILE;
        if (std::string(kind) == "fifo")
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        else
            ASSERT_EQ(symlink(kind, path.c_str()), 0);
        expect_refused_and_untouched(dir, std::string(OUTPUT_FILE) + ": not a regular file");
    }
    // A file of NUL bytes without a line end, and a huge file, are refused
    // at the first line too long and at the first line too many.
    std::string dir = dir_with_old_table();
    write_file(dir + "/" + OUTPUT_FILE, std::string(1 << 20, '\0'));
    expect_refused_and_untouched(dir, std::string(OUTPUT_FILE) + ": line 1: longer than 1024 characters");
    dir = dir_with_old_table();
    write_file(dir + "/" + OUTPUT_FILE, read_file(REAL_89_99) + std::string(1 << 20, '\n'));
    expect_refused_and_untouched(dir, std::string(OUTPUT_FILE) + ": line 2711: more lines");
}

}  // namespace
