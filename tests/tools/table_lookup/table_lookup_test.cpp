// table_lookup as scripts and people use it, and the road to a device: the
// header make_table writes compiles warning-clean as C99 and C++ on the
// host (and for the devices whose compilers are here), and a C program
// built on it answers exactly as table_lookup does from the six files.
#include "quantity_table.h"
#include "test_support.h"
#include "zone_word.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace test_support;

namespace {

const std::string MODEL_2025 = std::string(DATA_DIR) + "/WMM2025.COF";

// Takes the arguments before the input, the reverse of run_program, because most calls here pass
// no input; standard input is then empty and the points come from args.
run_result table_lookup(const std::string &dir, const std::string &args, const std::string &input = "") {
    return run_program(dir, TABLE_LOOKUP_PROGRAM, input, args);
}

// The command reaches sh as one single-quoted argument, so it must not hold a single quote itself.
// Double quotes and backslashes in it get through to sh, which is why the commands below quote
// with those.
run_result shell(const std::string &dir, const std::string &command) {
    return run_program(dir, "/bin/sh", "", "-c '" + command + "'");
}

// Points over the whole grid, its edges, poles and wrapped longitudes.
std::string points() {
    // These seven lines are fixed: the corners, the origin, two ordinary places, a point next to a
    // pole, and longitudes such as 200 and 540 that have to be wrapped. With the 500 computed
    // lines below they make the 507 that RatesAndZoneWordAnswerAsTheCore counts, so a change here
    // changes that number too.
    std::string text = "90 180\n-90 -180\n0 0\n45.5 -122.7\n-47.5 200\n89.99 -179.99\n-60 540\n";
    // The points are scattered but the same on every run. 7919 shares no factor with 1000, so the
    // 500 latitudes differ; dividing residues 0..999 by 999 reaches both poles, and 0..996 by 996
    // reaches both ends of the longitudes. For i = 1 the residues are 919 and 44, which gives
    // "75.586 -164.096". The largest product, 499 * 104729, is about 52 million and fits an int.
    for (int i = 0; i < 500; i++) {
        char line[64];
        std::snprintf(line, sizeof line, "%.3f %.3f\n", -90.0 + 180.0 * ((i * 7919) % 1000) / 999.0,
                      -180.0 + 360.0 * ((i * 104729) % 997) / 996.0);
        text += line;
    }
    return text;
}

TEST(TableLookup, PackedHeaderAnswersAsTheSixFiles) {
    std::string dir = make_temp_dir();
    // The header and the six files come from two runs with the same model and date, so any
    // difference in the answers must come from the form of the table or from the code that reads
    // it.
    run_result r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                               "--model " + MODEL_2025 + " --date 2026.97 --c-header today.h --packed");
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_program(dir, MAKE_TABLE_PROGRAM, "", "--model " + MODEL_2025 + " --date 2026.97 --out six");
    ASSERT_EQ(r.status, 0) << r.err;

    // header_caller.c includes table.h and knows the table only as TABLE_NAME. No --name was
    // given, so the table has the default name decl_table_today; ANSWER stays undefined and the
    // caller falls back to decl_lookup.
    write_file(dir + "/table.h", "#include \"today.h\"\n#define TABLE_NAME decl_table_today\n");
    // CALLER_DIR has to stay last: the commands append "/header_caller.c" directly to it. -I.
    // finds table.h and today.h because the compiler runs in dir, and -Werror turns a warning in
    // the generated header into a failed test.
    std::string flags =
        std::string("-Wall -Wextra -Wpedantic -Werror -I. -I") + INCLUDE_DIR + " " + CALLER_DIR;
    r = shell(dir, std::string(HOST_C_COMPILER) + " -std=c99 " + flags + "/header_caller.c " + CORE_LIBRARY +
                       " " + HOST_LINK_FLAGS + " -lstdc++ -lm -o caller_c");
    ASSERT_EQ(r.status, 0) << r.err;
    // -x c++ makes the compiler take the .c file as C++, and it holds for every file after it. -x
    // none ends that before the library, which would otherwise be compiled as C++ source.
    r = shell(dir, std::string(HOST_CXX_COMPILER) + " -std=c++11 -x c++ " + flags +
                       "/header_caller.c -x none " + CORE_LIBRARY + " " + HOST_LINK_FLAGS +
                       " -lm -o caller_cxx");
    ASSERT_EQ(r.status, 0) << r.err;

