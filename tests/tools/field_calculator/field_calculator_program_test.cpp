// The field_calculator program as the user runs it: exit status, standard
// output and error, and the output file that appears only when complete.
#include "field_model.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace test_support;

static const std::string PROGRAM = FIELD_CALCULATOR_PROGRAM;
static const std::string WMM2010 = FIELD_MODEL_DATA "/WMM2010.COF";
static const std::string WMM2020 = FIELD_TEST_DATA "/WMM2020.COF";
static const std::string IGRF14 = FIELD_MODEL_DATA "/IGRF14.COF";

static std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class FieldCalculatorProgram : public ::testing::Test {
protected:
    std::string dir = make_temp_dir();
    std::string out_text, err_text;

    std::string path(const std::string &name) const { return dir + "/" + name; }
    std::vector<std::string> files() const { return list_dir(dir); }

    // Runs the program with already quoted arguments; returns its exit status.
    int run(const std::string &args) {
        run_result r = run_program(dir, PROGRAM, "", args);
        out_text = r.out;
        err_text = r.err;
        return r.status;
    }

    int run_file(const std::string &model, const std::string &input) {
        write_file(path("in.txt"), input);
        return run("'" + model + "' f '" + path("in.txt") + "' '" + path("out.txt") + "'");
    }
};

TEST_F(FieldCalculatorProgram, WrongArgumentsGetUsage) {
    const std::string cases[] = {
        "",
        "'" + WMM2010 + "'",
        "'" + WMM2010 + "' f in.txt",
        "'" + WMM2010 + "' g in.txt out.txt",
        "'" + WMM2010 + "' 2012.5 D M100 0",
        "'" + WMM2010 + "' 2012.5 D M100 0 0 7",
    };
    for (const std::string &args : cases) {
        SCOPED_TRACE(args);
        EXPECT_EQ(run(args), 2);
        EXPECT_NE(err_text.find("field_calculator: "), std::string::npos) << err_text;
        EXPECT_NE(err_text.find("\nTry 'field_calculator --help'.\n"), std::string::npos) << err_text;
        EXPECT_EQ(out_text, "");
    }
}

TEST_F(FieldCalculatorProgram, OnePointOnStandardOutput) {
    // The published check values: X 6570.4, Y -146.3, Z 54606.0, D -1.28.
    EXPECT_EQ(run("'" + WMM2020 + "' 2020.0 D K0 80 0"), 0);
    EXPECT_EQ(out_text, "2020.0 D K0 80 0    -1d 17m    83d  8m    6572.0   6570.4   -146.3  54606.0  55000.1"
                        "    30.7       1.4        -17.2    -16.2     59.0     42.9     40.6\n");
    EXPECT_EQ(err_text, "");
}

// A result that cannot be written is told, with the error of the write.
TEST_F(FieldCalculatorProgram, PointThatCannotBeWrittenIsTold) {
    for (const unwritable_stdout &c : UNWRITABLE_STDOUTS) {
        SCOPED_TRACE(c.redirection);
        run_result r =
            run_program_with_stdout(dir, PROGRAM, "", "'" + WMM2020 + "' 2020.0 D K0 80 0", c.redirection);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string("field_calculator: standard output: cannot write: ") + c.error + "\n");
    }
}

TEST_F(FieldCalculatorProgram, FileModeWritesHeaderAndOneLinePerPoint) {
    // Blank lines are skipped and the last line may lack its line end.
    const char *points[] = {"2012.5 D M100 -90 -180", "2012.5 D M100 0 0", "2014.9 C K6400 45 180"};
    std::string input = std::string(points[0]) + "\n\n   \n" + points[1] + "\r\n" + points[2];
    ASSERT_EQ(run_file(WMM2010, input), 0) << err_text;
    EXPECT_EQ(err_text, "");
    EXPECT_EQ(out_text, "");
    std::vector<std::string> lines = lines_of(read_file(path("out.txt")));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(
        lines[0],
        "Date Coord-System Altitude Latitude Longitude D_deg D_min I_deg I_min H_nT X_nT Y_nT Z_nT F_nT "
        "dD_min dI_min dH_nT dX_nT dY_nT dZ_nT dF_nT");
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(run("'" + WMM2010 + "' " + points[i]), 0);
        EXPECT_EQ(lines[i + 1] + "\n", out_text);
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"in.txt", "out.txt"})) << "no temporary file left";
}

