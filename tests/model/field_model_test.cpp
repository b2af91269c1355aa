// The main-field model: published check values, an analytic dipole, the
// poles, the validity window and malformed coefficient files.
#include "calculator_format.h"
#include "field_model.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

static field_model load(const std::string &path) {
    field_model model;
    char why[256] = "";
    EXPECT_TRUE(load_field_model(path.c_str(), &model, why, sizeof why)) << path << ": " << why;
    return model;
}

static const std::string TEST_DATA = FIELD_TEST_DATA;
static const std::string MODEL_DATA = FIELD_MODEL_DATA;

struct check_value {
    const char *file;
    double year, lat, lon, x, y, z, d;
};

TEST(FieldModel, PublishedCheckValues) {
    const check_value cases[] = {
        {FIELD_TEST_DATA "/WMM2020.COF", 2020.0, 80, 0, 6570.4, -146.3, 54606.0, -1.28},
        {FIELD_TEST_DATA "/WMM2020.COF", 2020.0, 0, 120, 39624.3, 109.9, -10932.5, 0.16},
        {FIELD_TEST_DATA "/WMM2020.COF", 2020.0, -80, 240, 5940.6, 15772.1, -52480.8, 69.36},
        {FIELD_MODEL_DATA "/WMM2025.COF", 2025.0, 80, 0, 6521.6, 145.9, 54791.5, 1.28},
        {FIELD_MODEL_DATA "/WMM2025.COF", 2025.0, 0, 120, 39677.8, -109.6, -10580.2, -0.16},
        {FIELD_MODEL_DATA "/WMM2025.COF", 2025.0, -80, 240, 6117.5, 15751.9, -52022.5, 68.78},
    };
    for (const check_value &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.lat) + ", " + std::to_string(c.lon));
        field_model model = load(c.file);
        field_at_date prepared;
        prepare_field(model, c.year, &prepared);
        field_elements e = evaluate_geodetic(prepared, c.lat, c.lon, 0.0);
        // The published values are rounded to 0.1 nT and 0.01 degree.
        EXPECT_NEAR(e.x, c.x, 0.1);
        EXPECT_NEAR(e.y, c.y, 0.1);
        EXPECT_NEAR(e.z, c.z, 0.1);
        EXPECT_NEAR(e.d, c.d, 0.01);
        EXPECT_NEAR(e.h, std::hypot(e.x, e.y), 1e-6);
        EXPECT_NEAR(e.f, std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z), 1e-6);
        EXPECT_NEAR(e.i, std::atan2(e.z, e.h) * 180.0 / M_PI, 1e-9);
    }
}

// The test values the model's makers publish, heights above the ellipsoid,
// rates the model's derivatives at the date: the 2025 model's 100 points of
// six decimals (2025.0 to 2029.5, 0 to 98 km) within 0.05 nT and nT a year,
// their angles (two decimals) within half a unit of the last digit and the
// angles' rates within 1e-5 degree a year; the 2020 model's 100 points of
// one decimal within half a unit of the last digit.
TEST(FieldModel, PublishedTestValuesWithRates) {
    const struct {
        std::string model, values;
        double angle, intensity, angle_rate, intensity_rate;
    } files[] = {
        {MODEL_DATA + "/WMM2025.COF", TEST_DATA + "/WMM2025_FINAL_TEST_VALUES_HIGHPREC.txt", 0.005, 0.05,
         1e-5, 0.05},
        {TEST_DATA + "/WMM2020.COF", TEST_DATA + "/WMM2020_TEST_VALUES.txt", 0.005, 0.05, 0.05, 0.05},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.values);
        field_model model = load(file.model);
        const std::vector<test_support::published_value> points =
            test_support::read_published_values(file.values);
        ASSERT_EQ(points.size(), 100u);
        for (const auto &c : points) {
            SCOPED_TRACE(std::to_string(c.latitude) + ", " + std::to_string(c.longitude) + " at " +
                         std::to_string(c.year) + ", " + std::to_string(c.height) + " km");
            field_at_date at, rate_at;
            prepare_field(model, c.year, &at);
            prepare_field_rate(model, c.year, &rate_at);
            field_elements e = evaluate_geodetic(at, c.latitude, c.longitude, c.height);
            field_elements r =
                element_rates(e, evaluate_geodetic(rate_at, c.latitude, c.longitude, c.height));
            const double value[7] = {e.d, e.i, e.h, e.x, e.y, e.z, e.f};
            const double rate[7] = {r.d, r.i, r.h, r.x, r.y, r.z, r.f};
            for (int k = 0; k < 7; k++) {
                EXPECT_NEAR(value[k], c.value[k], (k < 2 ? file.angle : file.intensity) + 1e-9)
                    << "element " << k;
                EXPECT_NEAR(rate[k], c.rate[k], (k < 2 ? file.angle_rate : file.intensity_rate) + 1e-9)
                    << "rate of element " << k;
            }
        }
    }
}