    std::string in = points();
    run_result expected = table_lookup(dir, "--table six", in);
    ASSERT_EQ(expected.status, 0) << expected.err;
    for (const char *caller : {"caller_c", "caller_cxx"}) {
        // The outputs are compared as whole texts, so echoed fields and all six decimals must
        // agree. A status of 3 would mean that decl_check refused the table before a point was
        // read.
        run_result got = run_program(dir, dir + "/" + caller, in);
        EXPECT_EQ(got.status, 0) << caller;
        EXPECT_EQ(got.out, expected.out) << caller;
    }
    run_result from_header = table_lookup(dir, "--header today.h", in);
    EXPECT_EQ(from_header.out, expected.out);
}

// Tables of 2025.0 with rates, and of H, for the zone word and the rates.
struct rate_and_zone_tables {
    std::string dir;
    run_result result;
};

// Makes the tables once, on the first call, and shares them between the tests that call it; those
// tests must leave the directory as it is. Each step runs only if the one before it succeeded, so
// result holds the first failure, or the last run when all went well. Callers have to check
// result.status before they use dir.
const rate_and_zone_tables &made_2025() {
    static rate_and_zone_tables made = [] {
        rate_and_zone_tables m{make_temp_dir(), {}};
        m.result = run_program(m.dir, MAKE_TABLE_PROGRAM, "",
                               "--model " + MODEL_2025 + " --date 2025.0 --rates --out t");
        if (m.result.status == 0)
            m.result = run_program(m.dir, MAKE_TABLE_PROGRAM, "",
                                   "--model " + MODEL_2025 + " --date 2025.0 --quantity horizontal --out h");
        // The table of H is made a second time as a header, so that --zone-table can be tried with
        // both forms of the same table.
        if (m.result.status == 0)
            m.result = run_program(m.dir, MAKE_TABLE_PROGRAM, "",
                                   "--model " + MODEL_2025 +
                                       " --date 2025.0 --quantity horizontal --c-header h.h --name h");
        return m;
    }();
    return made;
}

// Every answer line of the rates and the zone word is what the core gives
// for the same tables, read here.
TEST(TableLookup, RatesAndZoneWordAnswerAsTheCore) {
    const rate_and_zone_tables &m = made_2025();
    ASSERT_EQ(m.result.status, 0) << m.result.err;
    // Static storage keeps the three texts off the test's stack.
    static table_text text, rate_text, h_text;
    decl_table table, rates, h;
    char why[512];
    ASSERT_TRUE(read_table_and_rates((m.dir + "/t").c_str(), (m.dir + "/t/rates").c_str(), &text, &rate_text,
                                     why, sizeof why))
        << why;
    ASSERT_TRUE(
        read_quantity_table((m.dir + "/h").c_str(), DECL_QUANTITY_HORIZONTAL, &h_text, &h, why, sizeof why))
        << why;
    table = view_of(text);
    // The rates get the table's own date, 2025, and the model's years 2025 to 2030. The loop below
    // overwrites the date for each run.
    rates = rates_view_of(rate_text, 2025.0f, 2025.0f, 2030.0f);

    // Each run pairs a command line with the values the core needs to reach the same answers. They
    // must be kept in step by hand: --table-date 2025.5 belongs with table_date 2025.5f, and
    // --year with year.
    struct run {
        const char *args;
        float table_date, year;  // year 0: no rates
    } runs[] = {
        {"--table t --rates t/rates --year 2029.5 --zone-table h", 2025.0f, 2029.5f},
        {"--table t --rates t/rates --year 2027 --table-date 2025.5", 2025.5f, 2027.0f},
        {"--table t --zone-table h", 2025.0f, 0.0f},
        {"--table t --zone-table h.h", 2025.0f, 0.0f},  // the same table of H as a header
    };
    std::string in = points();
    for (const run &r : runs) {
        SCOPED_TRACE(r.args);
        run_result got = table_lookup(m.dir, r.args, in);
        ASSERT_EQ(got.status, 0) << got.err;
        // Set anew for each run, in the table and the rates alike, because both objects are shared
        // by the runs. Without it the 2025.5 of the second run would carry over into the third and
        // fourth.
        table.date = rates.date = r.table_date;
        // Decides whether a zone word is expected at the end of each line, by looking for the
        // option in the run's own arguments.
        bool zone = std::string(r.args).find("--zone-table") != std::string::npos;
        std::istringstream lines(in), answers(got.out);
        std::string lat, lon, answer_line;
        int wrong = 0, count = 0;
        // Coordinates are kept as text because table_lookup echoes them as they were given; the
        // floats are used for the lookup alone. The loop ends early if an answer line is missing,
        // and the count of 507 below then fails.
        while (lines >> lat >> lon && std::getline(answers, answer_line)) {
            float la = std::strtof(lat.c_str(), nullptr), lo = std::strtof(lon.c_str(), nullptr);
            float d =
                r.year != 0.0f ? decl_lookup_at(&table, &rates, la, lo, r.year) : decl_lookup(&table, la, lo);
            char expected[160];
            std::snprintf(expected, sizeof expected, "%s %s %.6f%s%s", lat.c_str(), lon.c_str(), d,
                          zone ? " " : "", zone ? zone_word(decl_zone(&h, la, lo)) : "");
            // Adds 1 for each line that differs in any character. Counting gives one failure for a
            // run instead of as many as 507.
            wrong += answer_line != expected;
            ++count;
        }
        EXPECT_EQ(count, 507);
        EXPECT_EQ(wrong, 0);
    }
    // A point argument takes the same road.
    run_result point = table_lookup(m.dir, "--table t --rates t/rates --year 2029.5 --zone-table h 85 130");
    // For a point given as arguments the output is the declination and the zone word without LAT
    // LON, so the text from the first space on is the zone word and the line end.
    EXPECT_EQ(point.out.substr(point.out.find(' ')), " UNRELIABLE\n") << point.out;
    EXPECT_NE(table_lookup(m.dir, "--help").out.find("--table-date Y"), std::string::npos);
}