// A line in the calculator's other spellings echoes them as typed and
// answers as the decimal form it reads them as: YEAR,MONTH,DAY counting
// the day (2012,7,1 is day 183 of a leap year, December 31 the next year,
// in the next block), unit letters in either case, DEG,MIN,SEC, DEG,MIN as
// its degrees and each number by its start. Each line read otherwise than
// it seems is told on standard error, the first by name.
TEST_F(FieldCalculatorProgram, OtherSpellingsAnswerAsTheirDecimalForm) {
    char leap_day[40];
    std::snprintf(leap_day, sizeof leap_day, "%.17g", 2012 + 183 / 366.0);
    const struct {
        std::string typed, decimal;
    } cases[] = {
        {"2012,7,1 dgeodetic m100 45,30,36 -120,15,0 where the survey began",
         std::string(leap_day) + " D M100 45.51 -120.25"},
        {"1.9653E3 c k6.4e3 -1.25e1 1e1", "1965.3 C K6400 -12.5 10"},
        {"1947.32 D m1389.24 45 -120", "1947.32 D M1389.24 45 -120"},
        {"1947.32 D M100 -60,23 -120,15", "1947.32 D M100 -60 -120"},
        {"1947.32x D M100x 45x -120", "1947.32 D M100 45 -120"},
        {"1904,12,31 D M193846.37 -54.8 -41.8", "1905.0 D M193846.37 -54.8 -41.8"},
        {"2012.5 D M0x64 nan -0,30", "2012.5 D M0 0 -0"},
        {"2012.5 D F100 -0,30,0 0,-30,0", "2012.5 D F100 0.5 -0.5"},
    };
    std::string input;
    for (const auto &c : cases)
        input += c.typed + "\n";
    ASSERT_EQ(run_file(IGRF14, input), 0) << err_text;
    std::vector<std::string> warnings = lines_of(err_text);
    ASSERT_EQ(warnings.size(), 2u) << err_text;
    EXPECT_EQ(warnings[0],
              "field_calculator: warning: " + path("in.txt") +
                  ": line 4: latitude \"-60,23\" is read as -60: the calculator drops the minutes "
                  "of DEG,MIN (write DEG,MIN,SEC)");
    EXPECT_EQ(warnings[1],
              "field_calculator: warning: 4 lines in all are read otherwise than they seem to mean");
    std::vector<std::string> lines = lines_of(read_file(path("out.txt")));
    ASSERT_EQ(lines.size(), 1 + std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.typed);
        // The echo ends at the fifth field.
        std::istringstream fields(c.typed);
        std::string echo, field;
        for (int k = 0; k < 5 && fields >> field; k++)
            echo += field + " ";
        EXPECT_EQ(lines[i + 1].rfind(echo, 0), 0u) << lines[i + 1];
        ASSERT_EQ(run("'" + IGRF14 + "' " + c.decimal), 0) << err_text;
        EXPECT_EQ(lines[i + 1].substr(echo.size()),
                  out_text.substr(c.decimal.size() + 1, out_text.size() - c.decimal.size() - 2));
    }
    // The real calculator's declination with the minutes dropped.
    EXPECT_NE(lines[4].find("    36d 12m "), std::string::npos) << lines[4];
}