TEST(FieldModel, ReadsTheShippedFiles) {
    field_model model = load(MODEL_DATA + "/WMM2010.COF");
    EXPECT_EQ(model.epoch, 2010.0);
    EXPECT_STREQ(model.name, "WMM-2010");
    EXPECT_EQ(model.degree, 12);
    EXPECT_EQ(model.block[0].g[1][0], -29496.6);
    EXPECT_EQ(model.block[0].h_rate[1][1], -25.9);
    EXPECT_EQ(model.valid_until, 2015.0);

    // The same model in the calculator's own format.
    field_model own = load(MODEL_DATA + "/WMM2010_calculator_format.cof");
    EXPECT_EQ(own.epoch, 2010.0);
    EXPECT_EQ(own.valid_until, 2015.0);
    EXPECT_STREQ(own.name, "WMM2010");
    EXPECT_EQ(own.degree, 12);
    for (int n = 1; n <= 12; n++)
        for (int m = 0; m <= n; m++) {
            EXPECT_EQ(own.block[0].g[n][m], model.block[0].g[n][m]);
            EXPECT_EQ(own.block[0].h_rate[n][m], model.block[0].h_rate[n][m]);
        }
}

// g(1,0) = -1000 nT at 2000 falling 100 nT a year, h(1,1) = 1000 nT: at 2010
// the field has closed forms, which checks the date step, the longitude
// terms, the east sign and the radial factor.
TEST(FieldModel, DipoleClosedForms) {
    field_model model = load(TEST_DATA + "/dipole.COF");
    field_at_date prepared;
    prepare_field(model, 2010.0, &prepared);
    const double a = 6371.2;
    struct {
        double lat, lon, radius, x, y, z;
    } cases[] = {
        // g10 = -2000: X = -g10 sin(theta) (A/r)^3, Z = -2 g10 cos(theta) (A/r)^3;
        // h11: Y = -h11 cos(lambda), X += h11 sin(lambda) cos(theta), Z -= 2 h11 sin(lambda) sin(theta).
        {0, 0, a, 2000, -1000, 0},
        {0, 90, a, 2000, 0, -2000},
        {0, 180, a, 2000, 1000, 0},
        {30, 90, 2 * a, (2000 * 0.5 * std::sqrt(3.0) + 1000 * 0.5) / 8, 0,
         (2 * 2000 * 0.5 - 2 * 1000 * 0.5 * std::sqrt(3.0)) / 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.lat) + ", " + std::to_string(c.lon));
        field_elements e = evaluate_geocentric(prepared, c.lat, c.lon, c.radius);
        EXPECT_NEAR(e.x, c.x, 1e-9);
        EXPECT_NEAR(e.y, c.y, 1e-9);
        EXPECT_NEAR(e.z, c.z, 1e-9);
    }
}

// The geocentric entry differs from the geodetic one only by where the point
// is and by the tilt of the frame: Y and F do not change under that tilt.
TEST(FieldModel, GeocentricAgreesWithGeodetic) {
    field_model model = load(MODEL_DATA + "/WMM2025.COF");
    field_at_date prepared;
    prepare_field(model, 2027.0, &prepared);
    const double a = 6378.137, f = 1 / 298.257223563, e2 = f * (2 - f);
    for (double lat : {0.0, 45.0, -63.0}) {
        for (double height : {0.0, 400.0}) {
            SCOPED_TRACE(std::to_string(lat) + " at " + std::to_string(height) + " km");
            double phi = lat * M_PI / 180, rc = a / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
            double p = (rc + height) * std::cos(phi), z = (rc * (1 - e2) + height) * std::sin(phi);
            double geocentric_lat = std::atan2(z, p) * 180 / M_PI;
            field_elements geodetic = evaluate_geodetic(prepared, lat, 30.0, height);
            field_elements geocentric = evaluate_geocentric(prepared, geocentric_lat, 30.0, std::hypot(p, z));
            EXPECT_NEAR(geodetic.y, geocentric.y, 1e-6);
            EXPECT_NEAR(geodetic.f, geocentric.f, 1e-6);
            if (lat == 0.0) {
                EXPECT_NEAR(geodetic.x, geocentric.x, 1e-6);
            }
        }
    }
}