TEST(TableLookup, RatesAndZoneRefusals) {
    const rate_and_zone_tables &m = made_2025();
    ASSERT_EQ(m.result.status, 0) << m.result.err;
    // Status 2 marks a command line that makes no sense in itself, status 1 a sound one whose data
    // cannot serve. So --year soon gives 2, while --year 2030 gives 1: the end of the model's
    // years is itself already outside. In both cases standard output stays empty.
    struct call {
        const char *args;
        int status;
        const char *err;
    } cases[] = {
        {"--rates t/rates --year 2027 0 0", 2, "--rates goes with --table"},
        {"--table t --rates t/rates 0 0", 2, "--rates goes with --table"},
        {"--table t --year 2027 0 0", 2, "--year goes with --rates"},
        {"--quantity total 0 0", 2, "--quantity goes with --table"},
        {"--table t --quantity speed 0 0", 2, "--quantity speed: one of"},
        {"--table h --quantity total --rates t/rates --year 2027 0 0", 2, "--quantity goes with --table"},
        // A year the model does not cover is a data error, as in table_accuracy.
        {"--table t --rates t/rates --year 2030 0 0", 1, "within WMM-2025's years"},
        {"--table t --rates t/rates --year 2024.9 0 0", 1, "within WMM-2025's years"},
        {"--table t --rates t/rates --year 2027 --table-date 2031 0 0", 1, "--table-date 2031"},
        {"--table t --rates t/rates --year soon 0 0", 2, "not a decimal year"},
        {"--table t --rates t/rates --year 2027 --model missing.COF 0 0", 1, "missing.COF"},
        {"--table t --rates missing --year 2027 0 0", 1, "missing"},
        {"--zone-table t 0 0", 1, "read as a table of horizontal"},
        {"--zone-table missing 0 0", 1, "missing"},
        {"--zone-table t/wmm_ss.txt 0 0", 1, "not a table header"},
        {"--zone-table h --zone-table h 0 0", 2, "--zone-table: given twice"},
    };
    for (const call &c : cases) {
        SCOPED_TRACE(c.args);
        run_result r = table_lookup(m.dir, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

// Root's table in a directory everyone may write: what another user plants
// there (a journal, a rates link to a directory only root may write) is
// refused by name, and no file of the table or beyond the link changes.
TEST(TableLookup, WhatAnotherUserPlantsIsRefused) {
    // Root is needed to take on another uid, and setpriv to do it. Without either there is no
    // second user to play, so the test is skipped.
    if (geteuid() != 0 || shell(make_temp_dir(), "command -v setpriv").status != 0)
        GTEST_SKIP() << "needs root and setpriv, to act as another user (nobody)";
    std::string dir = make_temp_dir();
    // Lets uid 65534 pass through dir to reach shared.
    chmod(dir.c_str(), 0755);
    run_result r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                               "--model " + MODEL_2025 + " --date 2025.0 --rates --out shared");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(
        run_program(dir, MAKE_TABLE_PROGRAM, "", "--model " + MODEL_2025 + " --date 2026.0 --out private")
            .status,
        0);
    // Anyone may create files here, but the sticky bit keeps a user from removing or renaming what
    // belongs to root. The other user can therefore add a journal but cannot replace the table's
    // files.
    chmod((dir + "/shared").c_str(), 01777);
    // Closed to uid 65534 but open to root, so a program run by root that followed a link to it
    // would get in.
    chmod((dir + "/private").c_str(), 0700);
    // A snapshot of the contents of all the tables before anything is planted. The same command at
    // the end has to give the same text.
    std::string before = shell(dir, "cat shared/*.txt shared/rates/*.txt private/*.txt").out;
    // The redirection stands inside the inner sh, so the journal is created by uid 65534 and
    // belongs to it. Outside, the file would be opened by root and the refusal for another user's
    // file would not be tried. The doubled escapes leave the \n for printf to expand.
    ASSERT_EQ(shell(dir, "setpriv --reuid=65534 --regid=65534 --clear-groups sh -c \""
                         "printf \\\"wmm_ss journal3\\nsealed \\n\\\" > shared/wmm_ss.commit\"")
                  .status,
              0);
    r = table_lookup(dir, "--table shared 45 -122");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("shared/wmm_ss.commit: refused as a journal (another user's (uid 65534)"), std::string::npos)
        << r.err;

    // The journal has to go first, or the next lookup could stop at it and never reach the planted
    // link.
    ASSERT_EQ(std::remove((dir + "/shared/wmm_ss.commit").c_str()), 0);
    // Root moves the real rates aside, since the sticky bit forbids that to uid 65534, which then
    // puts the link in their place. The target ../private is taken from the link's own directory,
    // shared, and so names private in dir.
    ASSERT_EQ(shell(dir, "mv shared/rates rates.kept && setpriv --reuid=65534 --regid=65534 "
                         "--clear-groups ln -s ../private shared/rates")
                  .status,
              0);
    r = table_lookup(dir, "--table shared --rates shared/rates --year 2027 45 -122");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("shared/rates: refused: not a directory"), std::string::npos) << r.err;
    // make_table stops at the link as well, although this run asks for no rates.
    r = run_program(dir, MAKE_TABLE_PROGRAM, "", "--model " + MODEL_2025 + " --date 2025.0 --out shared");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("shared/rates: refused: not a directory"), std::string::npos) << r.err;
    // rm takes away the link and not the directory it points to. The real rates go back so that
    // the snapshot command reads the same set of files as before.
    ASSERT_EQ(shell(dir, "rm shared/rates && mv rates.kept shared/rates").status, 0);
    EXPECT_EQ(shell(dir, "cat shared/*.txt shared/rates/*.txt private/*.txt").out, before);
}

