// What every program does alike: --help on standard output with status 0,
// --version with the one version of the build, and a usage error on
// standard error with status 2 and nothing on standard output.
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace test_support;

namespace {

struct program {
    const char *name, *path;
    const char *bad_args;  // a usage error
};

const program PROGRAMS[] = {
    {"declination", DECLINATION_PROGRAM, "--menu"},
    {"make_table", MAKE_TABLE_PROGRAM, "--model m.COF"},
    {"table_accuracy", TABLE_ACCURACY_PROGRAM, "--points"},
    {"table_lookup", TABLE_LOOKUP_PROGRAM, "--colour red"},
    {"field_calculator", FIELD_CALCULATOR_PROGRAM, "m.COF f"},
};

TEST(Conventions, HelpVersionAndUsageErrors) {
    std::string dir = make_temp_dir();
    for (const program &p : PROGRAMS) {
        SCOPED_TRACE(p.name);
        std::string usage = std::string("usage: ") + p.name;

        run_result help = run_program(dir, p.path, "", "--help");
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.find(usage), 0u) << help.out;
        EXPECT_NE(help.out.find("--version"), std::string::npos);
        EXPECT_GT(help.out.size(), 200u) << "more than the usage lines";
        EXPECT_EQ(help.err, "");

        run_result version = run_program(dir, p.path, "", "--version");
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, std::string(p.name) + " " + EXPECTED_VERSION + "\n");
        EXPECT_EQ(version.err, "");

        // A usage error: what is wrong, and where help is, in two lines.
        run_result bad = run_program(dir, p.path, "", p.bad_args);
        EXPECT_EQ(bad.status, 2);
        EXPECT_EQ(bad.out, "");
        std::string try_help = std::string("\nTry '") + p.name + " --help'.\n";
        EXPECT_EQ(bad.err.find(std::string(p.name) + ": "), 0u) << bad.err;
        EXPECT_EQ(bad.err.find('\n'), bad.err.size() - try_help.size()) << bad.err;
        EXPECT_EQ(bad.err.substr(bad.err.size() - try_help.size()), try_help) << bad.err;

        // A "-" and a letter is an option not known, not an operand.
        run_result short_option = run_program(dir, p.path, "", "-v");
        EXPECT_EQ(short_option.status, 2);
        EXPECT_EQ(short_option.err, std::string(p.name) + ": -v: unknown option" + try_help);

        // -h is --help; every option at most once.
        EXPECT_EQ(run_program(dir, p.path, "", "-h").out, help.out);

        // A standard output that cannot be written is told.
        run_result full = run_program_with_stdout(dir, p.path, "", "--help", "> /dev/full");
        EXPECT_EQ(full.status, 1);
        EXPECT_NE(full.err.find("standard output: cannot write: No space left on device"), std::string::npos)
            << full.err;
    }
    EXPECT_TRUE(list_dir(dir).empty());
}

// The menu tool without arguments is the dialogue, exactly; any argument
// but --help and --version is refused before the dialogue begins.
TEST(Conventions, MenuToolKeepsItsDialogue) {
    std::string dir = make_temp_dir();
    run_result menu = run_program(dir, DECLINATION_PROGRAM, "1");
    EXPECT_EQ(menu.status, 0);
    EXPECT_EQ(menu.out, MENU);
    EXPECT_EQ(menu.err, "");
    for (const char *args : {"1", "--menu", "1 --help"}) {
        run_result r = run_program(dir, DECLINATION_PROGRAM, "1", args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(r.err.find("declination: "), 0u) << args << ": " << r.err;
    }
}

// Options given twice, and values missing, are usage errors of their own.
TEST(Conventions, EachOptionAtMostOnce) {
    std::string dir = make_temp_dir();
    struct call {
        const char *path, *args, *message;
    } calls[] = {
        {MAKE_TABLE_PROGRAM, "--date 2012.5 --date 2013 --out o", "make_table: --date: given twice\n"},
        {MAKE_TABLE_PROGRAM, "--rates --rates --date 2012.5 --out o", "make_table: --rates: given twice\n"},
        {TABLE_ACCURACY_PROGRAM, "--points 5 --points 6", "table_accuracy: --points: given twice\n"},
        {TABLE_LOOKUP_PROGRAM, "--which --which", "table_lookup: --which: given twice\n"},
        {TABLE_LOOKUP_PROGRAM, "--header", "table_lookup: --header: FILE missing\n"},
    };
    for (const call &c : calls) {
        SCOPED_TRACE(c.args);
        run_result r = run_program(dir, c.path, "", c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.message);
    }
    EXPECT_TRUE(list_dir(dir).empty());
}

// The answers of every program are checked writes: a standard output that
// is full or closed is told, with status 1 (the menu, table_accuracy and
// field_calculator have tests of their own).
TEST(Conventions, AnswersThatCannotBeWrittenAreTold) {
    struct call {
        const char *name, *path, *args;
    } calls[] = {
        {"table_lookup", TABLE_LOOKUP_PROGRAM, "45 -122"},
        {"table_lookup", TABLE_LOOKUP_PROGRAM, "--which"},
        {"make_table", MAKE_TABLE_PROGRAM, "--date 2026.5 --c-header h.h"},
    };
    for (const call &c : calls) {
        for (const unwritable_stdout &u : UNWRITABLE_STDOUTS) {
            SCOPED_TRACE(std::string(c.args) + " " + u.redirection);
            run_result r = run_program_with_stdout(make_temp_dir(), c.path, "", c.args, u.redirection);
            EXPECT_EQ(r.status, 1);
            std::string told = std::string(c.name) + ": standard output: cannot write: " + u.error + "\n";
            EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
        }
    }
}

// Every option a program's help names is in docs/programs.md.
TEST(Conventions, HelpAndDocsNameTheSameOptions) {
    const std::string docs = read_file(DOCS_PROGRAMS);
    for (const program &p : PROGRAMS) {
        run_result help = run_program(make_temp_dir(), p.path, "", "--help");
        for (size_t at = help.out.find("--"); at != std::string::npos; at = help.out.find("--", at + 2)) {
            size_t end = help.out.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
            std::string option = help.out.substr(at, end - at);
            if (option.size() > 2) {
                EXPECT_NE(docs.find("`" + option), std::string::npos) << p.name << " " << option;
            }
        }
    }
}

}  // namespace
