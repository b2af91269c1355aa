// The generated header read back: every node of today's packed table is
// the grid of the six files of the same date, and a header changed in any
// way make_table would not write is refused with its line.
#include "design_choice.h"
#include "field_model.h"
#include "header_body.h"
#include "device_cost.h"
#include "header_table.h"
#include "lookup.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace test_support;

namespace {

// The path is spliced into the --model argument of each make_table run here, and one test also
// loads it directly as the field model to compare answers with.
const std::string MODEL_2025 = std::string(DATA_DIR) + "/WMM2025.COF";

// What today() hands to the tests that share its runs. The directory holds the six files and both
// headers; tests add their own altered copies beside them under other file names, so packed.h and
// compressed.h stay as make_table wrote them.
struct made_table {
    std::string dir;
    run_result result;          // the compressed header's run, or the first that failed
    std::string packed_report;  // what make_table said of the packed one
};

// make_table for today, both forms of header beside the six files.
const made_table &today() {
    // A function-local static: the lambda runs at the first call and later calls get the same
    // object, so make_table is run at most twice for all tests that use it. A failure is kept in
    // result instead of asserted here, because gtest's fatal assertions work only in functions
    // returning void; a test that needs the files asserts result.status itself.
    static made_table made = [] {
        made_table m{make_temp_dir(), {}, ""};
        // One run writes both the six files and the packed header, so the grid and the table
        // compared later come from the same model and date. No --name is given, and the tests
        // below rely on the name that results, decl_table_today.
        m.result =
            run_program(m.dir, MAKE_TABLE_PROGRAM, "",
                        "--model " + MODEL_2025 + " --date 2026.97 --out six --c-header packed.h --packed");
        // Copied now, since the second run replaces m.result and with it the output of this one.
        m.packed_report = m.result.out;
        // Skipped after a failure, so that result still carries the first run's status and error
        // text for the test that asserts on it.
        if (m.result.status == 0)
            m.result = run_program(m.dir, MAKE_TABLE_PROGRAM, "",
                                   "--model " + MODEL_2025 +
                                       " --date 2026.97 --c-header compressed.h --name compressed_today");
        return m;
    }();
    return made;
}

// Reads the six files into a grid and each header into a table, then compares them node by node.
// Nodes must be equal, not merely near: both sides hold the same rounded values, so a single
// difference is an error in writing or reading.
TEST(TableHeader, EveryNodeIsTheGridOfTheSixFiles) {
    const made_table &m = today();
    ASSERT_EQ(m.result.status, 0) << m.result.err;
    static node_grid grid;
    char why[512];
    ASSERT_TRUE(read_full_grid_text((m.dir + "/six").c_str(), &grid, why, sizeof why)) << why;
    for (const char *name : {"packed.h", "compressed.h"}) {
        // One static object serves both headers in turn, so all checks on a table come before the
        // next pass reads over it.
        static header_table table;
        ASSERT_TRUE(read_header_table((m.dir + "/" + name).c_str(), &table, why, sizeof why)) << why;
        // The first letter of the file name tells the two apart: 'p' for packed.h, otherwise the
        // compressed one. A renamed file would need this test and the size check below changed
        // with it.
        EXPECT_EQ(table.view.form, name[0] == 'p' ? DECL_FORM_PACKED : DECL_FORM_COMPRESSED);
        EXPECT_EQ(table.view.date, 2026.97f);
        // Mismatches are counted and reported once per header, since a table read wrongly could
        // otherwise print a failure for thousands of nodes.
        int wrong = 0;
        for (int16_t r = 0; r < GRID_ROWS; r++)
            for (int16_t c = 0; c < GRID_COLS; c++)
                wrong += grid_node_declination(table.view, r, c) != grid.value[r][c];
        EXPECT_EQ(wrong, 0) << name;
        if (name[0] == 'p') {
            // The bound is for the packed arrays alone; the struct is counted separately, by
            // struct_bytes, where a whole flash size is wanted.
            EXPECT_LE(table_bytes(table.view), 2200);
        }
    }
}

// Checks the text of the header's comment, then that the sizes given there agree with each other
// and with make_table's own report.
TEST(TableHeader, SaysWhatItHolds) {
    const made_table &m = today();
    ASSERT_EQ(m.result.status, 0) << m.result.err;
    std::string text = read_file(m.dir + "/packed.h");
    // Figures are matched only as far as "0.", which holds the median and p95 below one degree yet
    // leaves the digits free to change with the table.
    for (const char *part :
         {"WMM-2025 at 2026.97", "form      packed, ", " bytes\n", "|latitude| <= 60: median 0.", "p95 0.",
          "max ", "static const struct decl_table decl_table_today DECL_FLASH = {",
          "#ifndef DECL_HEADER_decl_table_today_H"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // make_table's report gives the same size as the comment.
    size_t at = text.find("form      packed, ") + 18;
    // The 18 is the length of "form      packed, ", so at stands on the first digit and the text
    // up to the next space is the number of bytes.
    std::string bytes = text.substr(at, text.find(' ', at) - at);
    at = text.find("flash     every array and struct here: ") + std::strlen("flash     every array and struct here: ");
    std::string flash = text.substr(at, text.find(' ', at) - at);
    // The form line counts the arrays only and the flash line counts the struct too, so the two
    // differ by exactly the struct's size on the ATmega2560.
    EXPECT_EQ(std::stoi(flash), std::stoi(bytes) + struct_bytes(TARGET_ATMEGA2560));
    // A find that returns 0 means the report begins with this text. The numbers are those cut from
    // the header, so the two can't drift apart.
    EXPECT_EQ(m.packed_report.find("packed.h: packed, " + bytes + " bytes, " + flash +
                                   " in flash; |latitude| <= 60: median 0."),
              0u)
        << m.packed_report;
}

// A header of the builds before the guard took its prefix (NAME_H in
// capitals) still reads back as its table; a guard of neither kind does not.
TEST(TableHeader, AGuardOfEarlierBuildsStillReads) {
    const made_table &m = today();
    ASSERT_EQ(m.result.status, 0) << m.result.err;
    std::string text = read_file(m.dir + "/packed.h");
    const std::string now = "DECL_HEADER_decl_table_today_H";
    // The first guard is the table's name wholly in capitals with _H added. The second differs
    // from it only in the case of one word, which shows that the match is by exact spelling.
    const struct {
        const char *guard;
        bool read;
    } cases[] = {{"DECL_TABLE_TODAY_H", true}, {"DECL_TABLE_today_H", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.guard);
        std::string old = text;
        // Replaces each occurrence, as a guard is named in more than one directive. The search
        // starts again from the front each time and still ends, because neither replacement
        // contains the text searched for.
        for (size_t at; (at = old.find(now)) != std::string::npos;)
            old.replace(at, now.size(), c.guard);
        write_file(m.dir + "/old.h", old);
        static header_table read, again;
        char why[512];
        EXPECT_EQ(read_header_table((m.dir + "/old.h").c_str(), &read, why, sizeof why), c.read) << why;
        ASSERT_TRUE(read_header_table((m.dir + "/packed.h").c_str(), &again, why, sizeof why)) << why;
        // Only an accepted header has a table to compare; for the refused one the false result is
        // the whole check.
        if (c.read) {
            EXPECT_EQ(decl_lookup(&read.view, 45.0f, -122.0f), decl_lookup(&again.view, 45.0f, -122.0f));
        }
    }
}

// A design away from the defaults in step, node size and fitting, with rates added, must describe
// itself in the comment and the struct and come back with the same grid.
TEST(TableHeader, AnotherDesignSaysItselfAndReadsBack) {
    std::string dir = make_temp_dir();
    run_result r =
        run_program(dir, MAKE_TABLE_PROGRAM, "",
                    "--model " + MODEL_2025 +
                        " --date 2026.97 --c-header six.h --grid-step 6 --node-step 0.25 --fit --rates");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("six.h: 6-degree grid, fitted 0.25-degree nodes, with rates, packed, "), 0u)
        << r.out;
    std::string text = read_file(dir + "/six.h");
    // 180 / 6 + 1 gives the 31 rows and 360 / 6 + 1 the 61 columns, both ends included. The two
    // struct endings differ in their second number: 4 is the table's node divisions, quarter
    // degrees, and 0 is in the struct of the rates.
    for (const char *part :
         {"every 6 degrees, latitude -90..90 (31 rows)", "(61 columns), quarter degrees east positive",
          "nodes     fitted by least squares", ",\n    {6, 4, -90, -180},\n    &decl_packed_grid_code\n};",
          ",\n    {6, 0, -90, -180},\n    &decl_packed_grid_code\n};"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    static header_table table;
    char why[512];
    ASSERT_TRUE(read_header_table((dir + "/six.h").c_str(), &table, why, sizeof why)) << why;
    // Asserted, since the lookup at a later date below uses table.rates.
    ASSERT_TRUE(table.has_rates);
    EXPECT_EQ(table.view.grid.step, 6);
    EXPECT_EQ(table.view.grid.node_divisions, 4);
    // Near Washington it answers as the 5-degree table of the model's values.
    static header_table five;
    ASSERT_TRUE(read_header_table((today().dir + "/packed.h").c_str(), &five, why, sizeof why)) << why;
    // Near, not equal: these are fitted nodes on a 6-degree grid and the other table holds the
    // model's own values every 5 degrees, so the two interpolate differently between nodes.
    EXPECT_NEAR(decl_lookup(&table.view, 38.9f, -77.0f), decl_lookup(&five.view, 38.9f, -77.0f), 0.5f);
    // 2029.0 is about 2.03 years after the table's date, so a tolerance of 0.2 allows a change of
    // roughly 0.1 degree a year. Rates read back in the wrong scale would move the answer much
    // further.
    EXPECT_NEAR(decl_lookup_at(&table.view, &table.rates, 38.9f, -77.0f, 2029.0f),
                decl_lookup(&table.view, 38.9f, -77.0f), 0.2f);
}

// The table and its rates may be of different forms in one header: second differences for the
// declination, packed for the rates. The reader has to take each struct's form from that struct.
TEST(TableHeader, SecondDifferencesReadBackWithTheirRatesPacked) {
    std::string dir = make_temp_dir();
    run_result r =
        run_program(dir, MAKE_TABLE_PROGRAM, "",
                    "--model " + MODEL_2025 +
                        " --date 2026.97 --c-header d.h --node-step 0.25 --fit --differences --rates");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("d.h: 5-degree grid, fitted 0.25-degree nodes, with rates, second differences, "),
              0u)
        << r.out;
    std::string text = read_file(dir + "/d.h");
    EXPECT_NE(text.find("form      second differences, "), std::string::npos);
    static header_table table;
    char why[512];
    ASSERT_TRUE(read_header_table((dir + "/d.h").c_str(), &table, why, sizeof why)) << why;
    EXPECT_EQ(table.view.form, DECL_FORM_DIFFERENCES);
    EXPECT_EQ(table.rates.form, DECL_FORM_PACKED);
    // The limit is on the table with its struct, rates not counted: arrays and struct together
    // stay within 2048 bytes.
    EXPECT_LE(table_bytes(table.view) + struct_bytes(TARGET_ATMEGA2560), 2048);
    static header_table five;
    ASSERT_TRUE(read_header_table((today().dir + "/packed.h").c_str(), &five, why, sizeof why)) << why;
    EXPECT_NEAR(decl_lookup(&table.view, 38.9f, -77.0f), decl_lookup(&five.view, 38.9f, -77.0f), 0.5f);
}

// The same fitted nodes in whole rows: no section index and the first
// meridian held once, read back from the header to the same answers.
TEST(TableHeader, WholeRowsReadBackAndAnswerAsTheirSections) {
    std::string dir = make_temp_dir();
    // Both runs share these options, the name included, and differ only in --whole-rows and the
    // output file. A difference in the answers can then come only from how the rows are stored.
    const std::string design = " --date 2026.97 --grid-step 6 --node-step 0.5 --fit --differences --name t";
    run_result sectioned =
        run_program(dir, MAKE_TABLE_PROGRAM, "", "--model " + MODEL_2025 + design + " --c-header s.h");
    ASSERT_EQ(sectioned.status, 0) << sectioned.err;
    run_result whole = run_program(dir, MAKE_TABLE_PROGRAM, "",
                                   "--model " + MODEL_2025 + design + " --c-header w.h --whole-rows");
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_NE(whole.out.find("second differences in whole rows, "), std::string::npos) << whole.out;
    std::string text = read_file(dir + "/w.h");
    EXPECT_NE(text.find("form      second differences in whole rows, "), std::string::npos);
    // The array must be gone, not just unused, and the struct must hold DECL_NULL in its place.
    // The 31 that follows is the row count of a 6-degree grid, 180 / 6 + 1.
    EXPECT_EQ(text.find("t_section_offsets"), std::string::npos);
    EXPECT_NE(text.find("{t_row_offsets, DECL_NULL, t_bytes, 31, "), std::string::npos);
    static header_table s, w;
    char why[512];
    ASSERT_TRUE(read_header_table((dir + "/s.h").c_str(), &s, why, sizeof why)) << why;
    ASSERT_TRUE(read_header_table((dir + "/w.h").c_str(), &w, why, sizeof why)) << why;
    // A null section_offsets is how the table says that its rows are whole. This and decl_check
    // are asserted before the lookups, which would otherwise run on a table of the wrong layout.
    ASSERT_EQ(w.view.packed.section_offsets, nullptr);
    ASSERT_EQ(decl_check(&w.view), DECL_OK);
    // 31 rows of 4 sections: 3 offsets and 3 first nodes a row fewer, and a column.
    EXPECT_LT(table_bytes(w.view), table_bytes(s.view) - 31 * 3 * 2);
    // Steps of 1.7 and 2.3 degrees fall mostly between the 6-degree nodes, so the lookups cross
    // sections and interpolate. The start at -90, -180 takes in the corner and the meridian that
    // whole rows hold once. Equality is exact, as both tables hold the same nodes.
    for (float lat = -90.0f; lat <= 90.0f; lat += 1.7f)
        for (float lon = -180.0f; lon <= 180.0f; lon += 2.3f)
            ASSERT_EQ(decl_lookup(&w.view, lat, lon), decl_lookup(&s.view, lat, lon)) << lat << " " << lon;
}

// With only a budget and a cycle limit given, make_table picks the design. The test checks what is
// said of the choice in the report and the header, that it fits, and that it beats the default
// table.
TEST(TableHeader, ABudgetChoosesADesignThatFitsAndSaysItsFigures) {
    std::string dir = make_temp_dir();
    run_result r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                               "--model " + MODEL_2025 + " --date 2026.97 --c-header b.h --budget 2048 --cycles 10000");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string text = read_file(dir + "/b.h");
    // The cost of 3480 is written out in full, so a change to the cost model or to the design
    // chosen fails here and the number has to be looked at again. The accuracy is left open after
    // "0.".
    EXPECT_NE(r.out.find(
                  "\ndesign for --budget 2048: the most accurate design within 2048 bytes of the ATmega2560's "
                  "flash, a median lookup within 10000 cycles (cost model 3480); |latitude| <= 60: "
                  "median 0."),
              std::string::npos)
        << r.out;
    for (const char *part : {"chosen    for --budget 2048: the most accurate design within 2048 bytes of the ATmega2560's flash,",
                             "60..80 p95 0.", "where H >= 2000 nT p95 0.", "nodes     fitted"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    static header_table table;
    char why[512];
    ASSERT_TRUE(read_header_table((dir + "/b.h").c_str(), &table, why, sizeof why)) << why;
    EXPECT_LE(table_bytes(table.view) + struct_bytes(TARGET_ATMEGA2560), 2048);
    // More accurate than the table of the model's values in as many bytes.
    static header_table five;
    ASSERT_TRUE(read_header_table((today().dir + "/packed.h").c_str(), &five, why, sizeof why)) << why;
    // Takes the first p95 in each report. std::stod reads the number and stops at the comma after
    // it, so the rest of the text can stay in the string.
    size_t at = r.out.find("p95 ") + 4;
    size_t five_at = today().packed_report.find("p95 ") + 4;
    // Halving the right side asks for less than half the error of the default table, not just a
    // smaller one.
    EXPECT_LT(std::stod(r.out.substr(at)), std::stod(today().packed_report.substr(five_at)) / 2) << r.out;
}

// Where sections would not fit, a 6-degree grid of whole rows keeps the
// high latitudes that coarser grids lose (its 1072 bytes and struct in
// 1150); with room, rows stay in sections.
TEST(TableHeader, ASmallBudgetTakesWholeRowsAndALargeOneSections) {
    // The two runs differ in budget and file name only, so the change from whole rows to sections
    // comes from the room allowed.
    std::string dir = make_temp_dir();
    run_result r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                               "--model " + MODEL_2025 + " --date 2026.97 --c-header b.h --budget 1150 --cycles 10000");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("b.h: 6-degree grid, fitted 0.5-degree nodes, second differences in whole rows, "),
              0u)
        << r.out;
    size_t high = r.out.find("60..80 p95 ");
    ASSERT_NE(high, std::string::npos) << r.out;
    // The 11 is the length of "60..80 p95 ", which leaves std::stod at the first digit.
    EXPECT_LE(std::stod(r.out.substr(high + 11)), 1.10) << r.out;
    static header_table table;
    char why[512];
    ASSERT_TRUE(read_header_table((dir + "/b.h").c_str(), &table, why, sizeof why)) << why;
    EXPECT_LE(table_bytes(table.view) + struct_bytes(TARGET_ATMEGA2560), 1150);
    EXPECT_EQ(table.view.packed.section_offsets, nullptr);
    r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                    "--model " + MODEL_2025 + " --date 2026.97 --c-header c.h --budget 2048 --cycles 10000");
    ASSERT_EQ(r.status, 0) << r.err;
    // The comma straight after "second differences" matters: the other layout reads "second
    // differences in whole rows, " and would not match.
    EXPECT_EQ(r.out.find("c.h: 5-degree grid, fitted 0.25-degree nodes, second differences, "), 0u) << r.out;
}

// A budget within a device's time: the cost model keeps the choice to
// designs whose median lookup is within --cycles there, and the 2048 bytes
// at 5000 cycles of the ATmega2560 keep today's accuracy; the header says
// the cost model's figure for each device.
TEST(TableHeader, ABudgetWithinCyclesOnTheDeviceKeepsTodaysAccuracy) {
    std::string dir = make_temp_dir();
    run_result r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                               "--model " + MODEL_2025 +
                                   " --date 2026.97 --c-header b.h --budget 2048 --target atmega2560 --cycles 5000");
    ASSERT_EQ(r.status, 0) << r.err;
    double median, p95, p99, max, high, polar, compass;
    long cost;
    size_t at = r.out.find("(cost model ");
    ASSERT_NE(at, std::string::npos) << r.out;
    // Eight conversions, one long and seven doubles, must all succeed, which also checks the
    // wording and order of the report. The median, p99, max and polar figures are read only to
    // reach those after them and have no limit of their own here.
    ASSERT_EQ(std::sscanf(r.out.c_str() + at,
                          "(cost model %ld); |latitude| <= 60: median %lf, p95 %lf, p99 %lf, max %lf; 60..80 p95 "
                          "%lf; above 80 p95 %lf; H >= 2000 nT p95 %lf",
                          &cost, &median, &p95, &p99, &max, &high, &polar, &compass),
              8)
        << r.out;
    EXPECT_LE(cost, 5000);
    EXPECT_LE(p95, 0.12);
    EXPECT_LE(high, 0.65);
    EXPECT_LE(compass, 0.15);
    std::string text = read_file(dir + "/b.h");
    // The cost parsed from the report must be the one the header gives for this device, whatever
    // its value is within the limit.
    EXPECT_NE(text.find("ATmega2560 " + std::to_string(cost) + " cycles;"), std::string::npos) << text;
}

