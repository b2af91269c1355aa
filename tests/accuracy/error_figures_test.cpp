/*
 * Checks the arithmetic behind accuracy statistics on small inputs whose answers can be worked out
 * by hand. Percentiles are compared exactly, because a nearest rank picks a value of the sample
 * and does not interpolate. The sphere points are checked by counting how many fall in regions of
 * known area.
 */
#include "error_figures.h"
#include "lookup_error.h"
#include "sphere_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(ErrorFigures, PercentilesByNearestRank) {
    std::vector<double> thousands;
    // Each value equals its own rank, so the expected 1900 is rank 2000 * 95 / 100.
    for (int i = 1; i <= 2000; ++i)
        thousands.push_back(i);
    struct rank_case {
        std::vector<double> sorted;
        int percent;
        double expected;
    } cases[] = {
        {thousands, 95, 1900},  // exactly 95 % at or below, not one rank further
        {thousands, 99, 1980}, {thousands, 50, 1000}, {{1, 2, 3, 4}, 50, 2}, {{1, 2, 3, 4, 5}, 50, 3},
        {{7}, 1, 7},           {{7}, 99, 7},          {{1, 2}, 100, 2},
    };
    for (const rank_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sorted.size() << " values, " << c.percent << "%");
        EXPECT_EQ(nearest_rank(c.sorted, c.percent), c.expected);
    }
    // An empty sample has no rank; NaN equals nothing, so it cannot join the table above.
    EXPECT_TRUE(std::isnan(nearest_rank({}, 50)));
}

TEST(ErrorFigures, FiguresOfAnUnsortedSample) {
    // Sorted, the ranks are ceil(4 * 0.50) = 2, giving 0.2, and ceil(4 * 0.95) = 4, giving 3.0.
    std::vector<double> e = {0.5, 0.1, 3.0, 0.2};
    error_figures f = figures_of(&e);
    EXPECT_EQ(f.count, 4);
    EXPECT_EQ(f.median, 0.2);
    EXPECT_EQ(f.p95, 3.0);
    EXPECT_EQ(f.max, 3.0);
}

TEST(ErrorFigures, LatitudeBandsIncludeTheirUpperEdge) {
    // Bands go by absolute latitude, so 60 and -60 share band 0.
    struct band_case {
        double latitude;
        int band;
    } cases[] = {{0, 0}, {60, 0}, {-60, 0}, {60.0001, 1}, {-80, 1}, {80.0001, 2}, {-90, 2}};
    for (const band_case &c : cases)
        EXPECT_EQ(latitude_band(c.latitude), c.band) << c.latitude;
}

// Near the poles the declinations on either side of +-180 are close, not 360 apart.
TEST(LookupError, DifferencesWrapToPlusMinus180) {
    struct wrap_case {
        double angle, wrapped;
    } cases[] = {{0, 0}, {179, 179}, {181, -179}, {-181, 179}, {358, -2}, {-358, 2}, {720.5, 0.5}};
    for (const wrap_case &c : cases)
        EXPECT_DOUBLE_EQ(wrap_degrees(c.angle), c.wrapped) << c.angle;
}

// Equal areas get equal shares: a quarter of the points lie above 30 N.
TEST(SpherePoints, SpreadUniformlyOverTheSphere) {
    uint64_t state = SPHERE_POINTS_SEED;
    int north_of_30 = 0, east = 0;
    const int n = 40000;
    for (int i = 0; i < n; ++i) {
        double lat, lon;
        next_sphere_point(&state, &lat, &lon);
        ASSERT_TRUE(lat >= -90 && lat <= 90 && lon >= -180 && lon < 180) << lat << " " << lon;
        north_of_30 += lat > 30;
        east += lon > 0;
    }
    // The tolerance is over four standard deviations (about 87); points uniform in latitude would
    // give about 13333.
    EXPECT_NEAR(north_of_30, n / 4, 400);
    EXPECT_NEAR(east, n / 2, 400);
}

}  // namespace