// YEAR,MONTH,DAY at the ends of the validity: December 31 before the first
// year is its start, January 1 after the year of warnings lies past it.
TEST_F(FieldCalculatorProgram, CalendarDatesAtTheEndsOfTheValidity) {
    const struct {
        std::string model, date;
        int status;
    } cases[] = {
        {WMM2010, "2009,12,31", 0}, {WMM2010, "2010,1,1", 0},  {WMM2010, "2015,12,31", 0},
        {WMM2010, "2016,1,1", 1},   {IGRF14, "1899,12,31", 0}, {IGRF14, "1899,12,30", 1},
        {IGRF14, "2030,12,31", 0},  {IGRF14, "2031,1,1", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model + " " + c.date);
        EXPECT_EQ(run("'" + c.model + "' " + c.date + " D M100 45 -120"), c.status) << err_text;
        EXPECT_EQ(out_text.empty(), c.status != 0);
    }
}

TEST_F(FieldCalculatorProgram, BadModelFileIsNamed) {
    EXPECT_EQ(run("'" + path("missing.COF") + "' 2012.5 D M100 0 0"), 1);
    EXPECT_NE(err_text.find(path("missing.COF") + ": cannot open"), std::string::npos) << err_text;

    write_file(path("bad.COF"), "2010.0 BAD 01/01/2010\n  1  0  -29496.6  0.0  11.6\n9999\n");
    EXPECT_EQ(run("'" + path("bad.COF") + "' 2012.5 D M100 0 0"), 1);
    EXPECT_EQ(err_text, "field_calculator: " + path("bad.COF") +
                            ": line 2: hdot is missing (expected \"n m g h gdot hdot\")\n");
    EXPECT_EQ(out_text, "");

    EXPECT_EQ(run_file(path("bad.COF"), "2012.5 D M100 0 0\n"), 1);
    EXPECT_FALSE(std::ifstream(path("out.txt")).good());

    EXPECT_EQ(run("'" + dir + "' 2012.5 D M100 0 0"), 1);
    EXPECT_EQ(err_text, "field_calculator: " + dir + ": is a directory, not a coefficient file\n");

    // A coefficient no field has: the line cannot be printed, and the
    // message says why.
    write_file(path("strong.COF"), "2010.0 STRONG 01/01/2010\n  1  0  1e300  0.0  0.0  0.0\n"
                                   "  1  1  10.0  20.0  0.0  0.0\n9999\n");
    EXPECT_EQ(run("'" + path("strong.COF") + "' 2012.5 D M100 0 0"), 1);
    EXPECT_EQ(err_text, "field_calculator: the field there is too strong to print, and so at the Earth's "
                        "surface: the model's coefficients are too large (its largest, STRONG g 1 0 = 1e+300 "
                        "nT)\n");
    EXPECT_EQ(out_text, "");
}

