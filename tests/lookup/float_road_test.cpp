// The core's lookup as the devices compute it (DECL_FLOAT_LOOKUP 1: float,
// no division, the cell in fixed point by a product with the step's reciprocal), built on
// the host, against a lookup worked out here in double from the table's
// own nodes, with the true cell of every point. Tables of four designs:
// today's packed 5-degree grid, fitted quarter degrees in second
// differences, a 6-degree grid of half degrees, and that grid with its
// first meridian at -174.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "declination.h"
#include "grid_read.h"
#include "today_packed.h"
#include "fine_differences.h"
#include "six_halves.h"

namespace {

struct geometry {
    int step, divisions, first_longitude;
};

geometry geometry_of(const decl_table &t) {
    if (t.grid.step == 0)
        return {DECL_GRID_STEP, t.grid.node_divisions == 0 ? 1 : t.grid.node_divisions, -180};
    return {t.grid.step, t.grid.node_divisions == 0 ? 1 : t.grid.node_divisions, t.grid.first_longitude};
}

double short_way(double d) {
    return d > 180 ? d - 360 : d < -180 ? d + 360 : d;
}

// The bilinear lookup in double: the cell by floor, nodes in degrees, each
// leg the short way round; *largest the largest node of the cell.
double reference(const decl_table &t, float latitude, float longitude, double *largest) {
    geometry g = geometry_of(t);
    double lon = std::fmod(static_cast<double>(longitude), 360.0);
    lon = lon > 180 ? lon - 360 : lon < -180 ? lon + 360 : lon;
    int columns = 360 / g.step + 1, rows = 180 / g.step + 1;
    double y = (latitude + 90.0) / g.step, x = (lon + 180.0) / g.step;
    int r = std::min(static_cast<int>(std::floor(y)), rows - 1);
    int k = std::min(static_cast<int>(std::floor(x)), columns - 1);  // steps from -180
    double s = y - r, tt = x - k;
    int c = k - (g.first_longitude + 180) / g.step;  // a first meridian east of -180: round the turn
    if (c < 0)
        c += columns - 1;
    int north = std::min(r + 1, rows - 1), east = c + 1 < columns ? c + 1 : c;
    auto node = [&](int row, int column) {
        return decl_node(&t, static_cast<int16_t>(row), static_cast<int16_t>(column)) /
               static_cast<double>(g.divisions);
    };
    double sw = node(r, c), se = node(r, east), nw = node(north, c), ne = node(north, east);
    *largest = std::max(std::max(std::fabs(sw), std::fabs(se)), std::max(std::fabs(nw), std::fabs(ne)));
    double south = sw + tt * short_way(se - sw), northern = nw + tt * short_way(ne - nw);
    return short_way(south + s * short_way(northern - south));
}

// Float arithmetic's own error: each of the interpolation's steps rounds
// to a float of the size of the nodes, so a cell of nodes near 180 (round
// a magnetic pole, where they differ most) lands some float steps of 180
// from the answer in double: within 1e-5 degree and two float steps of the
// cell's largest node. A cell found wrongly, or a fraction scaled wrongly,
// misses by far more.
double tolerance(double largest) {
    return 1e-5 + std::ldexp(largest, -22);
}

struct table_case {
    const char *name;
    decl_table table;
};

std::vector<table_case> tables() {
    decl_table shifted = six_halves;
    shifted.grid.first_longitude = -174;
    return {{"today_packed", today_packed},
            {"fine_differences", fine_differences},
            {"six_halves", six_halves},
            {"six_halves from -174", shifted}};
}

// Points everywhere a rounding could decide the cell: every grid line and
// the floats either side of it, crossed with lines and with points within
// cells, the poles and the meridian of 180, and seeded points.
std::vector<std::pair<float, float>> points_of(int step) {
    std::vector<float> lats, lons;
    for (int lat = -90; lat <= 90; lat += step)
        for (float l :
             {std::nextafter(float(lat), -INFINITY), float(lat), std::nextafter(float(lat), INFINITY)})
            if (std::fabs(l) <= 90)
                lats.push_back(l);
    for (int lon = -180; lon <= 180; lon += step)
        for (float l :
             {std::nextafter(float(lon), -INFINITY), float(lon), std::nextafter(float(lon), INFINITY)})
            if (std::fabs(l) <= 180)
                lons.push_back(l);
    for (float l : {1.3f, -0.7f, 2.2f, -3.9f}) {
        lats.push_back(l * step);
        lons.push_back(l * step + 0.37f);
    }
    std::vector<std::pair<float, float>> points;
    for (size_t i = 0; i < lats.size(); i++)
        for (size_t j = i % 5; j < lons.size(); j += 5)
            points.push_back({lats[i], lons[j]});
    uint32_t state = 12345;
    for (int i = 0; i < 20000; i++) {
        state = state * 1664525u + 1013904223u;
        float lat = static_cast<float>(state >> 8) / (1 << 24) * 180 - 90;
        state = state * 1664525u + 1013904223u;
        float lon = static_cast<float>(state >> 8) / (1 << 24) * 360 - 180;
        points.push_back({lat, lon});
    }
    return points;
}

TEST(FloatRoad, AgreesWithTheLookupInDoubleAtGridLinesEdgesAndOverTheSphere) {
    for (const table_case &tc : tables()) {
        SCOPED_TRACE(tc.name);
        ASSERT_EQ(decl_check(&tc.table), DECL_OK);
        int wrong = 0;
        double worst = 0;
        for (const auto &p : points_of(geometry_of(tc.table).step)) {
            double largest;
            double expected = reference(tc.table, p.first, p.second, &largest);
            double difference = std::fabs(decl_lookup(&tc.table, p.first, p.second) - expected);
            worst = std::max(worst, difference);
            if (!(difference <= tolerance(largest)) && wrong++ < 5)
                ADD_FAILURE() << "at " << p.first << " " << p.second << ": " << difference;
        }
        EXPECT_EQ(wrong, 0) << "worst " << worst;
    }
}

// The cell's whole steps come from whole degrees 0..360 times the step's
// 16-bit reciprocal: exact for every step a grid may have, and its
// fraction's scale is the step's float reciprocal times 2^-23.
TEST(FloatRoad, StepReciprocalsTakeWholeDegreesToWholeSteps) {
    for (int step = DECL_MIN_GRID_STEP; step <= 90; step++) {
        if (90 % step != 0)
            continue;
        grid_geometry g;
        set_step(&g, static_cast<uint8_t>(step));
        EXPECT_EQ(g.part_scale, std::ldexp(1.0f / static_cast<float>(step), -23)) << step;
        for (uint32_t degrees = 0; degrees <= 360; degrees++)
            ASSERT_EQ(steps_in(static_cast<uint16_t>(degrees), g), degrees / step) << step << " " << degrees;
    }
}

// A longitude of any size is the same point as the one within -180..180
// that it wraps to exactly (fmod in double is exact): the same float.
TEST(FloatRoad, LongitudesWrapExactly) {
    const float longitudes[] = {180.5f,  -180.5f,  359.75f,       360.0f,  -360.0f,     540.0f,
                                -520.0f, 720.125f, 1e4f,          -3.3e5f, 16777216.0f, 1.5e9f,
                                1e30f,   -2.7e33f, 3.4028235e38f, -1e38f,  1000.001f,   -183.7f};
    for (const table_case &tc : tables()) {
        SCOPED_TRACE(tc.name);
        for (float lon : longitudes) {
            double wrapped = std::fmod(static_cast<double>(lon), 360.0);
            wrapped = wrapped > 180 ? wrapped - 360 : wrapped < -180 ? wrapped + 360 : wrapped;
            for (float lat : {-62.5f, 12.3f, 88.8f}) {
                float a = decl_lookup(&tc.table, lat, lon);
                float b = decl_lookup(&tc.table, lat, static_cast<float>(wrapped));
                EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << lat << " " << lon << ": " << a << " " << b;
            }
        }
    }
}

}  // namespace
