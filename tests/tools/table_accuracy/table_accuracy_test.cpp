#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace test_support;

namespace {

const std::string MODEL_2010 = std::string(DATA_DIR) + "/WMM2010.COF";
const std::string MODEL_2025 = std::string(DATA_DIR) + "/WMM2025.COF";

run_result table_accuracy(const std::string &dir, const std::string &args) {
    return run_program(dir, TABLE_ACCURACY_PROGRAM, "", args);
}

// The last line of the output: the summary.
std::string last_line(std::string out) {
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out.substr(out.rfind('\n') + 1);  // npos + 1 is 0: a single line
}

struct summary {
    long n;
    double median, p95, p99, max;
};

// Reads a summary line; false unless it is exactly in the summary's shape,
// figures with three decimals.
bool read_summary(const std::string &line, summary *s) {
    const char *format = "accuracy |lat|<=60: n=%ld median=%lf p95=%lf p99=%lf max=%lf";
    if (std::sscanf(line.c_str(), format, &s->n, &s->median, &s->p95, &s->p99, &s->max) != 5)
        return false;
    char again[256];
    std::snprintf(again, sizeof again, "accuracy |lat|<=60: n=%ld median=%.3f p95=%.3f p99=%.3f max=%.3f",
                  s->n, s->median, s->p95, s->p99, s->max);
    return line == again;
}

bool is_summary(const std::string &line) {
    summary s;
    return read_summary(line, &s);
}

// Run from a directory of its own: by default the built-in table against
// the model it was made from, found from anywhere, at its date.
TEST(TableAccuracy, BuiltInTableAgainstItsModel) {
    std::string dir = make_temp_dir();
    run_result own_default = table_accuracy(dir, "--points 2000");
    ASSERT_EQ(own_default.status, 0) << own_default.err;
    EXPECT_EQ(own_default.out.find("table built-in against WMM-2010 at 2012.5, 2000 points"), 0u)
        << own_default.out;

    const std::string own = "--model " + MODEL_2010 + " --date 2012.5";
    EXPECT_EQ(table_accuracy(dir, "--points 2000 " + own).out, own_default.out);
    run_result r = table_accuracy(dir, "--points 2000 " + own);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    summary s;
    ASSERT_TRUE(read_summary(last_line(r.out), &s)) << r.out;
    EXPECT_GT(s.n, 1500);
    EXPECT_LT(s.n, 2000);
    EXPECT_LT(s.median, 0.3);
    EXPECT_LE(s.median, s.p95);
    EXPECT_LE(s.p95, s.p99);
    EXPECT_LE(s.p99, s.max);
    // The three bands' rows count every point once.
    std::istringstream lines(r.out);
    long total = 0;
    int bands = 0;
    for (std::string line; std::getline(lines, line);) {
        for (const char *name : {"<= 60 ", "60..80 ", "> 80 "}) {
            if (line.rfind(name, 0) == 0) {
                total += std::atol(line.c_str() + std::strlen(name));
                ++bands;
            }
        }
    }
    EXPECT_EQ(bands, 3) << r.out;
    EXPECT_EQ(total, 2000) << r.out;

    // The same points every run; a date outside the model's years is measured with a warning.
    EXPECT_EQ(table_accuracy(dir, "--points 2000 " + own).out, r.out);
    r = table_accuracy(dir, "--points 2000 --model " + MODEL_2010 + " --date 2026.97");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning"), std::string::npos) << r.err;

    // At another date than the table's, the figures are its age, and say so.
    for (const std::string &other : {std::string("--date 2013"), "--model " + MODEL_2025 + " --date 2026.97"}) {
        SCOPED_TRACE(other);
        r = table_accuracy(dir, "--points 2000 " + other);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("\nage: the table is of 2012.5 and the model at "), std::string::npos) << r.out;
        EXPECT_EQ(last_line(r.out).rfind("age |lat|<=60: n=", 0), 0u) << r.out;
    }
}