// The model form: a header of the field model itself reads back (the
// source of a pair too) and answers as the full model does, within its
// truncation; a budget of 512 bytes takes it, as does the same budget on
// the Cortex-M4F, and one of 1024 within 5000 cycles of the ATmega2560 a
// table.
TEST(TableHeader, AModelFormReadsBackAndABudgetTakesItWhereItIsBest) {
    std::string dir = make_temp_dir();
    run_result r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                               "--model " + MODEL_2025 +
                                   " --date 2026.97 --form model --degree 12 --secular-variation --c-header m.h "
                                   "--c-source m.c --name m");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("m.h: model form to degree 12, coefficients in steps of 1 nT, with secular variation, "),
              0u)
        << r.out;
    static header_table table;
    char why[512];
    // The source is read, not the header beside it: in a pair the header only declares the table,
    // which the extern check further down confirms.
    ASSERT_TRUE(read_header_table((dir + "/m.c").c_str(), &table, why, sizeof why)) << why;
    ASSERT_EQ(table.view.form, DECL_FORM_MODEL);
    static field_model model;
    ASSERT_TRUE(load_field_model(MODEL_2025.c_str(), &model, why, sizeof why)) << why;
    // One year is the table's own date; the other lies about 2.5 years later, where the answer is
    // right only if the secular variation read back too.
    for (double year : {2026.97, 2029.5}) {
        static field_at_date field;
        prepare_field(model, year, &field);
        // Nine latitudes by nine longitudes for each year. Staying within 60 degrees keeps clear
        // of the poles, where declination changes too fast for one fixed tolerance.
        for (float lat = -60; lat <= 60; lat += 15)
            for (float lon = -180; lon < 180; lon += 40) {
                float d;
                // The same view is passed as table and as rates, because a model form written with
                // --secular-variation carries its change over time itself.
                ASSERT_EQ(decl_try_lookup_at(&table.view, &table.view, lat, lon, static_cast<float>(year), &d),
                          DECL_OK);
                EXPECT_NEAR(d, evaluate_geodetic(field, lat, lon, 0.1).d, 0.5) << lat << " " << lon << " " << year;
            }
    }
    std::string text = read_file(dir + "/m.h");
    EXPECT_NE(text.find("extern const struct decl_table m DECL_FLASH;"), std::string::npos);

    // family is the text that must follow "b.h: " in the report, and p95 is the largest error
    // accepted, in degrees. The same 512 bytes are tried with and without a target; the third case
    // has twice the room but a time limit and should turn to a grid.
    struct budget {
        const char *args, *family;
        double p95;
    } const budgets[] = {
        {"--budget 512", "model form to degree 12", 0.04},
        {"--budget 512 --target cortex-m4f", "model form to degree 12", 0.04},
        {"--budget 1024 --target atmega2560 --cycles 5000", "9-degree grid", 0.25},
    };
    for (const budget &b : budgets) {
        SCOPED_TRACE(b.args);
        r = run_program(dir, MAKE_TABLE_PROGRAM, "",
                        "--model " + MODEL_2025 + " --date 2026.97 --c-header b.h --name b " + b.args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("b.h: ") + b.family), std::string::npos) << r.out;
        size_t at = r.out.find("p95 ");
        ASSERT_NE(at, std::string::npos);
        EXPECT_LE(std::stod(r.out.substr(at + 4)), b.p95) << r.out;
        // Each chosen header must read back too, whichever form the budget led to.
        ASSERT_TRUE(read_header_table((dir + "/b.h").c_str(), &table, why, sizeof why)) << why;
    }
}

