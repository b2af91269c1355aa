// Fixed, seeded points spread uniformly over the sphere, the same on every
// machine: latitude asin(u) for u uniform in -1..1, longitude uniform.
#ifndef DECLINATION_SPHERE_POINTS_H
#define DECLINATION_SPHERE_POINTS_H

#include <cmath>
#include <cstdint>

struct sphere_point {
    float latitude, longitude;
};

// splitmix64: small, fast and defined the same everywhere.
inline uint64_t next_random(uint64_t *state) {
    uint64_t z = (*state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Uniform in [0, 1).
inline double next_unit(uint64_t *state) { return (next_random(state) >> 11) * 0x1.0p-53; }

inline void sphere_points(uint64_t seed, sphere_point *points, int count) {
    const double degrees = 180.0 / 3.14159265358979323846;
    for (int i = 0; i < count; ++i) {
        points[i].latitude = static_cast<float>(std::asin(2.0 * next_unit(&seed) - 1.0) * degrees);
        points[i].longitude = static_cast<float>(360.0 * next_unit(&seed) - 180.0);
    }
}

#endif