// Seen from the north pole the meridians turn with longitude, so the
// declination there grows one degree per degree; at the south pole it falls.
TEST(FieldModel, PolesTurnOneDegreePerDegree) {
    field_model model = load(MODEL_DATA + "/WMM2010.COF");
    field_at_date prepared;
    prepare_field(model, 2012.5, &prepared);
    for (double pole : {90.0, -90.0}) {
        for (double lon : {-180.0, -95.0, 0.0, 45.0, 179.0}) {
            SCOPED_TRACE(std::to_string(pole) + ", " + std::to_string(lon));
            field_elements here = evaluate_geodetic(prepared, pole, lon, 0.1);
            field_elements next = evaluate_geodetic(prepared, pole, lon + 1.0, 0.1);
            ASSERT_TRUE(std::isfinite(here.d));
            double step = std::remainder(next.d - here.d, 360.0);
            EXPECT_NEAR(step, pole > 0 ? 1.0 : -1.0, 1e-3);
            // The pole is the limit 1e-5 degrees toward the equator.
            field_elements near = evaluate_geodetic(prepared, pole > 0 ? 90 - 1e-5 : -90 + 1e-5, lon, 0.1);
            EXPECT_EQ(here.d, near.d);
            EXPECT_TRUE(std::isfinite(evaluate_geocentric(prepared, pole, lon, 6400.0).d));
        }
    }
}

TEST(FieldModel, ValidityIsFiveYearsFromTheEpoch) {
    field_model model = load(TEST_DATA + "/WMM2020.COF");
    EXPECT_FALSE(date_in_validity(model, 2019.999));
    EXPECT_TRUE(date_in_validity(model, 2020.0));
    EXPECT_TRUE(date_in_validity(model, 2024.999));
    EXPECT_FALSE(date_in_validity(model, 2025.0));
}

// A file of three blocks: A (degree 1, from 1999.75, before its epoch) and
// B without rates, interpolated toward the next block; C with rates of
// degree 1 only. The Schmidt factor of (1,0) and (1,1) is 1, of (2,0) 1.5.
TEST(FieldModel, ManyModelsInterpolateThenExtrapolate) {
    field_model model = load(TEST_DATA + "/three_blocks.cof");
    ASSERT_EQ(model.block_count, 3);
    EXPECT_STREQ(model.name, "A2000..C2010");
    EXPECT_EQ(model.degree, 2);
    EXPECT_EQ(model.valid_from, 1999.75);
    EXPECT_EQ(model.valid_until, 2015.0);
    EXPECT_EQ(model.block[2].altitude_min_km, -5.0);  // each block its own limits
    EXPECT_EQ(model.block[2].altitude_max_km, 400.0);
    struct {
        double year;
        int block, degree;
        double g10, h11, g20;
    } cases[] = {
        {1999.75, 0, 2, -1005.0, 201.0, -2.0},  // before A's epoch, on the line toward B
        {2002.5, 0, 2, -950.0, 190.0, 20.0},    // halfway from A to B; B's degree 2 counts from 0
        {2005.0, 1, 2, -900.0, 180.0, 40.0},    // B's own epoch
        {2007.5, 1, 2, -875.0, 170.0, 45.0},
        {2012.0, 2, 2, -830.0, 164.0, 50.0},  // C's rates, of degree 1: g20 stays
        {2016.0, 2, 2, -790.0, 172.0, 50.0},  // a year past the end
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(field_block_for(model, c.year), c.block);
        field_at_date at;
        prepare_field(model, c.year, &at);
        EXPECT_EQ(at.degree, c.degree);
        EXPECT_NEAR(at.g[1][0], c.g10, 1e-9);
        EXPECT_NEAR(at.h[1][1], c.h11, 1e-9);
        EXPECT_NEAR(at.g[2][0], 1.5 * c.g20, 1e-9);
    }
    EXPECT_EQ(calculator_date_rule(model, 1999.75), calculator_date::valid);
    EXPECT_EQ(calculator_date_rule(model, 1999.7), calculator_date::refused);
    EXPECT_EQ(calculator_date_rule(model, 2015.5), calculator_date::year_after);
    EXPECT_EQ(calculator_date_rule(model, 2016.5), calculator_date::refused);

    // The calculator's year later stays on the block pair of the date: from
    // 2004.5 on the line from A to B (slope 20 nT a year), not B's to C (10).
    calculator_model answers;
    prepare_calculator_model(model, 2004.5, &answers);
    EXPECT_NEAR(answers.now.g[1][0], -910.0, 1e-9);
    EXPECT_NEAR(answers.year_later.g[1][0], -890.0, 1e-9);
}