// Makes such a header out of today's by cutting the last two members from the struct, and checks
// that the reader accepts both forms of it.
TEST(TableHeader, HeadersWrittenBeforeTablesSaidTheirGridReadBack) {
    const made_table &m = today();
    ASSERT_EQ(m.result.status, 0) << m.result.err;
    for (const char *name : {"packed.h", "compressed.h"}) {
        std::string text = read_file(m.dir + "/" + name);
        // Such headers end the struct at its bounds: no grid, no form's code.
        size_t at = text.find(",\n    {0, 0, 0, 0},\n    &decl_");
        ASSERT_NE(at, std::string::npos) << name;
        // Erases from the comma after the bounds up to the line break before "};". That comma has
        // to go with the rest, so that the struct closes directly after its last remaining value.
        text.erase(at, text.find("\n};", at) - at);
        std::string path = m.dir + "/old.h";
        write_file(path, text);
        static header_table table;
        char why[512];
        EXPECT_TRUE(read_header_table(path.c_str(), &table, why, sizeof why)) << name << ": " << why;
    }
}

// Each case makes one small change to a good header and expects a refusal for the stated reason.
// Checking the message matters, since a header refused for some other cause would hide that the
// intended check had stopped working.
TEST(TableHeader, AnythingMakeTableWouldNotWriteIsRefused) {
    const made_table &m = today();
    ASSERT_EQ(m.result.status, 0) << m.result.err;
    const std::string packed = read_file(m.dir + "/packed.h");
    const std::string compressed = read_file(m.dir + "/compressed.h");
    // text points at whichever header is to be changed, and from must occur in it. An empty to
    // marks the two cases that alter a node in the byte array; there from only finds the array and
    // the new value is chosen in the loop.
    struct damage {
        const char *what;
        const std::string *text;
        std::string from, to;
        const char *message;
    } cases[] = {
        {"reserved bits in a node", &packed, "_bytes[", "", "packed section"},
        {"a byte too large", &packed, "_bytes[", "", "within the array's type"},
        {"an array renamed", &packed, "decl_table_today_bytes[", "decl_table_today_data[", "missing"},
        {"a count changed", &packed, "_bytes, 37, ", "_bytes, 36, ", "line"},
        {"another form", &packed, "DECL_FORM_PACKED,", "DECL_FORM_PLAIN,", "form"},
        {"another quantity", &packed, "DECL_QUANTITY_DECLINATION,", "DECL_QUANTITY_SPEED,", "quantity"},
        {"another scale", &compressed, "DECL_QUANTITY_DECLINATION, 1.0f", "DECL_QUANTITY_DECLINATION, 2.0f",
         "scale"},
        {"a record changed", &compressed, "{0, 0, ", "{0, 2, ", "first change"},
        {"a value spaced otherwise", &compressed, "{0, 0, ", "{0,0, ", "line"},
        {"no comment", &packed, "/* ", "// ", "not a table header"},
        {"a line added", &packed, "#endif\n", "#endif\nint x;\n", "not a table header"},
        {"a grid step the core does not read", &packed, "{0, 0, 0, 0},\n", "{7, 0, -90, -180},\n",
         "a grid this program"},
        {"a grid that does not match the arrays", &packed, "{0, 0, 0, 0},\n", "{10, 0, -90, -180},\n",
         "line"},
        {"another form's code", &packed, "&decl_packed_code\n};", "&decl_compressed_code\n};",
         "not a table header"},
    };
    for (const damage &c : cases) {
        std::string text = *c.text;
        size_t at = text.find(c.from);
        // A change in make_table's wording must fail here; otherwise the case would damage nothing
        // and test nothing.
        ASSERT_NE(at, std::string::npos) << c.what;
        if (c.to.empty()) {
            // The first byte of the records, a node: 240 made 241 or 256.
            at = text.find("{\n    240, ", at) + 6;
            // The offset of 6 steps over the brace, the line break and four spaces to the digits.
            // The first letter of what picks the value: 'r' for reserved bits gives 241, which
            // sets the lowest bit of 240, and the other gives 256, one more than a byte holds.
            // Rewording either description can therefore change the test.
            text.replace(at, 3, c.what[0] == 'r' ? "241" : "256");
        } else {
            text.replace(at, c.from.size(), c.to);
        }
        std::string path = m.dir + "/damaged.h";
        write_file(path, text);
        static header_table table;
        char why[512];
        EXPECT_FALSE(read_header_table(path.c_str(), &table, why, sizeof why)) << c.what;
        EXPECT_NE(std::string(why).find(c.message), std::string::npos) << c.what << ": " << why;
        // The message must name the file as well as the reason.
        EXPECT_NE(std::string(why).find("damaged.h"), std::string::npos) << why;
    }
}

