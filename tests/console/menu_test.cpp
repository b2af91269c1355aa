// Transcripts of the real program: given standard input, the exact bytes of
// standard output and the exit status.
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace test_support;

namespace {

const std::string LATITUDE = "\n\nlatitude (decimal): ";
const std::string LONGITUDE = "longitude (decimal): ";

run_result run_tool(const std::string &dir, const std::string &input) {
    return run_program(dir, DECLINATION_PROGRAM, input);
}

struct transcript_case {
    const char *name;
    std::string input;
    std::string output;
    bool writes_input_file;
};

TEST(Menu, Transcripts) {
    const transcript_case cases[] = {
        {"build then exit", "2\n1\n", MENU + DONE + MENU + MENU, true},
        {"each character is a choice", "22\n1\n", MENU + DONE + MENU + DONE + MENU + MENU, true},
        {"unknown choices do nothing", "x 9\n1\n", repeat(MENU, 5), false},
        {"empty input ends at once", "", MENU, false},
        {"input ends after a build", "2", MENU + DONE + MENU, true},
        {"exit ignores what follows", "12\n", MENU, false},
    };
    for (const transcript_case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = make_temp_dir();
        run_result r = run_tool(dir, c.input);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.output);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(file_exists(dir + "/geomag70_input.txt"), c.writes_input_file);
    }
}

TEST(Menu, BuildInputFileWritesAllPoints) {
    std::string dir = make_temp_dir();
    run_result r = run_tool(dir, "2\n1\n");
    ASSERT_EQ(r.status, 0);
    std::string text = read_file(dir + "/geomag70_input.txt");
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    EXPECT_EQ(lines, 2701);
}