// A header is measured against the model its comment names, at its date;
// one made from a model the build does not carry needs --model.
TEST(TableAccuracy, HeaderAgainstTheModelItWasMadeFrom) {
    std::string dir = make_temp_dir();
    run_result made = run_program(dir, MAKE_TABLE_PROGRAM, "",
                                  "--model " + MODEL_2010 + " --date 2012.5 --c-header old.h --name old");
    ASSERT_EQ(made.status, 0) << made.err;
    run_result own = table_accuracy(dir, "--points 500 --header old.h");
    EXPECT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(own.out.find("table old.h against WMM-2010 at 2012.5, 500 points"), 0u) << own.out;
    EXPECT_EQ(own.out, table_accuracy(dir, "--points 500 --header old.h --model " + MODEL_2010).out);

    std::string text = read_file(dir + "/old.h");
    size_t at = text.find("WMM-2010 at");
    ASSERT_NE(at, std::string::npos) << text;
    write_file(dir + "/other.h", text.replace(at, 8, "WMM-2099"));
    run_result other = table_accuracy(dir, "--points 500 --header other.h");
    EXPECT_EQ(other.status, 1);
    EXPECT_EQ(other.err, "table_accuracy: other.h: made from WMM-2099, which is not among the models carried: "
                         "--model FILE names it\n");
    EXPECT_EQ(table_accuracy(dir, "--points 500 --header other.h --model " + MODEL_2010).status, 0);
}

TEST(TableAccuracy, TableFromFilesMeasuresAsTheBuiltInOne) {
    std::string dir = make_temp_dir();
    run_result made = run_program(dir, MAKE_TABLE_PROGRAM, "",
                                  "--model " + MODEL_2010 + " --date 2012.5 --reference-nodes " +
                                      REFERENCE_NODES + " --out table");
    ASSERT_EQ(made.status, 0) << made.err;
    run_result files =
        table_accuracy(dir, "--points 2000 --table table --model " + MODEL_2010 + " --table-date 2012.5");
    ASSERT_EQ(files.status, 0) << files.err;
    run_result builtin = table_accuracy(dir, "--points 2000");
    ASSERT_TRUE(is_summary(last_line(files.out))) << files.out;
    EXPECT_EQ(last_line(files.out), last_line(builtin.out));
}