TEST_F(FieldCalculatorProgram, BadInputLineLeavesNoOutput) {
    const std::string good = "2012.5 D M100 0 0\n";
    const struct {
        std::string input, message, model = WMM2010;
    } cases[] = {
        {good + good + "2012.5 D M100 95 0\n", "line 3: latitude 95 is outside -90..90"},
        // The altitude limits of the calculator's header, -1 to 600 km.
        {good + "2012.5 D K600.5 0 0\n",
         "line 2: altitude K600.5 is outside what DGRF2010 answers (-1 to 600 km)", IGRF14},
        {good + "2012.5 D M-1000.5 0 0\n", "line 2: altitude M-1000.5 is outside", IGRF14},
        {good + "2012.5 C K6971.3 0 0\n",
         "line 2: distance from the centre K6971.3 is outside what DGRF2010 answers (6370.2 to 6971.2 km)",
         IGRF14},
        {good + "1899.9 D M100 0 0\n",
         "line 2: date 1899.9 is outside what IGRF00..IGRF2025 answers (1900.0 to 2030.0", IGRF14},
        {good + "\n2012.5 D M100 0\n", "line 3: expected 5 fields"},
        {good + "2012.5 X M100 0 0\n", "line 2: coordinate system \"X\" is not D (geodetic) or C"},
        {good + "2012.5 M M100 0 0\n", "line 2: coordinate system \"M\""},
        {good + "0x7dc D M100 0 0\n", "line 2: date 0x7dc (read as 0) is outside what WMM-2010 answers"},
        {good + "2012.5 D M100 0 0 \n1e30 D M100 0 0\n", "line 3: date 1e30 is outside"},
        {good + "2012.5 D M100 45,30,0 -120\n", "line 2: latitude \"45,30,0\" and longitude \"-120\""},
        // The block answering for the date limits the altitude.
        {"1902.3 D K50 45 -120\n1902.3 D K150 45 -120\n",
         "line 2: altitude K150 is outside what LOW answers (0 to 100 km)",
         FIELD_TEST_DATA "/two_limits.cof"},
        {good + "2012.5 D K1e30 45 -120\n",
         "line 2: altitude K1e30 lies so far from the Earth that the model's terms of degree 12 vanish"},
        {good + "2012.5 D K-1e30 45 -120\n", "line 2: altitude K-1e30 lies so far from the Earth"},
        {good + "2012.5 C K1e30 45 -120\n", "line 2: distance from the centre K1e30 lies so far"},
        {good + "2016.5 D M100 0 0\n",
         "line 2: date 2016.5 is outside what WMM-2010 answers (2010.0 to 2015.0"},
        {good + "2009.99 D M100 0 0\n", "line 2: date 2009.99 is outside"},
        {good + std::string(5000, ' ') + good, "line 2: longer than 1024 characters"},
        {good + "2012.5 D M100 0 " + std::string(100, '1') + "\n", "line 2: the fields are"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // An earlier output stays as it was.
        write_file(path("out.txt"), "earlier\n");
        EXPECT_EQ(run_file(c.model, c.input), 1);
        EXPECT_EQ(err_text.rfind("field_calculator: " + path("in.txt") + ": " + c.message, 0), 0u)
            << err_text;
        EXPECT_EQ(lines_of(err_text).size(), 1u);
        EXPECT_EQ(read_file(path("out.txt")), "earlier\n");
        EXPECT_EQ(files(), (std::vector<std::string>{"in.txt", "out.txt"})) << "no temporary file left";
        std::remove(path("out.txt").c_str());
        EXPECT_EQ(run_file(c.model, c.input), 1);
        EXPECT_FALSE(std::ifstream(path("out.txt")).good());
    }
    // The next block's limits are its own.
    EXPECT_EQ(run_file(FIELD_TEST_DATA "/two_limits.cof", "1907.0 D K150 45 -120\n1902.3 D K100 45 -120\n"),
              0)
        << err_text;
    // The limits themselves are answered.
    EXPECT_EQ(run_file(IGRF14, "2012.5 D K600 0 0\n2012.5 D M-1000 0 0\n2012.5 C K6370.2 0 0\n"), 0)
        << err_text;
    EXPECT_EQ(lines_of(read_file(path("out.txt"))).size(), 4u);

    EXPECT_EQ(run("'" + WMM2010 + "' 2012.5 D M100 -91 0"), 1);
    EXPECT_EQ(err_text, "field_calculator: latitude -91 is outside -90..90\n");
    EXPECT_EQ(out_text, "");
}

TEST_F(FieldCalculatorProgram, MissingInputOrUnwritableOutputFails) {
    EXPECT_EQ(run("'" + WMM2010 + "' f '" + path("none.txt") + "' '" + path("out.txt") + "'"), 1);
    EXPECT_NE(err_text.find(path("none.txt") + ": cannot open"), std::string::npos) << err_text;
    write_file(path("in.txt"), "2012.5 D M100 0 0\n");
    EXPECT_EQ(run("'" + WMM2010 + "' f '" + path("in.txt") + "' '" + path("no/such/dir/out.txt") + "'"), 1);
    EXPECT_NE(err_text.find("cannot create"), std::string::npos) << err_text;
    EXPECT_EQ(files(), std::vector<std::string>{"in.txt"});
}

TEST_F(FieldCalculatorProgram, DatesInTheYearAfterTheValidityWarnButCompute) {
    ASSERT_EQ(run_file(WMM2010, "2016.0 D M100 0 0\n2012.5 D M100 0 0\n2015.5 D M100 10 10\n"), 0);
    std::vector<std::string> warnings = lines_of(err_text);
    ASSERT_EQ(warnings.size(), 2u) << err_text;
    EXPECT_NE(
        warnings[0].find("warning: " + path("in.txt") +
                         ": line 1: date 2016.0 is outside the validity of WMM-2010 (2010.0 to 2015.0)"),
        std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[1].find("2 points"), std::string::npos) << warnings[1];
    EXPECT_EQ(lines_of(read_file(path("out.txt"))).size(), 4u);

    EXPECT_EQ(run("'" + WMM2010 + "' 2015.0 D M100 0 0"), 0);
    EXPECT_NE(err_text.find("warning: date 2015.0 is outside"), std::string::npos) << err_text;
    EXPECT_EQ(out_text.rfind("2015.0 D M100 0 0  ", 0), 0u) << out_text;
    EXPECT_EQ(run("'" + WMM2010 + "' 2016.01 D M100 0 0"), 1);
    EXPECT_EQ(out_text, "");
    EXPECT_NE(err_text.find("date 2016.01 is outside what WMM-2010 answers"), std::string::npos) << err_text;
}

// Splits a line at its spaces into the numbers it prints: an angle "150d 25m"
// becomes minutes; anything else that is not a number ("D", "M100", "NaN")
// is kept as text.
struct printed_line {
    std::vector<double> numbers;
    std::vector<std::string> texts;
};

static printed_line printed(const std::string &line) {
    printed_line p;
    std::istringstream in(line);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;)
        tokens.push_back(t);
    for (size_t i = 0; i < tokens.size(); i++) {
        const std::string &t = tokens[i];
        char *end;
        double v = std::strtod(t.c_str(), &end);
        if (i >= 5 && t.back() == 'd' && i + 1 < tokens.size()) {
            double minutes = std::strtod(tokens[++i].c_str(), nullptr);
            bool negative = t[0] == '-' || tokens[i][0] == '-';
            p.numbers.push_back((negative ? -1 : 1) * (std::fabs(v) * 60 + std::fabs(minutes)));
        } else if (i >= 5 && *end == '\0' && t != "NaN") {
            p.numbers.push_back(v);
        } else {
            p.texts.push_back(t);
        }
    }
    return p;
}

