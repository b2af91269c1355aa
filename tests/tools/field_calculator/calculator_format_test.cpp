// The calculator's input and output lines.
#include "calculator_format.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

// Reads a line that must be accepted. EXPECT_TRUE records a refusal with its reason but does not
// stop the test, so the point is returned either way.
static calculator_point parse(const std::string &line) {
    calculator_point point;
    char why[256] = "";
    EXPECT_TRUE(parse_input_line(line.data(), (int)line.size(), &point, why, sizeof why)) << line << ": " << why;
    return point;
}

static std::string angle(double degrees) {
    char out[CALCULATOR_ANGLE_SIZE];
    format_angle(out, sizeof out, degrees);
    return out;
}

// Minutes are rounded, and the sign is printed once: 150.18 has 0.18 * 60 = 10.8 minutes, printed
// as 11, while -0.004 has 0.24, which rounds to 0 and loses its minus. 10.9999 has 59.994, which
// rounds to 60 and so becomes 11d 0m.
TEST(CalculatorFormat, AnglesAsDegreesAndMinutes) {
    const struct {
        double degrees;
        const char *text;
    } cases[] = {
        {150.18, " 150d 11m"},   {-52.517, " -52d 31m"}, {-150.2, "-150d 12m"},
        {10.9999, "  11d  0m"},  // 60 minutes carry into the degrees
        {-10.9999, " -11d  0m"}, {179.9999, " 180d  0m"}, {-0.9999, "  -1d  0m"},
        {-0.6, "   0d -36m"},  // no degrees to carry the sign: the minutes do
        {-1.0 / 60, "   0d -1m"},  {0.6, "   0d 36m"},   {-0.004, "   0d  0m"},
        {0.0, "   0d  0m"},    {-0.0, "   0d  0m"},   {-90.0, " -90d  0m"},
        {-179.99, "-179d 59m"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(angle(c.degrees), c.text) << c.degrees;
}

TEST(CalculatorFormat, OutputLineLayout) {
    // Tabs, doubled blanks and the line end of the input must not reach the output: the echoed
    // fields are joined by single spaces, which a reader that counts spaces relies on.
    calculator_point point = parse("2012.5\tM  M100 -90 -180\r\n");
    // The elements are given as X, Y, Z, H, F, D, I, but the line prints D, I, H, X, Y, Z, F.
    // Distinct values make a swapped column show.
    field_elements field = {-14488.7, 8220.3, -52522.3, 16658.2, 55100.7, 150.43, -72.4};
    char out[CALCULATOR_LINE_MAX + 1];
    int n = format_output_line(out, sizeof out, point, field);
    EXPECT_EQ(std::string(out),
              "2012.5 M M100 -90 -180   150d 26m   -72d 24m   16658.2  -14488.7    8220.3  -52522.3   55100.7");
    // The returned length leaves out the terminating NUL.
    EXPECT_EQ(n, (int)std::strlen(out));
    EXPECT_EQ(std::string(CALCULATOR_HEADER),
              "Date Coord-System Altitude Latitude Longitude D_deg D_min I_deg I_min H_nT X_nT Y_nT Z_nT F_nT");
}

// How the table tool reads a line back: cross five spaces, the degrees up to
// "d" (leading spaces, an optional minus, digits), skip "d" and one
// character, the minutes up to the next "m".
static bool read_back(const char *line, int *degrees, int *minutes) {
    const char *s = line;
    // The five echoed fields are each followed by a space, so the fifth space ends the longitude
    // and the search for "d" starts at the declination.
    for (int spaces = 0; spaces < 5; s++) {
        if (*s == '\0')
            return false;
        if (*s == ' ')
            spaces++;
    }
    const char *d = std::strchr(s, 'd');
    if (d == nullptr)
        return false;
    std::string degree_text(s, d);
    size_t first = degree_text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    degree_text = degree_text.substr(first);
    // Only digits may follow the optional minus, so a "d" found further along, past other text, is
    // refused.
    for (size_t i = degree_text[0] == '-' ? 1 : 0; i < degree_text.size(); i++)
        if (!std::isdigit((unsigned char)degree_text[i]))
            return false;
    // d + 2 lands on the minutes or their padding: in "0d -36m" it points at the minus, and in
    // "11d  0m" at a space, which atoi skips.
    const char *m = std::strchr(d + 2, 'm');
    if (m == nullptr)
        return false;
    *degrees = std::atoi(degree_text.c_str());
    *minutes = std::atoi(std::string(d + 2, m).c_str());
    return true;
}

TEST(CalculatorFormat, LinesReadBackAsTheToolReadsThem) {
    const struct {
        double declination;
        // For -0.6 the degrees read back as 0 and the minutes as -36, so the sign survives only in
        // the minutes.
        int degrees, minutes;
    } cases[] = {{150.18, 150, 11}, {-52.517, -52, 31}, {-0.6, 0, -36}, {10.9999, 11, 0}, {-179.99, -179, 59}};
    const char *inputs[] = {"2012.5 M M100 -90 -180", "2025.25 C K6371.2 12.125 -359.5"};
    for (const char *input : inputs) {
        calculator_point point = parse(input);
        for (const auto &c : cases) {
            field_elements field = {1, 2, 3, 4, 5, c.declination, -45.5};
            char out[CALCULATOR_LINE_MAX + 1];
            // Stops here on a refusal, since the buffer would then hold no line to read back.
            ASSERT_GT(format_output_line(out, sizeof out, point, field), 0);
            // 999 is no possible answer, so a value that read_back did not set shows up in the
            // comparison.
            int degrees = 999, minutes = 999;
            EXPECT_TRUE(read_back(out, &degrees, &minutes)) << out;
            EXPECT_EQ(degrees, c.degrees) << out;
            EXPECT_EQ(minutes, c.minutes) << out;
        }
    }
}

TEST(CalculatorFormat, ReadsInputLines) {
    // Altitudes end up in kilometres: M100 is 100 metres, 0.1 km, and F1000 is 1000 feet, 0.3048
    // km. With C the number is a distance from the Earth's centre and is kept as 6371.2. Latitude
    // 90 and longitudes 360 and -360 are still inside their ranges.
    const struct {
        const char *line;
        double year;
        char coord;
        double altitude_km, latitude, longitude;
    } cases[] = {
        {"2012.5 M M100 -90 -180", 2012.5, 'M', 0.1, -90, -180},
        {"  2020 D K-0.5 45.25 360  ", 2020, 'D', -0.5, 45.25, 360},
        {"2020.0 M F1000 90 -360\r", 2020, 'M', 0.3048, 90, -360},
        {"2027.1\tC\tK6371.2\t-12.5\t10", 2027.1, 'C', 6371.2, -12.5, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        calculator_point point = parse(c.line);
        EXPECT_EQ(point.year, c.year);
        EXPECT_EQ(point.coord, c.coord);
        // Unit conversion may round the last bit, so the altitude is compared with a small
        // tolerance; the other numbers are compared exactly.
        EXPECT_DOUBLE_EQ(point.altitude_km, c.altitude_km);
        EXPECT_EQ(point.latitude, c.latitude);
        EXPECT_EQ(point.longitude, c.longitude);
    }
    // The point keeps the fields as typed as well as their values, so the output line can echo
    // "2012.50" and "+5" unchanged.
    calculator_point kept = parse("2012.50 M M100.0 -0 +5");
    EXPECT_STREQ(kept.date_text, "2012.50");
    EXPECT_STREQ(kept.altitude_text, "M100.0");
    EXPECT_STREQ(kept.latitude_text, "-0");
    EXPECT_STREQ(kept.longitude_text, "+5");
    EXPECT_TRUE(blank_input_line(" \t\r\n", 4));
    EXPECT_TRUE(blank_input_line("", 0));
    EXPECT_FALSE(blank_input_line("  x", 3));
}

TEST(CalculatorFormat, RefusesBadInputLines) {
    // The other four fields, 2012.5, M, M100 and 0, have 6 + 1 + 4 + 1 = 12 characters; 69 zeros
    // bring the total to 81. As a number the zeros are a valid longitude, so only the length can
    // refuse the line.
    const std::string eighty_one(81 - 12, '0');
    // Each reason is a part of the message, enough to show which rule refused the line. Zero or
    // negative distances are refused for C only: K-0.5 with D is accepted above. The last string
    // is built with its length, 18, because a plain C string would end at the NUL inside it.
    const struct {
        std::string line, reason;
    } cases[] = {
        {"2012.5 M M100 -90", "expected 5 fields (DATE COORD ALT LAT LON), found 4"},
        {"2012.5 M M100 -90 -180 7", "found 6"},
        {"2012,5 M M100 0 0", "date \"2012,5\" is not a decimal year"},
        {"inf M M100 0 0", "date"},
        {"2012.5 Q M100 0 0", "coordinate system \"Q\" is not D, M or C"},
        {"2012.5 MM M100 0 0", "coordinate system"},
        {"2012.5 m M100 0 0", "coordinate system"},
        {"2012.5 M 100 0 0", "altitude \"100\" is not K, M or F followed by a number"},
        {"2012.5 M M 0 0", "altitude"},
        {"2012.5 M M 100 0 0", "found 6"},
        {"2012.5 M Mx 0 0", "altitude"},
        {"2012.5 M M-nan 0 0", "altitude"},
        {"2012.5 C K0 0 0", "distance from the Earth's centre \"K0\" is not positive"},
        {"2012.5 C M-5 0 0", "not positive"},
        {"2012.5 M M100 north 0", "latitude \"north\" is not a number"},
        {"2012.5 M M100 95 0", "latitude 95 is outside -90..90"},
        {"2012.5 M M100 -90.001 0", "outside -90..90"},
        {"2012.5 M M100 0 360.5", "longitude 360.5 is outside -360..360"},
        {"2012.5 M M100 0 10e", "longitude \"10e\" is not a number"},
        {"2012.5 M M100 0 " + eighty_one, "81 characters long together, more than 80"},
        {std::string("2012.5 M M100 0\0 0", 18), "NUL character"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        calculator_point point;
        char why[256] = "";
        EXPECT_FALSE(parse_input_line(c.line.data(), (int)c.line.size(), &point, why, sizeof why));
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << why;
    }
}

// 80 characters of fields with the widest elements make exactly the longest
// line; values too large for their columns are refused, not printed long.
TEST(CalculatorFormat, LinesStayWithinTheirLength) {
    // The fields without their spaces have 6 + 1 + 4 + 5 + 2 = 18 characters, and the 62 zeros
    // make 80, the most allowed.
    std::string fields = "2012.5 M M100 -89.5 1." + std::string(80 - 18, '0');
    calculator_point point = parse(fields);
    // Angles between -1 and 0 print longest: -0.6 and -0.5 give "0d -36m" and "0d -30m", where the
    // minus widens the minutes, unlike "-52d 31m".
    field_elements widest = {-99999.9, -99999.9, -99999.9, 99999.9, 99999.9, -0.6, -0.5};
    // The spare bytes keep the buffer's size from being what limits the line.
    char out[CALCULATOR_LINE_MAX + 8];
    EXPECT_EQ(format_output_line(out, sizeof out, point, widest), CALCULATOR_LINE_MAX);

    // 2e7 prints as 20000000.0, ten characters against seven for 99999.9, and three elements have
    // it. That is too long after 80 characters of fields but still fits after the short ones
    // below.
    field_elements huge = {2e7, 0, 0, 2e7, 2e7, 0, 0};
    EXPECT_EQ(format_output_line(out, sizeof out, point, huge), -1);
    calculator_point short_point = parse("2012.5 M M100 0 0");
    EXPECT_GT(format_output_line(out, sizeof out, short_point, huge), 0);
    // A NaN is refused however short the line is.
    field_elements broken = {std::nan(""), 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(format_output_line(out, sizeof out, short_point, broken), -1);
    // The echoed fields alone take 17 characters, so 20 bytes cannot hold the angles too; the
    // answer is -1, not a cut line.
    char small[20];
    EXPECT_EQ(format_output_line(small, sizeof small, short_point, widest), -1);
}