TEST(TableAccuracy, Refusals) {
    struct refusal {
        const char *args;
        int status;
        const char *message;
    } cases[] = {
        {"--table missing", 1, "missing"},
        {"--table damaged", 1, "damaged"},
        {"--model missing.COF", 1, "missing.COF"},
        {"--svg no/such/dir/map.svg", 1, "map.svg"},
        {"--points", 2, "--points: N missing"},
        {"--points 0", 2, "--points 0: a whole number 1..10000000 expected"},
        {"--points 12x", 2, "--points 12x"},
        {"--date soon", 2, "--date soon"},
        {"--colour red", 2, "--colour: no such option"},
        {"extra", 2, "takes no arguments, given extra"},
        {"--frontier f.svg", 2, "--frontier takes --date YEAR"},
        {"--frontier f.svg --date 2026.97 --table damaged", 2, "not a table of its own"},
    };
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.args);
        std::string dir = make_temp_dir();
        // A table directory with every file but one in the builder's syntax.
        run_result made = run_program(dir, MAKE_TABLE_PROGRAM, "",
                                      "--model " + MODEL_2010 + " --date 2012.5 --out damaged");
        ASSERT_EQ(made.status, 0) << made.err;
        write_file(dir + "/damaged/wmm_ss_comp_row_starts.txt", "{ 1, 2, oops }\n");
        run_result r = table_accuracy(dir, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(TableAccuracy, SvgMapIsWrittenWhole) {
    std::string dir = make_temp_dir();
    write_file(dir + "/map.svg", "old");
    run_result r = table_accuracy(dir, "--points 500 --svg map.svg");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(is_summary(last_line(r.out))) << r.out;
    std::string svg = read_file(dir + "/map.svg");
    EXPECT_TRUE(svg.rfind("<?xml", 0) == 0 || svg.rfind("<svg", 0) == 0) << svg.substr(0, 80);
    EXPECT_NE(svg.find("</svg>\n"), std::string::npos);
    EXPECT_LT(svg.size(), 2u * 1024 * 1024);
    EXPECT_EQ(list_dir(dir).size(), 1u);  // no temporary file left beside it
}

// The frontier: a row for every design and each peer's, the fitted 5-degree
// quarter-degree design in fewer bytes than today's table and three times
// as close, and the plot written whole.
TEST(TableAccuracy, FrontierOfTheDesigns) {
    std::string dir = make_temp_dir();
    run_result r =
        table_accuracy(dir, "--model " + MODEL_2025 + " --date 2026.97 --points 5000 --frontier f.svg --cycles 10000");
    ASSERT_EQ(r.status, 0) << r.err;
    auto figures_of = [&](const std::string &design, int *bytes, double *p95) {
        size_t at = r.out.find(design);
        ASSERT_NE(at, std::string::npos) << design << "\n" << r.out;
        size_t line = r.out.rfind('\n', at) + 1;
        char cycles[16];
        double median;
        ASSERT_EQ(std::sscanf(r.out.c_str() + line, "%d %15s %lf %lf", bytes, cycles, &median, p95), 4);
    };
    int fine_bytes, today_bytes;
    double fine_p95, today_p95;
    figures_of("5-degree grid, fitted 0.25-degree nodes, second differences", &fine_bytes, &fine_p95);
    figures_of("5-degree grid of the model's whole degrees (today's table), packed", &today_bytes,
               &today_p95);
    EXPECT_LT(fine_bytes, today_bytes);
    EXPECT_LT(fine_p95 * 3, today_p95);
    for (const char *peer : {"10-degree grid of whole degrees, plain 16-bit",
                             "10-degree grid of the model's values, plain float"})
        EXPECT_NE(r.out.find(peer), std::string::npos) << peer;
    std::string svg = read_file(dir + "/f.svg");
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("</svg>\n"), std::string::npos);
    EXPECT_EQ(list_dir(dir).size(), 1u);
    // The model forms beside the tables; --budget 2048's choice within
    // 10000 cycles of the ATmega2560, a table, marked in the rows and the plot.
    EXPECT_NE(r.out.find("model form to degree 12, coefficients in steps of 1 nT, "), std::string::npos) << r.out;
    size_t star = r.out.find(" * ");
    ASSERT_NE(star, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(" * ", star + 1), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("5-degree grid, fitted 0.25-degree nodes, second differences, ", star), std::string::npos);
    for (const char *part : {"bytes in the device's flash (log)", "median decl_try_lookup, cycles (log)",
                             "chosen: 5/0.25 sd", "degrees (log)"})
        EXPECT_NE(svg.find(part), std::string::npos) << part;
}

// The frontier of another device: its flash, its time by the cost model,
// the choice within --cycles; the options go with --frontier alone.
TEST(TableAccuracy, FrontierOfADeviceWithinItsTime) {
    std::string dir = make_temp_dir();
    run_result r = table_accuracy(dir, "--model " + MODEL_2025 +
                                           " --date 2026.97 --points 5000 --frontier f.svg --target cortex-m4f "
                                           "--budget 1100 --cycles 900");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("frontier of declination designs on the Cortex-M4F"), std::string::npos) << r.out;
    size_t star = r.out.find(" * ");
    ASSERT_NE(star, std::string::npos) << r.out;
    size_t line = r.out.rfind('\n', star) + 1;
    int bytes;
    long cycles;
    ASSERT_EQ(std::sscanf(r.out.c_str() + line, "%d %ld", &bytes, &cycles), 2) << r.out;
    EXPECT_LE(bytes, 1100);
    EXPECT_LE(cycles, 900);
    EXPECT_NE(read_file(dir + "/f.svg").find("median decl_try_lookup, instructions (log)"), std::string::npos);
    for (const char *args : {"--target cortex-m4f", "--budget 2048 --points 50", "--frontier f.svg --date 2026.97 --target z80"}) {
        SCOPED_TRACE(args);
        r = table_accuracy(dir, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
    }
}