// Every other kind of header: a quantity of its own, or a table with its
// rates. Each compiles warning-clean as C99 and C++, and a C program on it
// answers as table_lookup does on the six files of the same run (and as
// table_lookup does on the header).
TEST(TableLookup, EveryKindOfHeaderAnswersAsTheSixFiles) {
    // Each kind says the same question in three ways: as a C expression for the caller, as options
    // for the six files and as options for the header. The six files need --quantity or --rates
    // beside them, while the header already holds its quantity and its rates, so at most --year is
    // left. The years 2029.25 and 2027.5 are exact as floats, so the C literal and the option mean
    // the same number.
    struct kind {
        const char *make;    // make_table's arguments beside --out six --c-header h.h
        const char *answer;  // ANSWER for the caller
        const char *lookup;  // table_lookup's beside --table six
        const char *header_lookup;
    } kinds[] = {
        {"--date 2026.97 --quantity inclination", "decl_value(&here, a, b)", "--quantity inclination", ""},
        {"--date 2026.97 --quantity inclination --packed", "decl_value(&here, a, b)",
         "--quantity inclination", ""},
        {"--date 2026.97 --quantity horizontal", "decl_value(&here, a, b)", "--quantity horizontal", ""},
        {"--date 2026.97 --quantity total", "decl_value(&here, a, b)", "--quantity total", ""},
        {"--date 2025.0 --rates", "decl_lookup_at(&here, &here_rates, a, b, 2029.25f)",
         "--rates six/rates --year 2029.25", "--year 2029.25"},
        {"--date 2025.0 --rates --packed", "decl_lookup_at(&here, &here_rates, a, b, 2027.5f)",
         "--rates six/rates --year 2027.5", "--year 2027.5"},
    };
    std::string in = points();
    for (const kind &k : kinds) {
        SCOPED_TRACE(k.make);
        // A new directory for each kind, because every round uses the same names: six, h.h,
        // table.h and the two callers.
        std::string dir = make_temp_dir();
        // One run writes both the six files and the header. --name here gives the table the name
        // the answer expressions use, with here_rates for its rates.
        run_result r =
            run_program(dir, MAKE_TABLE_PROGRAM, "",
                        "--model " + MODEL_2025 + " " + k.make + " --out six --c-header h.h --name here");
        ASSERT_EQ(r.status, 0) << r.err;
        // For the first kind this ends in "#define ANSWER(a, b) decl_value(&here, a, b)", which
        // replaces the caller's default of decl_lookup.
        write_file(dir + "/table.h",
                   std::string("#include \"h.h\"\n#define TABLE_NAME here\n#define ANSWER(a, b) ") +
                       k.answer + "\n");
        std::string flags =
            std::string("-Wall -Wextra -Wpedantic -Werror -I. -I") + INCLUDE_DIR + " " + CALLER_DIR;
        r = shell(dir, std::string(HOST_C_COMPILER) + " -std=c99 " + flags + "/header_caller.c " +
                           CORE_LIBRARY + " " + HOST_LINK_FLAGS + " -lstdc++ -lm -o caller_c");
        ASSERT_EQ(r.status, 0) << r.err;
        r = shell(dir, std::string(HOST_CXX_COMPILER) + " -std=c++11 -x c++ " + flags +
                           "/header_caller.c -x none " + CORE_LIBRARY + " " + HOST_LINK_FLAGS +
                           " -lm -o caller_cxx");
        ASSERT_EQ(r.status, 0) << r.err;
        run_result expected = table_lookup(dir, std::string("--table six ") + k.lookup, in);
        ASSERT_EQ(expected.status, 0) << expected.err;
        for (const char *caller : {"caller_c", "caller_cxx"}) {
            run_result got = run_program(dir, dir + "/" + caller, in);
            EXPECT_EQ(got.status, 0) << caller;
            EXPECT_EQ(got.out, expected.out) << caller;
        }
        run_result from_header = table_lookup(dir, std::string("--header h.h ") + k.header_lookup, in);
        EXPECT_EQ(from_header.status, 0) << from_header.err;
        EXPECT_EQ(from_header.out, expected.out);
    }
}