// The international reference field as the calculator is shipped with it.
TEST(FieldModel, ReadsTheManyModelFile) {
    field_model model = load(MODEL_DATA + "/IGRF14.COF");
    ASSERT_EQ(model.block_count, 26);
    EXPECT_STREQ(model.name, "IGRF00..IGRF2025");
    EXPECT_EQ(model.degree, 13);
    EXPECT_EQ(model.valid_from, 1900.0);
    EXPECT_EQ(model.valid_until, 2030.0);
    EXPECT_EQ(model.block[19].degree, 10);
    EXPECT_EQ(model.block[20].degree, 13);
    EXPECT_EQ(model.block[24].rate_degree, 0);
    EXPECT_EQ(model.block[25].rate_degree, 8);
    EXPECT_EQ(model.block[0].g[1][0], -31543.0);
    EXPECT_EQ(model.block[25].h[13][13], -0.5);
    // 1965.3 lies between DGRF65 and DGRF70.
    EXPECT_EQ(field_block_for(model, 1965.3), 13);
}

// Lines of the calculator's format, each made a record of 80 characters
// by spaces before its last two words (the model's name and the record's
// number), as the calculator's own files are.
static std::string records(const std::string &lines) {
    std::string text;
    size_t start = 0;
    for (size_t end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = lines.substr(start, end - start);
        size_t cut = line.find_last_not_of(' ');
        cut = line.find_last_of(' ', line.find_last_not_of(' ', line.find_last_of(' ', cut)));
        if (line.size() < 80)
            line.insert(cut, 80 - line.size(), ' ');
        text += line + "\n";
    }
    return text;
}

// count dipole blocks of the calculator's format, a year apart, the last
// with rates.
static std::string blocks(int count) {
    std::string text;
    for (int i = 0; i < count; i++) {
        char block[400];
        std::snprintf(block, sizeof block,
                      "  B%02d  %d.00 1 %d  0 %d.00 %d.00  -1.0  600.0  B%02d  0\n"
                      " 1  0  -1000.0  0.0  0.0  0.0 B%02d 1\n 1  1  10.0  20.0  0.0  0.0 B%02d 2\n",
                      i, 2000 + i, i == count - 1, 2000 + i, 2001 + i, i, i, i);
        text += block;
    }
    return records(text);
}

static const char END_LINE[] = "999999999999999999999999999999999999999999999999\n";

