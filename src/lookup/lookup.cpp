// The bilinear lookup. Its arithmetic is in `real`: double on hosts, where
// it is in hardware and gives the tool's dialogue its exact digits, and
// float where double is not in hardware (AVR, Cortex-M without a
// double-precision unit). A build may choose with DECL_REAL.
#include <math.h>

#include "table_read.h"

#if defined(DECL_REAL)
typedef DECL_REAL real;
#elif defined(__AVR__) || (defined(__arm__) && !(defined(__ARM_FP) && (__ARM_FP & 8)))
typedef float real;
#else
typedef double real;
#endif

// |x| less whole turns, keeping its sign; exact, so every target wraps a
// longitude to the same value. The C library's fmod is exact; on ARM,
// newlib's sets errno and brings a kilobyte of RAM with it, so there each
// step takes away the largest 360 2^k not above what is left (two numbers
// within a factor of two of each other subtract without rounding).
#if defined(__arm__)
static real less_whole_turns(real x)
{
    real left = x < 0 ? -x : x;
    real step = 360;
    while (step * 2 <= left)
        step *= 2;
    for (; step >= 360; step /= 2)
        if (left >= step)
            left -= step;
    return x < 0 ? -left : left;
}
#else
static inline float less_whole_turns(float x) { return fmodf(x, 360.0f); }
static inline double less_whole_turns(double x) { return fmod(x, 360.0); }
#endif

// Longitudes wrap: 200 is -160, 540 is 180 (the caller leaves those
// within -180..180 exactly as they are).
// (Kept out of line, like the helpers below: on AVR every float step is a
// call with four-byte arguments, and copies of them cost flash.)
__attribute__((noinline)) static real wrapped_longitude(real longitude)
{
    real turned = less_whole_turns(longitude);  // -360..360, exclusive
    if (turned > 180)
        return turned - 360;
    if (turned < -180)
        return turned + 360;
    return turned;
}

// The number of grid steps at or below a coordinate within the grid: its
// multiple of DECL_GRID_STEP is the cell's corner. The quotient and its
// floor are single-precision values: that rounding decides the cell of a
// point just below a grid line.
__attribute__((noinline)) static int16_t cell_steps(real degrees)
{
    float quotient = static_cast<float>(degrees / DECL_GRID_STEP);
    int16_t whole = static_cast<int16_t>(quotient);  // |quotient| <= 36
    if (whole > quotient)
        whole--;
    return whole;
}

// Declination is an angle: nodes of 175 and -175 lie 10 degrees apart
// across the half turn, not 350 degrees apart through zero. A difference of
// more than half a turn is taken the short way round; smaller ones, which
// is all of them away from the magnetic poles, are left exactly as they are.
__attribute__((noinline)) static real short_way(real difference)
{
    if (difference > 180)
        return difference - 360;
    if (difference < -180)
        return difference + 360;
    return difference;
}

// From one value toward another by the fraction part of the way, the short
// way round.
__attribute__((noinline)) static real along(real from, real to, real part)
{
    return from + part * short_way(to - from);
}

// The domain is decided on the bits of a float's magnitude: for IEEE
// single precision their order as integers is the order of the values,
// infinity lies above every finite value and NaN above infinity. On AVR
// this costs a few byte compares in place of calls to the float library.
static uint32_t magnitude_bits(float x)
{
    uint32_t bits;
    __builtin_memcpy(&bits, &x, sizeof bits);
    return bits & 0x7fffffffu;
}

static const uint32_t NINETY_BITS = 0x42b40000u;     // 90.0f
static const uint32_t HALF_TURN_BITS = 0x43340000u;  // 180.0f
static const uint32_t INFINITY_BITS = 0x7f800000u;
static_assert(sizeof(float) == 4, "IEEE single precision");

float decl_lookup(const decl_table *table, float latitude, float longitude)
{
    compressed_arrays arrays;
    uint32_t longitude_bits = magnitude_bits(longitude);
    if (magnitude_bits(latitude) > NINETY_BITS || longitude_bits >= INFINITY_BITS ||
        !read_compressed_arrays(table, &arrays))
        return NAN;

    real lat = latitude;
    real lon = longitude_bits <= HALF_TURN_BITS ? real(longitude) : wrapped_longitude(longitude);
    int16_t lat_steps = cell_steps(lat);
    int16_t lon_steps = cell_steps(lon);
    int16_t lat0 = static_cast<int16_t>(lat_steps * DECL_GRID_STEP);
    int16_t lon0 = static_cast<int16_t>(lon_steps * DECL_GRID_STEP);
    int16_t row = static_cast<int16_t>(lat_steps + 90 / DECL_GRID_STEP);
    int16_t column = static_cast<int16_t>(lon_steps + 180 / DECL_GRID_STEP);

    // On the last row or column the far side of the cell lies outside the
    // grid. Its weight is zero there, so the edge nodes stand in for it and
    // nothing outside the grid is read (see decode_cell).
    int16_t nodes[4];
    decode_cell(arrays, row, column, nodes);
    const int16_t *south = nodes, *north = nodes + 2;

    // Along longitude in both rows, each stored in single precision, then
    // along latitude.
    real t = (lon - lon0) / DECL_GRID_STEP;
    float south_value = static_cast<float>(along(south[0], south[1], t));
    float north_value = static_cast<float>(along(north[0], north[1], t));
    real s = (lat - lat0) / DECL_GRID_STEP;
    return static_cast<float>(short_way(along(south_value, north_value, s)));
}