TEST(TableLookup, HeaderKindsSayWhatTheyHold) {
    std::string dir = make_temp_dir();
    run_result r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                               "--model " + MODEL_2025 + " --date 2025.0 --rates --c-header r.h --packed");
    ASSERT_EQ(r.status, 0) << r.err;
    // Compared with position 0, so the line must begin with this text and not merely contain it.
    EXPECT_EQ(r.out.find("r.h: with rates, packed, "), 0u) << r.out;
    r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                    "--model " + MODEL_2025 + " --date 2026.97 --quantity total --c-header f.h --name f");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" nT\n"), std::string::npos) << r.out;
    std::string rates = read_file(dir + "/r.h"), total = read_file(dir + "/f.h");
    // The two initialisers differ at their end: the rate table carries its years, 2025 to 2030,
    // and the declination table carries 0 and 0 there.
    for (const char *part :
         {"WMM-2025 at 2025.0", "rates     decl_table_today_rates: ", "arcminutes a year",
          "valid 2025 to 2030",
          "DECL_FORM_PACKED, DECL_QUANTITY_DECLINATION_RATE, 1.0f, 2025.0f, 2025.0f, 2030.0f,",
          "DECL_FORM_PACKED, DECL_QUANTITY_DECLINATION, 1.0f, 2025.0f, 0.0f, 0.0f,"})
        EXPECT_NE(rates.find(part), std::string::npos) << part;
    for (const char *part : {"a total intensity table", "units of 10 nT", "max ", " nT\n",
                             "DECL_FORM_COMPRESSED, DECL_QUANTITY_TOTAL, 10.0f, 2026.97f,"})
        EXPECT_NE(total.find(part), std::string::npos) << part;
    EXPECT_EQ(table_lookup(dir, "--header f.h --which").out,
              "header f.h: f (compressed, total, date 2026.97)\n");
    // What does not go together is refused before anything is written.
    struct refusal {
        const char *args, *err;
        int status;
    } refusals[] = {
        {"--date 2026.97 --quantity horizontal --c-header x.h --packed", "--packed holds nodes within +-2047",
         2},
        {"--date 2026.97 --quantity total --rates --c-header x.h", "--rates takes declination tables only",
         2},
    };
    for (const refusal &c : refusals) {
        run_result bad = run_program(dir, MAKE_TABLE_PROGRAM, "", "--model " + MODEL_2025 + " " + c.args);
        EXPECT_EQ(bad.status, c.status) << c.args;
        EXPECT_NE(bad.err.find(c.err), std::string::npos) << bad.err;
    }
    // Neither refused run left an x.h behind. The names are expected in alphabetical order,
    // although r.h was written first.
    EXPECT_EQ(list_dir(dir), (std::vector<std::string>{"f.h", "r.h"}));
    // A header without rates cannot be carried to a year.
    run_result no_rates = table_lookup(dir, "--header f.h --year 2027 0 0");
    EXPECT_EQ(no_rates.status, 1);
    EXPECT_NE(no_rates.err.find("no rate table"), std::string::npos) << no_rates.err;
    EXPECT_EQ(table_lookup(dir, "--header r.h --year 2031 0 0").status, 1);
}