// Every refusal names its line and the true cause, in either format.
TEST(FieldModel, MalformedFilesAreRefusedWithAReason) {
    const std::string header = "    2000.0            TEST       01/01/2000\n";
    const std::string dipole = "  1  0  -1000.0  0.0  0.0  0.0\n  1  1  10.0  20.0  0.0  0.0\n";
    const std::string long_line(300, '1');
    const std::string own = "  WMM2000  2000.00 1 1  0 2000.00 2005.00  -1.0  600.0  WMM2000  0\n";
    const std::string own_terms =
        " 1  0  -1000.0  0.0  0.0  0.0 WMM2000 1\n 1  1  10.0  20.0  0.0  0.0 WMM2000 2\n";
    const std::string good = records(own + own_terms);
    std::string crlf = good;
    crlf.insert(80, "\r");
    std::string cr_only = good + records(" 2  0  10.0  0.0  0.0  0.0 WMM2000 3\n");
    std::replace(cr_only.begin(), cr_only.end(), '\n', '\r');
    struct {
        std::string text, reason;
    } cases[] = {
        {"", "the file is empty"},
        {"\n" + header + dipole + END_LINE, "line 1 is blank"},
        {"# a comment\n" + dipole + END_LINE, "line 1 is no model header"},
        {"    2000.0\n" + dipole + END_LINE, "line 1: expected EPOCH NAME RELEASE-DATE"},
        {"    6e101 TEST 01/01/2000\n" + dipole + END_LINE, "line 1: the epoch 6e+101 is not a year"},
        {"2000.0 TEST 01/01/2000 extra\n" + dipole + END_LINE,
         "line 1: \"extra\" after EPOCH NAME RELEASE-DATE"},
        {"0x7d0 TEST 01/01/2000\n" + dipole + END_LINE, "line 1: the epoch \"0x7d0\" is not a finite number"},
        {dipole + END_LINE, "line 1 is a line of numbers, not the header EPOCH NAME RELEASE-DATE"},
        // The calculator's own format: records of 80 characters.
        {records("WMM 2000.0 01/01/2000 x\n") + good,
         "line 1: the main degree \"01/01/2000\" is not a whole number"},
        {records("  WMM2000  2000.00 1 1  0 2000.00 1999.00  -1.0  600.0  WMM2000  0\n") + own_terms,
         "line 1: WMM2000: the years 2000 to 1999 are empty"},
        {records("  WMM2000  2000.00 1 1  0 2000.00 2005.00  600.0  -1.0  WMM2000  0\n"),
         "line 1: WMM2000: the altitudes 600 to -1 km are empty"},
        {records("  WMM2000  2000.00 14 0  0 2000.00 2005.00  -1.0  600.0  WMM2000  0\n"),
         "line 1: WMM2000: the main degree 14 is outside 1..13"},
        {records("  WMM2000  2000.00 0 0  0 2000.00 2005.00  -1.0  600.0  WMM2000  0\n"),
         "the main degree 0 is outside 1..13"},
        {records("  WMM2000  2000.00 1 2  0 2000.00 2005.00  -1.0  600.0  WMM2000  0\n"),
         "line 1: WMM2000: the rates' degree 2 is outside 0..1"},
        {records("  WMM2000  2000.00 1 1  0 2000.00 2005.00  -1.0  WMM2000  0\n"),
         "line 1: the highest altitude \"WMM2000\" is not a finite number"},
        {good + records(" 2  0  10.0  0.0  0.0  0.0 WMM2000 3\n"), "line 4: degree 2 is outside 1..1"},
        {good + records("-1  0  10.0  0.0  0.0  0.0 WMM2000 3\n"), "line 4: degree -1 is outside 1..1"},
        {good + records(" 1  2  10.0  0.0  0.0  0.0 WMM2000 3\n"), "line 4: order 2 is outside 0..1"},
        {good + records(" 1  1  10.0  0.0  0.0  0.0 WMM2000 3\n"), "line 4: term 1 1 appears twice"},
        {records(own + " 1  0  -1000.0  0.0  0.0  0.0 WMM2000 1\n"), "WMM2000: term 1 1 is missing"},
        {records(own + " 1  0  -1000.0  0.0  0.0  WMM2000 1\n"),
         "line 2: hdot \"WMM2000\" is not a finite number"},
        {records(own + " 1  0  -1000.0  0.0  0.0  0.0 WMM2000\n"),
         "line 2: expected the model's name and a record number"},
        {good + records("  WMM2005  2005.00 1 1  0 2005.00 2010.00  -1.0  600.0  WMM2005  0\n"),
         "WMM2005 has no terms after its header"},
        {records("  WMM2005  2005.00 1 1  0 2005.00 2010.00  -1.0  600.0  WMM2005  0\n"
                 " 1  0  -1000.0  0.0  0.0  0.0 WMM2005 1\n 1  1  10.0  20.0  0.0  0.0 WMM2005 2\n") +
             good,
         "WMM2000: its epoch and last year must come after those of WMM2005"},
        // A last block without rates has nothing to carry it past its epoch.
        {records("  WMM2000  2000.00 1 0  0 2000.00 2005.00  -1.0  600.0  WMM2000  0\n" + own_terms),
         "WMM2000, the last model, has no rates (its rates' degree is 0)"},
        {blocks(31), "line 91: more than 30 models"},
        {good + "\n", "line 4: corrupt record: 0 characters"},
        {good.substr(0, 200),
         "line 3: corrupt record: 38 characters at the file's end (the file is cut short)"},
        {"\xEF\xBB\xBF" + good, "line 1 begins with a byte-order mark"},
        {cr_only, "line 1 is longer than 255 characters (its lines end in CR alone)"},
        {own + own_terms,
         "line 1: corrupt record: 66 characters, where every line of the calculator's format has 80"},
        {crlf, "line 1: corrupt record: 81 characters ending in CR (a CR LF line end)"},
        {good.substr(0, 100) + " " + good.substr(100), "line 2: corrupt record: 81 characters"},
        {good.substr(0, 90) + std::string(1, '\0') + good.substr(91), "line 2 holds a NUL byte"},
        // The .COF format.
        {header + dipole, "no 9999 end line"},
        {header + END_LINE, "no coefficients"},
        {header + dipole + " 14  0  1.0  0.0  0.0  0.0\n" + END_LINE, "line 4: degree 14 is outside 1..13"},
        {header + dipole + "  0  0  1.0  0.0  0.0  0.0\n" + END_LINE, "line 4: degree 0 is outside"},
        {header + "  1  2  1.0  0.0  0.0  0.0\n" + END_LINE, "line 2: order 2 is outside 0..1"},
        {header + "  1  0  -1000.0  0.0  0.0\n" + END_LINE, "line 2: hdot is missing"},
        {header + "  1  0  -1000.0  0.0  0.0  x\n" + END_LINE, "line 2: hdot \"x\" is not a finite number"},
        {header + "  1  0  -1000.0  0.0  0.0  0.0 7\n" + END_LINE, "line 2: \"7\" after the term's hdot"},
        {header + "  1  0  nan  0.0  0.0  0.0\n" + END_LINE, "line 2: g \"nan\" is not a finite number"},
        {header + "  1  0  1e999  0.0  0.0  0.0\n" + END_LINE, "line 2: g \"1e999\" is not a finite number"},
        {header + "  1.5  0  1.0  0.0  0.0  0.0\n" + END_LINE,
         "line 2: the degree n \"1.5\" is not a whole number"},
        {header + dipole + "  1  1  10.0  20.0  0.0  0.0\n" + END_LINE, "line 4: term 1 1 appears twice"},
        {header + "  1  0  -1000.0  0.0  0.0  0.0\n" + END_LINE, "term 1 1 is missing"},
        {header + dipole + long_line + "\n" + END_LINE, "line 4 is longer than 255 characters"},
    };
    char path[] = "/tmp/field-model-test-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        FILE *out = std::fopen(path, "w");
        ASSERT_NE(out, nullptr);
        std::fwrite(c.text.data(), 1, c.text.size(), out);
        std::fclose(out);
        field_model model;
        char why[256] = "";
        EXPECT_FALSE(load_field_model(path, &model, why, sizeof why));
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << why;
    }
    // Windows line ends and blank lines are still the format.
    FILE *out = std::fopen(path, "w");
    ASSERT_NE(out, nullptr);
    std::fputs("2000.0 TEST 01/01/2000\r\n\r\n  1  0  -1000.0  0.0  0.0  0.0\r\n  1  1  10.0  20.0  0.0  "
               "0.0\r\n9999\r\n",
               out);
    std::fclose(out);
    field_model model;
    char why[256] = "";
    EXPECT_TRUE(load_field_model(path, &model, why, sizeof why)) << why;
    EXPECT_EQ(model.degree, 1);
    EXPECT_EQ(model.block[0].h[1][1], 20.0);
    std::remove(path);

    // The records the cases above are made of read as a model.
    out = std::fopen(path, "w");
    ASSERT_NE(out, nullptr);
    std::fputs(good.c_str(), out);
    std::fclose(out);
    EXPECT_TRUE(load_field_model(path, &model, why, sizeof why)) << why;
    std::remove(path);

    EXPECT_FALSE(load_field_model("/nonexistent/WMM.COF", &model, why, sizeof why));
    EXPECT_NE(std::string(why).find("cannot open"), std::string::npos) << why;
    EXPECT_FALSE(load_field_model("/tmp", &model, why, sizeof why));
    EXPECT_STREQ(why, "is a directory, not a coefficient file");
    char fifo[] = "/tmp/field-model-fifo-XXXXXX";
    ASSERT_NE(mkdtemp(fifo), nullptr);
    const std::string fifo_path = std::string(fifo) + "/model.cof";
    ASSERT_EQ(mkfifo(fifo_path.c_str(), 0600), 0);
    EXPECT_FALSE(
        load_field_model(fifo_path.c_str(), &model, why, sizeof why));  // at once, no writer waited for
    EXPECT_STREQ(why, "is not a regular file (a FIFO, a device or a socket)");
    std::remove(fifo_path.c_str());
    rmdir(fifo);
}
