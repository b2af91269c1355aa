/*
 * Sorts a sample of absolute errors once and then picks the figures by rank, so nearest_rank
 * relies on its caller having put the values in ascending order.
 */
#include "error_figures.h"

#include <algorithm>
#include <cmath>

const char *const LATITUDE_BAND_NAMES[LATITUDE_BANDS] = {"<= 60", "60..80", "> 80"};

int latitude_band(double latitude) {
    double a = std::fabs(latitude);
    if (a <= 60.0)
        return 0;
    return a <= 80.0 ? 1 : 2;
}

double nearest_rank(const std::vector<double> &sorted, int percent) {
    if (sorted.empty())
        return NAN;
    // In whole numbers, so that 95 % of 2000 is rank 1900 and not 1901.
    long long n = static_cast<long long>(sorted.size());
    long long rank = (percent * n + 99) / 100;
    // A percent of 0 would give rank 0 and an index of -1; the clamp keeps the rank in 1..n.
    rank = std::max(1LL, std::min(rank, n));
    return sorted[rank - 1];
}

error_figures figures_of(std::vector<double> *absolute_errors) {
    std::vector<double> &e = *absolute_errors;
    std::sort(e.begin(), e.end());
    error_figures f;
    f.count = static_cast<long>(e.size());
    f.median = nearest_rank(e, 50);
    f.p95 = nearest_rank(e, 95);
    f.p99 = nearest_rank(e, 99);
    f.max = e.empty() ? NAN : e.back();
    return f;
}