TEST(TableLookup, HeaderCompilesForTheDevices) {
    std::string dir = make_temp_dir();
    run_result r =
        run_program(dir, MAKE_TABLE_PROGRAM, "",
                    "--model " + MODEL_2025 + " --date 2026.97 --c-header packed.h --packed --name here");
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                    "--model " + MODEL_2025 + " --date 2026.97 --c-header compressed.h --name here");
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                    "--model " + MODEL_2025 +
                        " --date 2025.0 --rates --packed --c-header rates.h --name here");
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                    "--model " + MODEL_2025 +
                        " --date 2026.97 --quantity horizontal --c-header h.h --name here");
    ASSERT_EQ(r.status, 0) << r.err;
    // An empty answer leaves ANSWER to header_on_device.c, which then calls decl_lookup. The zone
    // is cast to float because declination_here returns its ANSWER as a float.
    struct header {
        const char *file, *answer;
    } const headers[] = {
        {"packed.h", ""},
        {"compressed.h", ""},
        {"rates.h", "#define ANSWER(a, b) decl_lookup_at(&here, &here_rates, a, b, 2028.0f)\n"},
        {"h.h", "#define ANSWER(a, b) (float)decl_zone(&here, a, b)\n"},
    };
    struct target {
        const char *name, *compiler, *flags;
    } targets[] = {
        {"the host", HOST_C_COMPILER, ""},
        {"the ATmega2560 (avr-gcc)", AVR_GCC, "-mmcu=atmega2560 -Os"},
        {"the Cortex-M4F (arm-none-eabi-gcc)", ARM_NONE_EABI_GCC,
         "-mcpu=cortex-m4 -mthumb -mfloat-abi=hard -mfpu=fpv4-sp-d16 -Os"},
    };
    std::string missing;
    for (const target &t : targets) {
        // An empty compiler name means there is none for this target. The name is noted and the
        // remaining targets are still compiled; two missing ones are joined as "A and B".
        if (std::string(t.compiler).empty()) {
            missing += missing.empty() ? t.name : std::string(" and ") + t.name;
            continue;
        }
        for (const header &h : headers)
            for (const char *language : {"-x c -std=c99", "-x c++ -std=c++11"}) {
                // Written again before each compilation, since the source file always includes the
                // same table.h.
                write_file(dir + "/table.h",
                           std::string("#include \"") + h.file + "\"\n#define TABLE_NAME here\n" + h.answer);
                // language[5] tells the two languages apart: in "-x c++ ..." it is the second
                // plus, in "-x c ..." the dash of -std. The null pointer warning is thus added for
                // C++ alone. -c stops before linking, so the core library is not needed and
                // nothing is run.
                std::string command = std::string(t.compiler) + " " + t.flags + " " + language +
                                      " -Wall -Wextra -Wpedantic -Werror" +
                                      (language[5] == '+' ? " -Wzero-as-null-pointer-constant" : "") +
                                      " -I. -I" + INCLUDE_DIR + " -c " + CALLER_DIR +
                                      "/header_on_device.c -o device.o";
                run_result c = shell(dir, command);
                EXPECT_EQ(c.status, 0) << command << "\n" << c.err;
            }
    }
    // Comes after the loop so that the compilers that are present have done their work. GoogleTest
    // still reports the test as failed if one of those compilations failed.
    if (!missing.empty())
        GTEST_SKIP() << "not compiled for " << missing << ": no compiler for it here";
}