// Our lines against the real calculator's: every line within its last
// printed digit (a minute of angle, 0.1 nT or 0.1 minute a year); the count
// of lines identical byte for byte.
static size_t agreeing_lines(const std::vector<std::string> &ours, const std::vector<std::string> &theirs) {
    EXPECT_EQ(ours.size(), theirs.size());
    size_t identical = 0;
    for (size_t i = 0; i < ours.size() && i < theirs.size(); i++) {
        if (ours[i] == theirs[i]) {
            identical++;
            continue;
        }
        printed_line a = printed(ours[i]), b = printed(theirs[i]);
        EXPECT_EQ(a.texts, b.texts) << ours[i];
        if (a.numbers.size() != b.numbers.size()) {
            ADD_FAILURE() << "line " << i + 1 << ": " << ours[i] << "\n against " << theirs[i];
            continue;
        }
        for (size_t k = 0; k < a.numbers.size(); k++)
            EXPECT_LE(std::fabs(a.numbers[k] - b.numbers[k]), k < 2 ? 1.0 : 0.1 + 1e-9)
                << "line " << i + 1 << ": " << ours[i] << "\n against " << theirs[i];
    }
    return identical;
}

// The real calculator's answer to the tool's input file, with the model in
// the calculator's own format and in the .COF format: nearly every line is
// the same byte for byte, and every line is within its last printed digit.
TEST_F(FieldCalculatorProgram, WritesWhatTheRealCalculatorWrites) {
    const std::string real = read_file(FIELD_TEST_DATA "/output_2012.5_D_poles_89.99.txt");
    const std::string input = FIELD_TEST_DATA "/input_2012.5_D_poles_89.99.txt";
    for (const std::string &model :
         {std::string(FIELD_MODEL_DATA "/WMM2010_calculator_format.cof"), WMM2010}) {
        SCOPED_TRACE(model);
        ASSERT_EQ(run("'" + model + "' f '" + input + "' '" + path("out.txt") + "'"), 0) << err_text;
        EXPECT_EQ(err_text, "");
        std::vector<std::string> ours = lines_of(read_file(path("out.txt")));
        ASSERT_EQ(ours.size(), 2702u);
        size_t identical = agreeing_lines(ours, lines_of(real));
        EXPECT_EQ(identical, ours.size());
    }
}