// A --c-source pair: the source, which defines the tables, reads back as
// the self-contained header of the same table does; its declaring header
// is refused with where to look instead; a source changed as make_table
// would not write it, or naming another header, is refused.
TEST(TableHeader, TheSourceOfAPairReadsBackAsItsHeader) {
    std::string dir = make_temp_dir();
    // Shared by both runs, with a trailing space for the options that follow. The same name t
    // makes the single header and the pair two writings of one table.
    const std::string args = "--model " + MODEL_2025 + " --date 2026.97 --budget 2048 --cycles 10000 --rates --name t ";
    run_result r = run_program(dir, MAKE_TABLE_PROGRAM, "", args + "--c-header one.h");
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_program(dir, MAKE_TABLE_PROGRAM, "", args + "--c-header t.h --c-source t.c");
    ASSERT_EQ(r.status, 0) << r.err;
    static header_table one, pair;
    char why[512];
    ASSERT_TRUE(read_header_table((dir + "/one.h").c_str(), &one, why, sizeof why)) << why;
    ASSERT_TRUE(read_header_table((dir + "/t.c").c_str(), &pair, why, sizeof why)) << why;
    EXPECT_STREQ(pair.name, "t");
    EXPECT_TRUE(pair.has_rates);
    EXPECT_EQ(pair.view.form, one.view.form);
    EXPECT_EQ(table_bytes(pair.view), table_bytes(one.view));
    // Steps of 17 and 23 degrees give 11 latitudes by 16 longitudes, most of them off the nodes.
    // The answers must be equal, as both files hold the same table.
    for (float lat = -85; lat <= 85; lat += 17)
        for (float lon = -180; lon <= 180; lon += 23)
            ASSERT_EQ(decl_lookup(&pair.view, lat, lon), decl_lookup(&one.view, lat, lon))
                << lat << " " << lon;

    // pair serves only as somewhere to read into from here on; the comparisons that needed its
    // contents are done.
    EXPECT_FALSE(read_header_table((dir + "/t.h").c_str(), &pair, why, sizeof why));
    EXPECT_NE(std::string(why).find("t.h: line 1: declares its tables only: read the source beside it"),
              std::string::npos)
        << why;

    const std::string source = read_file(dir + "/t.c");
    // The line break at the start of two of the texts ties the match to the beginning of a line,
    // so it finds the definition itself and not a mention within one.
    const struct {
        const char *what, *from, *to;
    } cases[] = {
        {"another header", "#include \"t.h\"", "#include \"u.h\""},
        {"the struct made static", "\nconst struct decl_table t DECL_FLASH",
         "\nstatic const struct decl_table t DECL_FLASH"},
        {"a line added", "\nconst struct decl_table t DECL_FLASH",
         "\nint x;\nconst struct decl_table t DECL_FLASH"},
    };
    for (const auto &c : cases) {
        std::string text = source;
        size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, std::strlen(c.from), c.to);
        write_file(dir + "/damaged.c", text);
        EXPECT_FALSE(read_header_table((dir + "/damaged.c").c_str(), &pair, why, sizeof why)) << c.what;
        // Only the presence of a line number is checked, not which one, so a longer comment at the
        // top of the source does not upset these cases.
        EXPECT_NE(std::string(why).find("damaged.c: line "), std::string::npos) << c.what << ": " << why;
    }
}

}  // namespace