TEST(TableLookup, Dialogue) {
    std::string dir = make_temp_dir();
    struct call {
        const char *args;
        const char *input;
        int status;
        const char *out;  // exactly, or null when only its start matters
        const char *err;  // a part of standard error ("" for none at all)
    } cases[] = {
        {"--builtin 0 0", "", 0, "-5.000000\n", ""},
        {"--builtin 45.5 -122.7", "", 0, "15.693999\n", ""},
        {"--builtin -47.5 200", "", 0, nullptr, ""},
        {"--builtin", "0 0\n45.5 -122.7\r\n", 0, "0 0 -5.000000\n45.5 -122.7 15.693999\n", ""},
        {"--builtin", "0 0\nnorth 5\n95 0\n\n1 2 3\n45.5 -122.7\n", 1,
         "0 0 -5.000000\n45.5 -122.7 15.693999\n", "line 2: expected \"LAT LON\""},
        {"--builtin", "95 0\n", 1, "", "line 1: latitude outside -90..90"},
        {"--builtin", "0 nan\n", 1, "", "line 1: expected"},
        {"--builtin", "0 1e39\n0 0\n", 1, "0 0 -5.000000\n", "line 1: expected"},  // infinite as a float
        {"45 1e300", "", 2, "", "expected LAT LON"},
        {"--builtin --which", "", 0, "built-in table (WMM2010 at 2012.5, compressed)\n", ""},
        {"--help", "", 0, nullptr, ""},
        {"--version", "", 0, nullptr, ""},
        {"95 0", "", 2, "", "latitude outside -90..90"},
        {"north 0", "", 2, "", "expected LAT LON"},
        {"1", "", 2, "", "1: a point is LAT LON"},
        {"1 2 3", "", 2, "", "3: one argument too many"},
        {"--which 1 2", "", 2, "", "--which looks nothing up"},
        {"--colour red", "", 2, "", "--colour: no such option"},
        {"--table", "", 2, "", "--table: DIR missing"},
        {"--table a --header b 0 0", "", 2, "", "one table at a time"},
        {"--builtin --table a 0 0", "", 2, "", "one table at a time"},
        {"--builtin --model m.COF 0 0", "", 2, "", "--model goes with --rates, or without a table"},
        {"--table missing 0 0", "", 1, "", "missing"},
        {"--header missing.h 0 0", "", 1, "", "missing.h"},
    };
    for (const call &c : cases) {
        SCOPED_TRACE(c.args);
        SCOPED_TRACE(c.input);
        run_result r = table_lookup(dir, c.args, c.input);
        EXPECT_EQ(r.status, c.status);
        if (c.out != nullptr)
            EXPECT_EQ(r.out, c.out);
        else
            EXPECT_FALSE(r.out.empty());
        // An empty err is a demand for silence, not a case left unchecked: find("") would succeed
        // on any text, so it needs its own comparison.
        if (*c.err == '\0')
            EXPECT_EQ(r.err, "");
        else
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // One message for each bad line.
    run_result r = table_lookup(dir, "--builtin", "x\n95 0\n\n1 2 3\n");
    // Counts line ends in standard error. All four input lines are bad, the empty one included, so
    // four messages are due.
    int messages = 0;
    for (char ch : r.err)
        messages += ch == '\n';
    EXPECT_EQ(messages, 4) << r.err;
    EXPECT_NE(table_lookup(dir, "--help").out.find("--header FILE"), std::string::npos);
}

// Without a table, the answers are those of the table make_table makes for
// today from the newest model; today is what DECLINATION_TODAY says, so
// that the test holds on any day.
TEST(TableLookup, WithoutATableTodaysTableAsMakeTableMakesIt) {
    std::string dir = make_temp_dir();
    // Set in the test's own environment, from which the programs it starts inherit it.
    setenv("DECLINATION_TODAY", "2026.97", 1);
    run_result made = run_program(dir, MAKE_TABLE_PROGRAM, "", "--model " + MODEL_2025 + " --date 2026.97 --out t");
    ASSERT_EQ(made.status, 0) << made.err;
    run_result today = table_lookup(dir, "", points());
    EXPECT_EQ(today.status, 0) << today.err;
    EXPECT_EQ(today.err, "") << "no warning about the pole's node, nor any other";
    EXPECT_EQ(today.out, table_lookup(dir, "--table t", points()).out);
    EXPECT_EQ(table_lookup(dir, "45.5 -122.7").out, "14.639999\n");
    EXPECT_EQ(table_lookup(dir, "--which").out, "table for today, 2026.97, from WMM-2025: made at start as "
                                                "make_table --date 2026.97 makes it (compressed)\n");

    // Past the model's years there are two steps: 2030.5 still gives an answer with a warning and
    // status 0, while 2031.5 is refused by the field calculator with status 1.
    struct day {
        const char *today;
        int status;
        const char *err;  // a part of standard error
    } const days[] = {
        {"2030.5", 0, "table_lookup: warning: today, 2030.5, lies past WMM-2025's years (2025.0 to 2030.0)\n"},
        {"2031.5", 1, "today's table: 2031.5: the field calculator refuses it for WMM-2025"},
        {"soon", 1, "table_lookup: DECLINATION_TODAY=soon: not a decimal year\n"},
    };
    for (const day &d : days) {
        SCOPED_TRACE(d.today);
        setenv("DECLINATION_TODAY", d.today, 1);
        run_result r = table_lookup(dir, "0 0");
        EXPECT_EQ(r.status, d.status);
        EXPECT_NE(r.err.find(d.err), std::string::npos) << r.err;
        // The built-in table answers whatever the day.
        EXPECT_EQ(table_lookup(dir, "--builtin 0 0").out, "-5.000000\n");
    }
    // The variable would otherwise stay set for the tests that run later in this process.
    unsetenv("DECLINATION_TODAY");
}

// At a terminal without a point, one line says what is awaited.
TEST(TableLookup, AtATerminalWithoutAPointOneHint) {
    std::string dir = make_temp_dir();
    if (shell(dir, "command -v script").status != 0)
        GTEST_SKIP() << "script (util-linux) is not installed: no terminal to run in";
    // script runs the program on a pseudo-terminal: -e passes on its exit status and /dev/null
    // takes the typescript. The \004 is Ctrl-D, which the terminal turns into the end of input
    // after the one point.
    run_result r = shell(dir, "printf \"45 1\\n\\004\" | script -qec \"" + std::string(TABLE_LOOKUP_PROGRAM) +
                                  " --builtin\" /dev/null");
    EXPECT_EQ(r.status, 0) << r.err;
    // The hint is looked for in r.out because the terminal carries standard output and standard
    // error together.
    size_t hint = r.out.find("table_lookup: no point given: reading \"LAT LON\" lines from standard input");
    EXPECT_NE(hint, std::string::npos) << r.out;
    // "table_lookup: " is 14 characters long, so 20 characters on the search begins inside the
    // first "no point given" and can find only a second one.
    EXPECT_EQ(r.out.find("no point given", hint + 20), std::string::npos) << "once" << r.out;
    EXPECT_NE(r.out.find("45 1 -0.600000"), std::string::npos) << r.out;
}

// A NUL byte is refused naming its line, and the next line is read; a line
// too long likewise.
TEST(TableLookup, DamagedLinesAreNamedAndTheNextIsRead) {
    std::string dir = make_temp_dir();
    run_result r =
        table_lookup(dir, "--builtin", std::string("45 1\0 -5\n0 0\n", 13) + std::string(300, '1') + "\n45.5 -122.7");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "0 0 -5.000000\n45.5 -122.7 15.693999\n");
    EXPECT_EQ(r.err, "table_lookup: line 1: holds a NUL byte\n"
                     "table_lookup: line 3: longer than 200 characters\n");
}

// --header takes only a regular file of a header's size, and never waits.
TEST(TableLookup, HeaderIsARegularFileOfBoundedSize) {
    std::string dir = make_temp_dir();
    ASSERT_EQ(mkfifo((dir + "/fifo.h").c_str(), 0600), 0);
    // 300 KiB of spaces: a regular file, so that its size alone is the reason for the refusal.
    write_file(dir + "/huge.h", std::string(300 * 1024, ' '));
    struct refused {
        const char *path, *message;
    } cases[] = {
        {"fifo.h", "fifo.h: not a regular file"},
        {"/dev/zero", "/dev/zero: not a regular file"},
        {".", ".: not a regular file"},
        {"huge.h", "huge.h: larger than any table header"},
    };
    for (const refused &c : cases) {
        SCOPED_TRACE(c.path);
        // Opening a FIFO that has no writer blocks, and /dev/zero never ends. timeout stops a
        // program that hangs after 10 seconds with status 124, which fails the check for 1 instead
        // of holding up the tests.
        run_result r = run_program(
            dir, "timeout", "", std::string("10 '") + TABLE_LOOKUP_PROGRAM + "' --header " + c.path + " 0 0");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