// The international reference field's file of 26 models, 1900 to 2025, at
// points from 1900.5 to 2030.9: the block for each date, interpolation
// between blocks, the last block carried by its rates of degree 8 and a
// year past its end with a warning. The real calculator's 300 lines, byte
// for byte.
TEST_F(FieldCalculatorProgram, WritesWhatTheRealCalculatorWritesForManyModels) {
    const std::string input = FIELD_TEST_DATA "/input_IGRF14_300_points.txt";
    ASSERT_EQ(run("'" FIELD_MODEL_DATA "/IGRF14.COF' f '" + input + "' '" + path("out.txt") + "'"), 0)
        << err_text;
    EXPECT_NE(err_text.find("warning: 30 points in all have dates outside the validity"), std::string::npos)
        << err_text;
    std::vector<std::string> ours = lines_of(read_file(path("out.txt")));
    ASSERT_EQ(ours.size(), 301u);
    size_t identical =
        agreeing_lines(ours, lines_of(read_file(FIELD_TEST_DATA "/output_IGRF14_300_points.txt")));
    EXPECT_EQ(identical, ours.size());
}

// Within 0.001 degree of a geographic pole the calculator gives no
// declination and no north or east component; the line keeps its layout.
TEST_F(FieldCalculatorProgram, NoDeclinationAtTheGeographicPoles) {
    const std::string real = read_file(FIELD_TEST_DATA "/output_2012.5_D_poles_90.txt");
    ASSERT_EQ(run_file(FIELD_MODEL_DATA "/WMM2010_calculator_format.cof",
                       "2012.5 D M100 -90 -180\n2012.5 D M100 89.9995 0\n2012.5 D M100 89.998 0\n"),
              0)
        << err_text;
    std::vector<std::string> lines = lines_of(read_file(path("out.txt")));
    ASSERT_EQ(lines.size(), 4u);
    std::string first_real = lines_of(real)[1];
    // The NaN columns stand where the real line has them.
    for (size_t i = 0; i < first_real.size(); i++) {
        if (first_real.compare(i, 3, "NaN") == 0) {
            EXPECT_EQ(lines[1].compare(i, 3, "NaN"), 0) << lines[1] << "\n" << first_real;
        }
    }
    EXPECT_EQ(lines[1].size(), first_real.size());
    EXPECT_NE(lines[2].find("  NaN  "), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3].find("NaN"), std::string::npos) << lines[3];
}

