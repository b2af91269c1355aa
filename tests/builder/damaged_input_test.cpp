// "Build Lookup Table" through the real program on damaged input: a table
// file that cannot be replaced, NUL bytes inside calculator lines, and a
// calculator output cut off in its last line. A refused build prints no
// "Done!", names the trouble in one line and leaves every file as it was.
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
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

run_result build(const std::string &dir) {
    return run_program(dir, DECLINATION_PROGRAM, "3\n1\n");
}

void expect_refused(const run_result &r, const std::string &message) {
    EXPECT_EQ(r.status, 0);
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
        {"inside the last point", joined(lines).substr(0, joined(lines).size() - last.size()) +
                                      last.substr(0, last.find('d') + 2),
         "line 2702: no \"m\" after the \"d\""},
        {"after the header", lines[0].substr(0, lines[0].size() - 1),
         "line 2: the file ends after 1 lines"},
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

}  // namespace