// Figures that cannot be written are told; with standard output closed
// they must not end up in the map, which is open at the time.
TEST(TableAccuracy, OutputThatCannotBeWrittenIsTold) {
    for (const unwritable_stdout &c : UNWRITABLE_STDOUTS) {
        SCOPED_TRACE(c.redirection);
        std::string dir = make_temp_dir();
        run_result r = run_program_with_stdout(dir, TABLE_ACCURACY_PROGRAM, "", "--points 50 --svg map.svg",
                                               c.redirection);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string("table_accuracy: standard output: cannot write: ") + c.error + "\n");
        std::string svg = read_file(dir + "/map.svg");
        EXPECT_TRUE(svg.rfind("<?xml", 0) == 0 || svg.rfind("<svg", 0) == 0) << svg.substr(0, 80);
        EXPECT_EQ(svg.find("|latitude|"), std::string::npos);
    }
}

// A device or a FIFO given as the map is written in place, never replaced.
TEST(TableAccuracy, MapOnADeviceOrAFifo) {
    std::string dir = make_temp_dir();
    run_result r = table_accuracy(dir, "--points 50 --svg /dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "table_accuracy: /dev/full: cannot write: No space left on device\n");
    struct stat st;
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    std::string fifo = dir + "/map.svg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int copied[2];
    ASSERT_EQ(pipe(copied), 0);
    pid_t reader = fork();
    if (reader == 0) {  // reads the FIFO to its end, then says how it ends
        close(copied[0]);
        std::FILE *in = std::fopen(fifo.c_str(), "r");
        std::string text;
        for (int ch; in != nullptr && (ch = std::getc(in)) != EOF;)
            text += static_cast<char>(ch);
        bool whole = text.find("</svg>\n") != std::string::npos;
        if (write(copied[1], whole ? "1" : "0", 1) != 1)
            _exit(1);
        _exit(0);
    }
    close(copied[1]);
    r = table_accuracy(dir, "--points 50 --svg map.svg");
    EXPECT_EQ(r.status, 0) << r.err;
    close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // lets the reader go should no map come
    char whole = '?';
    EXPECT_EQ(read(copied[0], &whole, 1), 1);
    close(copied[0]);
    waitpid(reader, nullptr, 0);
    EXPECT_EQ(whole, '1');
    ASSERT_EQ(lstat((dir + "/map.svg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A table and its rates made at the model's epoch, in dir/t and dir/t/rates.
std::string table_with_rates() {
    std::string dir = make_temp_dir();
    run_result made =
        run_program(dir, MAKE_TABLE_PROGRAM, "", "--model " + MODEL_2025 + " --date 2025.0 --rates --out t");
    EXPECT_EQ(made.status, 0) << made.err;
    return dir;
}

// The table carried by its rates keeps its accuracy over the model's five
// years; the table alone loses it.
TEST(TableAccuracy, RatesHoldTheGoalAtEveryYear) {
    std::string dir = table_with_rates();
    run_result r =
        table_accuracy(dir, "--model " + MODEL_2025 + " --table t --rates t/rates --years --points 20000");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::istringstream lines(r.out);
    std::vector<double> years;
    double alone_p95_at_end = 0;
    for (std::string line; std::getline(lines, line);) {
        double year, median, p95, max, rated_median, rated_p95, rated_max;
        if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf", &year, &median, &p95, &max,
                        &rated_median, &rated_p95, &rated_max) != 7)
            continue;
        SCOPED_TRACE(line);
        years.push_back(year);
        EXPECT_LE(rated_median, 0.17);
        EXPECT_LE(rated_p95, 0.45);
        alone_p95_at_end = p95;
    }
    EXPECT_EQ(years, (std::vector<double>{2025, 2026, 2027, 2028, 2029, 2029.99})) << r.out;
    EXPECT_GT(alone_p95_at_end, 1.0);
}

// The --budget 2048 table with fitted rates on a 10-degree grid (2809
// bytes of flash with its rates and both structs), coarser
// than its own 5-degree one: the rates carry it over the model's years,
// before its date as well as after, about as close to the model as it is
// at its date; a header without rates has no years to measure.
TEST(TableAccuracy, CoarseRatesHoldAFineTableOverTheYears) {
    std::string dir = make_temp_dir();
    run_result made = run_program(dir, MAKE_TABLE_PROGRAM, "",
                                  "--model " + MODEL_2025 +
                                      " --date 2026.97 --c-header h.h --name h --budget 2900 --cycles 10000 --rates "
                                      "--rate-grid-step 10");
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.out.find("with 10-degree rates ("), std::string::npos) << made.out;
    double at_date_p95 = 0;
    size_t p95_at = made.out.find("p95 ");
    ASSERT_NE(p95_at, std::string::npos) << made.out;
    ASSERT_EQ(std::sscanf(made.out.c_str() + p95_at, "p95 %lf", &at_date_p95), 1) << made.out;
    run_result r = table_accuracy(dir, "--model " + MODEL_2025 + " --header h.h --years --points 20000");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("table h.h of 2026.97 with rates h_rates against WMM-2025"), std::string::npos)
        << r.out;
    std::istringstream lines(r.out);
    int years = 0;
    for (std::string line; std::getline(lines, line);) {
        double year, median, p95, max, rated_median, rated_p95, rated_max, high_p95, rated_high_p95;
        if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf", &year, &median, &p95, &max,
                        &rated_median, &rated_p95, &rated_max, &high_p95, &rated_high_p95) != 9)
            continue;
        SCOPED_TRACE(line);
        years++;
        EXPECT_LE(rated_p95, 1.2 * at_date_p95);
        EXPECT_LE(rated_high_p95, 0.80);
        if (year >= 2029) {
            EXPECT_GT(p95, 2 * rated_p95);  // alone, the table has aged
        }
    }
    EXPECT_EQ(years, 6) << r.out;

    made = run_program(dir, MAKE_TABLE_PROGRAM, "",
                       "--model " + MODEL_2025 + " --date 2026.97 --c-header bare.h --packed");
    ASSERT_EQ(made.status, 0) << made.err;
    r = table_accuracy(dir, "--model " + MODEL_2025 + " --header bare.h --years --points 100");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--years: bare.h holds no rate table"), std::string::npos) << r.err;
}