// The same grid with the pole rows at -90 and 90: there the calculator takes
// the cosine of the latitude at 89.999 degrees while the sine keeps 90,
// which moves H, Z and F by up to 1 nT. Every line as the real one.
TEST_F(FieldCalculatorProgram, WritesWhatTheRealCalculatorWritesAtThePoles) {
    std::string input = read_file(FIELD_TEST_DATA "/input_2012.5_D_poles_89.99.txt");
    for (const char *pole : {" 89.99 ", " -89.99 "})
        for (size_t at; (at = input.find(pole)) != std::string::npos;)
            input.replace(at, std::strlen(pole), pole[1] == '-' ? " -90 " : " 90 ");
    ASSERT_EQ(run_file(FIELD_MODEL_DATA "/WMM2010_calculator_format.cof", input), 0) << err_text;
    std::vector<std::string> ours = lines_of(read_file(path("out.txt")));
    ASSERT_EQ(ours.size(), 2702u);
    EXPECT_EQ(agreeing_lines(ours, lines_of(read_file(FIELD_TEST_DATA "/output_2012.5_D_poles_90.txt"))),
              ours.size());
}

// The models' test values as the calculator prints them, one line each: D
// and I within a minute, H, X, Y, Z and F within 0.1 nT of the published
// values (the 2025 model's of six decimals, the 2020 model's of one). Its
// rates are one-year differences, not the published derivatives: those of
// X, Y and Z, linear in time, equal the derivatives; those of D, I, H and F
// are held to the model's own one-year differences.
TEST_F(FieldCalculatorProgram, PrintsTheModelMakersTestValues) {
    const struct {
        std::string model, values;
    } files[] = {
        {FIELD_MODEL_DATA "/WMM2025.COF", FIELD_TEST_DATA "/WMM2025_FINAL_TEST_VALUES_HIGHPREC.txt"},
        {WMM2020, FIELD_TEST_DATA "/WMM2020_TEST_VALUES.txt"},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.values);
        const std::vector<published_value> points = read_published_values(file.values);
        ASSERT_EQ(points.size(), 100u);
        std::string input;
        for (const published_value &p : points) {
            char line[100];
            std::snprintf(line, sizeof line, "%.1f D K%g %g %g\n", p.year, p.height, p.latitude, p.longitude);
            input += line;
        }
        ASSERT_EQ(run_file(file.model, input), 0) << err_text;
        std::vector<std::string> lines = lines_of(read_file(path("out.txt")));
        ASSERT_EQ(lines.size(), 1 + points.size());
        field_model model;
        char why[256];
        ASSERT_TRUE(load_field_model(file.model.c_str(), &model, why, sizeof why)) << why;
        for (size_t i = 0; i < points.size(); i++) {
            const published_value &p = points[i];
            SCOPED_TRACE(lines[i + 1]);
            const printed_line line = printed(lines[i + 1]);
            ASSERT_EQ(line.numbers.size(), 14u);  // D I H X Y Z F and their rates
            field_at_date now, later;
            prepare_field(model, p.year, &now);
            prepare_field(model, p.year + 1.0, &later);
            const field_elements a = evaluate_geodetic(now, p.latitude, p.longitude, p.height);
            const field_elements b = evaluate_geodetic(later, p.latitude, p.longitude, p.height);
            const double differences[4] = {std::remainder(b.d - a.d, 360.0) * 60, (b.i - a.i) * 60, b.h - a.h,
                                           b.f - a.f};
            for (int k = 0; k < 7; k++)
                EXPECT_NEAR(line.numbers[k], k < 2 ? p.value[k] * 60 : p.value[k], k < 2 ? 1.0 : 0.1 + 1e-9)
                    << "element " << k;
            const int rate_column[4] = {7, 8, 9, 13};  // dD dI dH dF
            for (int k = 0; k < 4; k++)
                EXPECT_NEAR(line.numbers[rate_column[k]], differences[k], 0.1)
                    << "rate column " << rate_column[k];
            for (int k = 3; k < 6; k++)  // dX dY dZ
                EXPECT_NEAR(line.numbers[7 + k], p.rate[k], 0.1 + 1e-9) << "rate of element " << k;
        }
    }
}
