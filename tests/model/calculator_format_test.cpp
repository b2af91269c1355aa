// The calculator's input and output lines.
#include "calculator_files.h"
#include "calculator_format.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

static calculator_point parse(const std::string &line) {
    calculator_point point;
    char why[256] = "";
    EXPECT_TRUE(parse_input_line(line.data(), (int)line.size(), &point, why, sizeof why))
        << line << ": " << why;
    return point;
}

static std::string angle(double degrees) {
    char out[CALCULATOR_ANGLE_SIZE];
    format_angle(out, sizeof out, degrees);
    return out;
}

TEST(CalculatorFormat, AnglesAsDegreesAndMinutes) {
    const struct {
        double degrees;
        const char *text;
    } cases[] = {
        {150.18, " 150d 11m"},    {-52.517, " -52d 31m"},
        {-150.2, "-150d 12m"},    {26.9999, "  26d 60m"},  // the minutes round up to 60 and stay there
        {-10.9999, " -10d 60m"},  {-0.9999, "   0d -60m"},
        {-0.55, "   0d -33m"},  // no degrees to carry the sign: the minutes do
        {-1.0 / 60, "   0d -1m"}, {0.6, "   0d 36m"},
        {-0.004, "   0d -0m"},    {0.0, "   0d  0m"},
        {-90.0, " -90d  0m"},     {-179.99, "-179d 59m"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(angle(c.degrees), c.text) << c.degrees;
}

// Two lines of the calculator's own output, from the values they print.
TEST(CalculatorFormat, OutputLineLayout) {
    calculator_point point = parse("2012.5\tD  M100 -89.99 -180\r\n");
    calculator_answer answer = {};
    answer.now = {-14483.7, 8221.2, -52531.4, 16654.3, 55108.2, 150 + 25 / 60.0, -72 - 25 / 60.0};
    answer.rate = {8.2, 34.0, 67.8, 9.6, -61.7, -6.9 / 60, 1.9 / 60};
    char out[CALCULATOR_LINE_MAX + 1];
    int n = format_output_line(out, sizeof out, point, answer);
    EXPECT_EQ(std::string(out),
              "2012.5 D M100 -89.99 -180   150d 25m   -72d 25m   16654.3 -14483.7   8221.2 -52531.4  55108.2"
              "    -6.9       1.9          9.6      8.2     34.0     67.8    -61.7");
    EXPECT_EQ(n, (int)std::strlen(out));

    point = parse("2012.5 D M100 -90 -180");
    answer.now = {1, 2, -52523.2, 16657.8, 55101.4, 0, -72 - 24 / 60.0};
    answer.rate = {1, 2, 67.8, 9.6, -61.7, 0, 1.9 / 60};
    answer.at_geographic_pole = true;
    ASSERT_GT(format_output_line(out, sizeof out, point, answer), 0);
    EXPECT_EQ(std::string(out),
              "2012.5 D M100 -90 -180  NaN         -72d 24m   16657.8      NaN      NaN -52523.2  55101.4"
              "      NaN      1.9          9.6      NaN      NaN     67.8    -61.7");
    EXPECT_EQ(
        std::string(CALCULATOR_HEADER),
        "Date Coord-System Altitude Latitude Longitude D_deg D_min I_deg I_min H_nT X_nT Y_nT Z_nT F_nT "
        "dD_min dI_min dH_nT dX_nT dY_nT dZ_nT dF_nT");
}

// The table builder reads every line back to the declination it was
// printed from, rounded to whole degrees, and finds the echo of the point.
TEST(CalculatorFormat, LinesReadBackAsTheToolReadsThem) {
    const struct {
        double declination;
        int whole;
    } cases[] = {{150.18, 150}, {-52.517, -53},  {-0.55, -1}, {-0.004, 0},
                 {26.9999, 27}, {-179.99, -180}, {7.49, 7}};
    const char *inputs[] = {"2012.5 D M100 -90 -180", "2025.25 C K6371.2 12.125 -179.5"};
    for (const char *input : inputs) {
        calculator_point point = parse(input);
        for (const auto &c : cases) {
            calculator_answer answer = {};
            answer.now = {1, 2, 3, 4, 5, c.declination, -45.5};
            char out[CALCULATOR_LINE_MAX + 1];
            int n = format_output_line(out, sizeof out, point, answer);
            ASSERT_GT(n, 0);
            line_reading r = read_calculator_line(out, n);
            EXPECT_EQ(r.problem, line_problem::none) << out;
            EXPECT_EQ(r.declination, c.whole) << out;
            EXPECT_EQ(std::string(r.echo[ECHO_LATITUDE], r.echo_length[ECHO_LATITUDE]), point.latitude_text);
        }
    }
}

// Every spelling the calculator takes, read as it reads it: the
// coordinate letter in either case and words beginning with it, unit
// letters in either case, exponents, each number by its start (the text
// after it dropped, "nan" a number of no digits, 0), DEG,MIN,SEC with
// whole parts, DEG,MIN as its degrees, YEAR,MONTH,DAY counting the day
// itself. note says whether the point carries a note of how it was read.
TEST(CalculatorFormat, ReadsInputLines) {
    const struct {
        const char *line;
        double year;
        char coord;
        double altitude_km, latitude, longitude;
        bool note;
    } cases[] = {
        {"2012.5 D M100 -90 -180", 2012.5, 'D', 0.1, -90, -180, false},
        {"  2020 d K-0.5 45.25 180  ", 2020, 'D', -0.5, 45.25, 180, false},
        {"2020.0 Dgeodetic F1000 90 -180\r", 2020, 'D', 0.3048, 90, -180, false},
        {"2027.1\tc\tK6371.2\t-12.5\t10", 2027.1, 'C', 6371.2, -12.5, 10, false},
        {"2012.5 Cgeocentric K6.4e3 1.25E1 -1e2", 2012.5, 'C', 6400, 12.5, -100, false},
        {"2.0125e3 D M1E2 0 0", 2012.5, 'D', 0.1, 0, 0, false},
        {"2012.5 D M100 0 0 a comment 7 8", 2012.5, 'D', 0.1, 0, 0, false},
        {"1947.32 D m1389.24 45 -120", 1947.32, 'D', 1.38924, 45, -120, false},
        {"2012.5 D k1 0 0", 2012.5, 'D', 1, 0, 0, false},
        {"2012.5 D f1000 0 0", 2012.5, 'D', 0.3048, 0, 0, false},
        {"2012.5 C k6370.2 0 0", 2012.5, 'C', 6370.2, 0, 0, false},
        // A number by its start.
        {"1947.32x D M100x 45x -120", 1947.32, 'D', 0.1, 45, -120, true},
        {"2012.5e D M0x64 nan 0", 2012.5, 'D', 0, 0, 0, true},
        {"2012.5 D M 0 0", 2012.5, 'D', 0, 0, 0, true},
        // DEG,MIN,SEC: whole parts, the sign the degrees'.
        {"2012.5 D M100 45,30,36 -120,15,0", 2012.5, 'D', 0.1, 45.51, -120.25, false},
        {"2012.5 D M100 -60,23,22.7 180,0,0.5", 2012.5, 'D', 0.1, -(60 + 23 / 60.0 + 22 / 3600.0), 180, true},
        {"2012.5 D M100 -30,8, 0,0,0", 2012.5, 'D', 0.1, -(30 + 8 / 60.0), 0, false},
        {"2012.5 D M100 0,-30,0 0,0,-30", 2012.5, 'D', 0.1, -0.5, -30 / 3600.0, true},
        {"2012.5 D M100 45,75,0 179,60,0", 2012.5, 'D', 0.1, 46.25, 180, true},
        {"2012.5 D M100 89,59,60 0,0,0", 2012.5, 'D', 0.1, 90, 0, true},
        {"2012.5 D M100 45,30.5,0 45.5,30,0", 2012.5, 'D', 0.1, 45.5, 45.5, true},
        {"2012.5 D M100 -0,30,0 0,0,0", 2012.5, 'D', 0.1, 0.5, 0, true},
        // DEG,MIN is its degrees.
        {"2012.5 D M100 -60,23 -120,15", 2012.5, 'D', 0.1, -60, -120, true},
        // YEAR,MONTH,DAY: the day counted, not held to its month.
        {"2012,1,1 D M100 0 0", 2012 + 1 / 366.0, 'D', 0.1, 0, 0, false},
        {"2012,7,1 D M100 0 0", 2012 + 183 / 366.0, 'D', 0.1, 0, 0, false},
        {"2013,7,2 D M100 0 0", 2013 + 183 / 365.0, 'D', 0.1, 0, 0, false},
        {"2012,12,31 D M100 0 0", 2013.0, 'D', 0.1, 0, 0, false},
        {"2000,3,1 D M100 0 0", 2000 + 61 / 366.0, 'D', 0.1, 0, 0, false},
        {"1900,3,1 D M100 0 0", 1900 + 60 / 365.0, 'D', 0.1, 0, 0, false},
        {"+2012,7,1 D M100 0 0", 2012 + 183 / 366.0, 'D', 0.1, 0, 0, false},
        {"2013,2,29 D M100 0 0", 2013 + 60 / 365.0, 'D', 0.1, 0, 0, true},
        {"2012,2,30 D M100 0 0", 2012 + 61 / 366.0, 'D', 0.1, 0, 0, true},
        {"2012,1,32 D M100 0 0", 2012 + 32 / 366.0, 'D', 0.1, 0, 0, true},
        {"2012,7 D M100 0 0", 2012 + 182 / 366.0, 'D', 0.1, 0, 0, true},
        {"2012,7,1.9 D M100 0 0", 2012 + 183 / 366.0, 'D', 0.1, 0, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        calculator_point point = parse(c.line);
        EXPECT_DOUBLE_EQ(point.year, c.year);
        EXPECT_EQ(point.coord, c.coord);
        EXPECT_DOUBLE_EQ(point.altitude_km, c.altitude_km);
        EXPECT_DOUBLE_EQ(point.latitude, c.latitude);
        EXPECT_DOUBLE_EQ(point.longitude, c.longitude);
        EXPECT_EQ(point.note[0] != '\0', c.note) << point.note;
    }
    calculator_point kept = parse("2012,7,1 dgeo M100.0 -0,0,0 45,30,0 and more");
    EXPECT_STREQ(kept.date_text, "2012,7,1");
    EXPECT_STREQ(kept.coord_text, "dgeo");
    EXPECT_STREQ(kept.altitude_text, "M100.0");
    EXPECT_STREQ(kept.latitude_text, "-0,0,0");
    EXPECT_STREQ(kept.longitude_text, "45,30,0");
    EXPECT_STREQ(parse("2012.5 D M100 -60,23 -120,15").note,
                 "latitude \"-60,23\" is read as -60: the calculator drops the minutes of DEG,MIN (write "
                 "DEG,MIN,SEC)");
    EXPECT_STREQ(parse("2013,2,29 D M100 0 0").note,
                 "date \"2013,2,29\" is read as day 60 of 2013, 2013.164384");
    EXPECT_TRUE(blank_input_line(" \t\r\n", 4));
    EXPECT_TRUE(blank_input_line("", 0));
    EXPECT_FALSE(blank_input_line("  x", 3));
}

// What the calculator refuses, what it answers with garbage (a month
// outside 1..12) and what it reads plainly wrong: a hemisphere letter, a
// unit letter it ignores for C.
TEST(CalculatorFormat, RefusesBadInputLines) {
    const std::string eighty_one(81 - 12, '0');
    const struct {
        std::string line, reason;
    } cases[] = {
        {"2012.5 D M100 -90", "expected 5 fields (DATE COORD ALT LAT LON), found 4"},
        {"19473.2E-1 D M100 0 0", "date \"19473.2E-1\": a minus after its start makes it a range of dates"},
        {"2012-2013 D M100 0 0", "range of dates"},
        {"2012,0,1 D M100 0 0", "date \"2012,0,1\": month 0 is not 1..12"},
        {"2012,13,1 D M100 0 0", "month 13 is not 1..12"},
        {"2012,,1 D M100 0 0", "date \"2012,,1\": the month is not a number"},
        {",7,1 D M100 0 0", "the year is not a number"},
        {"2012,1,1,1 D M100 0 0", "date \"2012,1,1,1\" has more parts than YEAR,MONTH,DAY"},
        {"2012,1,1234567890 D M100 0 0", "a part has more than 9 digits"},
        {"inf D M100 0 0", "date \"inf\" is not a decimal year or YEAR,MONTH,DAY"},
        {"x2012 D M100 0 0", "date \"x2012\" is not"},
        {"1e999 D M100 0 0", "date \"1e999\" is too large"},
        {"2012.5 Q M100 0 0", "coordinate system \"Q\" is not D (geodetic) or C (geocentric)"},
        {"2012.5 M M100 0 0", "coordinate system \"M\""},
        {"2012.5 D 100 0 0", "altitude \"100\" does not begin with a unit letter K, M or F"},
        {"2012.5 D X100 0 0", "altitude \"X100\" does not begin with a unit letter"},
        {"2012.5 D K1e999 0 0", "altitude \"K1e999\" is too large"},
        {"2012.5 C K0 0 0", "distance from the Earth's centre \"K0\" is not positive"},
        {"2012.5 C M6400000 0 0", "distance from the Earth's centre \"M6400000\" is not in km"},
        {"2012.5 C f21000000 0 0", "not in km"},
        {"2012.5 D M100 45N 0", "latitude \"45N\" carries a hemisphere letter"},
        {"2012.5 D M100 0 120W", "longitude \"120W\" carries a hemisphere letter"},
        {"2012.5 D M100 12.5s 0", "hemisphere letter"},
        {"2012.5 D M100 45,30,0N 0,0,0", "hemisphere letter"},
        {"2012.5 D M100 95 0", "latitude 95 is outside -90..90"},
        {"2012.5 D M100 -90.001 0", "outside -90..90"},
        {"2012.5 D M100 90,0,1 0,0,0", "latitude 90,0,1 is outside -90..90"},
        {"2012.5 D M100 0 180.5", "longitude 180.5 is outside -180..180"},
        {"2012.5 D M100 0 -181", "outside -180..180"},
        {"2012.5 D M100 0 1e999", "longitude \"1e999\" is too large"},
        {"2012.5 D M100 0,0,0 180,0,1", "longitude 180,0,1 is outside -180..180"},
        {"2012.5 D M100 -60,23,22 -120.5",
         "latitude \"-60,23,22\" and longitude \"-120.5\": one is DEG,MIN,SEC and the other not"},
        {"2012.5 D M100 45 -120,15,0", "one is DEG,MIN,SEC and the other not"},
        {"2012.5 D M100 45,30,10,5 0", "latitude \"45,30,10,5\" has more parts than DEG,MIN,SEC"},
        {"2012.5 D M100 45,123456789012345678901,0 0,0,0",
         "latitude \"45,123456789012345678901,0\": a part has more than 9 digits"},
        {"2012.5 D M100 0 " + eighty_one, "81 characters long together, more than 80"},
        {std::string("2012.5 D M100 0\0 0", 18), "NUL character"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        calculator_point point;
        char why[256] = "";
        EXPECT_FALSE(parse_input_line(c.line.data(), (int)c.line.size(), &point, why, sizeof why));
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << why;
    }
}

// Values print at whatever width they need; only a value that is not a
// number, or a buffer too small, gives no line.
TEST(CalculatorFormat, LinesThatCannotBePrinted) {
    calculator_point point = parse("2012.5 D M100 0 0");
    calculator_answer answer = {};
    answer.now = {2e7, 0, 0, 2e7, 2e7, 0, 0};
    char out[CALCULATOR_LINE_MAX + 1];
    EXPECT_GT(format_output_line(out, sizeof out, point, answer), 0);
    answer.now.x = std::nan("");
    EXPECT_EQ(format_output_line(out, sizeof out, point, answer), -1);
    answer.now.x = 0;
    char small[20];
    EXPECT_EQ(format_output_line(small, sizeof small, point, answer), -1);
}

// A field pointing south along the equator, a micro-nT east of it at
// longitude 0: atan2 gives 180 degrees less 6e-8, printed "179d 60m"; the
// calculator's half-angle form finds H + X below 1e-4 nT and takes exactly
// half a turn.
TEST(CalculatorFormat, DeclinationOfAFieldPointingSouthIsHalfATurn) {
    field_model model;
    char why[256] = "";
    ASSERT_TRUE(load_field_model(FIELD_TEST_DATA "/south_dipole.COF", &model, why, sizeof why)) << why;
    calculator_model prepared;
    prepare_calculator_model(model, 2000.0, &prepared);
    calculator_answer answer = evaluate_calculator_point(prepared, parse("2000.0 C K6371.2 0 0"));
    ASSERT_GT(answer.now.y, 0.0);
    ASSERT_LT(answer.now.x, 0.0);
    EXPECT_LT(std::atan2(answer.now.y, answer.now.x) * 180.0 / M_PI, 180.0);
    EXPECT_EQ(answer.now.d, 180.0);
    EXPECT_EQ(angle(answer.now.d), " 180d  0m");
}
