// The figures of an error sample by latitude band: count, median, 95th and
// 99th percentile and maximum of the absolute error.
#ifndef TABLE_ACCURACY_ERROR_FIGURES_H
#define TABLE_ACCURACY_ERROR_FIGURES_H

#include <vector>

// Band 0 is |latitude| <= 60, band 1 is 60 < |latitude| <= 80, band 2 the rest.
constexpr int LATITUDE_BANDS = 3;
extern const char *const LATITUDE_BAND_NAMES[LATITUDE_BANDS];

int latitude_band(double latitude);

// NaN figures for an empty sample.
struct error_figures {
    long count;
    double median, p95, p99, max;
};

// Percentiles by nearest rank: the p-th percentile (p = 1..100) of n sorted
// values is the value at rank ceil(p / 100 * n), counting from 1: the least
// value with at least p percent of the sample at or below it. The median is
// the 50th percentile in this sense.
double nearest_rank(const std::vector<double> &sorted, int percent);

// Sorts the absolute errors in place and reads the figures off them.
error_figures figures_of(std::vector<double> *absolute_errors);

#endif