TEST(Menu, FailedBuildIsNotReportedAsDone) {
    std::string dir = make_temp_dir();
    ASSERT_EQ(mkdir((dir + "/geomag70_input.txt").c_str(), 0755), 0);
    run_result r = run_tool(dir, "2\n1\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, MENU + MENU + MENU);
    EXPECT_NE(r.err.find("geomag70_input.txt"), std::string::npos);
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_EQ(list_dir(dir), std::vector<std::string>{"geomag70_input.txt"});
}

TEST(Menu, LookupTranscript) {
    std::string dir = make_temp_dir();
    run_result r = run_tool(dir, "2\n4\n10.5\n-20.25\n1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, MENU + DONE + MENU + MENU + LATITUDE + LONGITUDE +
                         "declination (approx.): -10.000000\n\n\n\n" + MENU + MENU);
    EXPECT_EQ(r.err, "");
}

TEST(Menu, LookupNumbersSkipWhiteSpace) {
    // The latitude on the choice's line, the longitude after blank lines.
    run_result r = run_tool(make_temp_dir(), "4 45.5\n\n  -122.7\n1\n");
    EXPECT_EQ(r.out, MENU + LATITUDE + LONGITUDE + "declination (approx.): 15.693999\n\n\n\n" + MENU + MENU);
}

TEST(Menu, LatitudeBeyondThePolesIsRefused) {
    // The longitude is still read, so that none of it runs as a choice.
    for (const char *input : {"4\n95\n1\n", "4\n-90.5 3\n1\n", "4 90.001\n1\n"}) {
        SCOPED_TRACE(input);
        run_result r = run_tool(make_temp_dir(), input);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, MENU + LATITUDE + LONGITUDE + MENU + MENU);
        EXPECT_NE(r.err.find("latitude"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("outside -90..90"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    // The poles themselves are points.
    run_result pole = run_tool(make_temp_dir(), "4\n-90\n-25\n1\n");
    EXPECT_EQ(pole.out,
              MENU + LATITUDE + LONGITUDE + "declination (approx.): -4.000000\n\n\n\n" + MENU + MENU);
}

TEST(Menu, LongitudesWrap) {
    std::string dir = make_temp_dir();
    struct {
        const char *input, *same_as;
    } cases[] = {
        {"4\n45.5\n237.5\n1\n", "4\n45.5\n-122.5\n1\n"},
        {"4\n-57.5\n-357.5\n1\n", "4\n-57.5\n2.5\n1\n"},
        {"4\n10\n900\n1\n", "4\n10\n-180\n1\n"},
    };
    for (const auto &c : cases) {
        run_result r = run_tool(dir, c.input);
        EXPECT_EQ(r.out, run_tool(dir, c.same_as).out) << c.input;
        EXPECT_EQ(r.err, "") << c.input;
    }
}

// A refused number looks nothing up, and none of the two numbers' text runs
// as a menu choice: "45.5x\n-32.5" must not run "3" from the longitude.
TEST(Menu, UnreadableNumbersRunNoLookupAndStartNothing) {
    for (const char *input :
         {"4\nabc3\n1\n", "4\nnan 2\n1\n", "4\n10\n-nan\n1\n", "4\n10\nx2 3\n1\n", "4\n-\n1\n",
          "4\n45.5x\n-32.5\n1\n", "4\n45.5\n-32.5x3\n1\n", "4\n4,5 -32.5\n1\n"}) {
        SCOPED_TRACE(input);
        std::string dir = make_temp_dir();
        run_result r = run_tool(dir, input);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, MENU + LATITUDE + LONGITUDE + MENU + MENU);
        EXPECT_NE(r.err.find("not a number"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_TRUE(list_dir(dir).empty());  // "2" or "3" never ran
    }
}

// A number is read from a word of at most 200 characters: a longer one (a
// latitude of a million digits) is refused and read to its end, never kept.
TEST(Menu, ANumberTooLongIsRefused) {
    std::string digits(1000000, '7');
    for (const std::string &input : {"4\n" + digits + "\n10\n1\n", "4\n10 " + digits + "\n1\n"}) {
        std::string dir = make_temp_dir();
        run_result r = run_tool(dir, input);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, MENU + LATITUDE + LONGITUDE + MENU + MENU);
        EXPECT_NE(r.err.find("is longer than 200 characters; nothing looked up\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    std::string dir = make_temp_dir();
    std::string longest = "10." + std::string(197, '0');
    run_result r = run_tool(dir, "4\n" + longest + " 20\n1\n");
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("declination (approx.): "), std::string::npos);
}

// Text after the longitude is dropped up to the line end, which stays the
// choice it always was; blanks there show the menu as they always did.
TEST(Menu, TextAfterTheLongitudeRunsNoChoice) {
    const std::string answer = MENU + LATITUDE + LONGITUDE + "declination (approx.): 15.693999\n\n\n\n";
    struct rest_case {
        const char *input;
        std::string output;
        bool told;
    } cases[] = {
        {"4\n45.5 -122.7 3\n1\n", answer + MENU + MENU, true},
        {"4\n45.5 -122.7 2012.5\n1\n", answer + MENU + MENU, true},
        {"4\n45.5\n-122.7 x 23\n1\n", answer + MENU + MENU, true},
        {"4\n45.5 -122.7  \r\n1\n", answer + repeat(MENU, 5), false},
        {"4 45.5 -122.7 ", answer + repeat(MENU, 2), false},
    };
    for (const rest_case &c : cases) {
        SCOPED_TRACE(c.input);
        std::string dir = make_temp_dir();
        run_result r = run_tool(dir, c.input);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.output);
        EXPECT_EQ(r.err, c.told ? "declination: the text after the longitude is ignored\n" : "");
        EXPECT_TRUE(list_dir(dir).empty());  // "2" or "3" never ran
    }
}

TEST(Menu, EndOfInputAtAPromptEndsTheTool) {
    std::string dir = make_temp_dir();
    run_result r = run_tool(dir, "4\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, MENU + LATITUDE);
    r = run_tool(dir, "4\n10.5 ");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, MENU + LATITUDE + LONGITUDE);
    EXPECT_EQ(r.err, "");
}

// A dialogue that cannot be written ends in one line on standard error and
// status 1; the actions still run, and none of the dialogue lands in a file.
TEST(Menu, DialogueThatCannotBeWrittenIsTold) {
    for (const unwritable_stdout &c : UNWRITABLE_STDOUTS) {
        SCOPED_TRACE(c.redirection);
        std::string dir = make_temp_dir();
        run_result r =
            run_program_with_stdout(dir, DECLINATION_PROGRAM, "4\n10.5\n-20.25\n2\n1\n", "", c.redirection);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string("declination: standard output: cannot write: ") + c.error + "\n");
        std::string input = read_file(dir + "/geomag70_input.txt");
        EXPECT_EQ(input.substr(0, 26), "2012.5 D M100 -89.99 -180\n");
        EXPECT_EQ(std::count(input.begin(), input.end(), '\n'), 2701);
        EXPECT_EQ(input.find("Exit"), std::string::npos);
    }
}

// A temporary input file of a run that was killed goes at the next start.
TEST(Menu, StartRemovesWhatAKilledRunLeft) {
    std::string dir = make_temp_dir();
    pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    std::string stale = "geomag70_input.txt.tmp." + std::to_string(pid) + ".a1b2c3";
    write_file(dir + "/" + stale, "half");
    write_file(dir + "/wmm_ss.commit", "");  // a lock left by a killed run
    run_result r = run_tool(dir, "1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(list_dir(dir).empty());
}

}  // namespace