TEST(TableAccuracy, AtTheTablesDateTheRatesChangeNothing) {
    std::string dir = table_with_rates();
    std::string common = "--model " + MODEL_2025 + " --points 3000 --table t";
    run_result alone = table_accuracy(dir, common + " --date 2025.0");
    run_result rated = table_accuracy(dir, common + " --rates t/rates");
    ASSERT_EQ(rated.status, 0) << rated.err;
    EXPECT_EQ(last_line(rated.out), last_line(alone.out));
    EXPECT_NE(rated.out.find("table t of 2025.00 with rates t/rates against WMM-2025 at 2025.00"),
              std::string::npos)
        << rated.out;
    // Later the rates tell.
    alone = table_accuracy(dir, common + " --date 2029.5");
    rated = table_accuracy(dir, common + " --rates t/rates --date 2029.5");
    ASSERT_EQ(rated.status, 0) << rated.err;
    summary a, b;
    ASSERT_TRUE(read_summary(last_line(alone.out), &a));
    ASSERT_TRUE(read_summary(last_line(rated.out), &b));
    EXPECT_LT(b.p95, a.p95 / 2);
}

TEST(TableAccuracy, RatesRefusals) {
    std::string dir = table_with_rates();
    struct {
        const char *args;
        int status;
        const char *message;
    } cases[] = {
        {"--rates t/rates", 2, "--rates goes with --table"},
        {"--table t --rates t/rates --svg m.svg", 2, "the map is of a table alone"},
        {"--table t --years", 2, "--years goes with --rates or --header"},
        {"--table t --rates t/rates --table-date soon", 2, "--table-date soon: not a decimal year"},
        {"--table t --rates t/rates --date 2030.0", 1, "the rates hold only within WMM-2025's years"},
        {"--table t --rates t/rates --date 2024.5", 1, "the rates hold only within"},
        {"--table t --rates none", 1, "none/wmm_ss_comp_exceptions.txt: cannot open"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        run_result r = table_accuracy(dir, "--model " + MODEL_2025 + " --points 100 " + c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
