/*
 * One 64-bit state drives the whole sequence: a point takes two draws, latitude first, so changing
 * that order changes the points.
 */
#include "sphere_points.h"

#include <cmath>

uint64_t splitmix64_next(uint64_t *state) {
    uint64_t z = (*state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

double uniform_unit(uint64_t *state) {
    // A double holds 53 significant bits, so the conversion is exact and never rounds up to 1.
    return static_cast<double>(splitmix64_next(state) >> 11) * 0x1.0p-53;
}

void next_sphere_point(uint64_t *state, double *latitude, double *longitude) {
    const double degrees = 180.0 / 3.14159265358979323846;
    double u = 2.0 * uniform_unit(state) - 1.0;
    *latitude = std::asin(u) * degrees;
    *longitude = 360.0 * uniform_unit(state) - 180.0;
}
