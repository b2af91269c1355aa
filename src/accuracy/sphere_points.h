// Points spread uniformly over the sphere from a fixed seed. The generator
// is spelled out here (splitmix64) so that every machine and compiler draws
// the same points.
#ifndef TABLE_ACCURACY_SPHERE_POINTS_H
#define TABLE_ACCURACY_SPHERE_POINTS_H

#include <cstdint>

constexpr uint64_t SPHERE_POINTS_SEED = 20120701;

// The next 64 random bits; advances state.
uint64_t splitmix64_next(uint64_t *state);

// A number in [0, 1) from the top 53 bits of the next draw.
double uniform_unit(uint64_t *state);

// The next point: latitude asin(u) with u uniform in -1..1, longitude
// uniform in -180..180, both in degrees. Equal areas get equal shares.
void next_sphere_point(uint64_t *state, double *latitude, double *longitude);

#endif
