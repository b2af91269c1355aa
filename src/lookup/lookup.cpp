// The bilinear lookup. Its arithmetic is in `real`: double on hosts, where
// it is in hardware and gives the tool's dialogue its exact digits, and
// float where double is not in hardware (AVR, Cortex-M without a
// double-precision unit). A build may choose with DECL_REAL.
#include <math.h>

#include "packed_read.h"

#if defined(DECL_REAL)
typedef DECL_REAL real;
#elif defined(__AVR__) || (defined(__arm__) && !(defined(__ARM_FP) && (__ARM_FP & 8)))
typedef float real;
#else
typedef double real;
#endif

static inline float remainder_of(float x, float y) { return fmodf(x, y); }
static inline double remainder_of(double x, double y) { return fmod(x, y); }

// Longitudes wrap: 200 is -160. Values within -180..180 are left exactly
// as they are.
static real wrapped_longitude(real longitude)
{
    if (longitude >= -180 && longitude <= 180)
        return longitude;
    real turned = remainder_of(longitude + 180, 360);
    if (turned < 0)
        turned += 360;
    return turned - 180;
}

// The multiple of DECL_GRID_STEP at or below a coordinate within the
// grid. The quotient and its floor are single-precision values: that
// rounding decides the cell of a point just below a grid line.
static int16_t cell_corner(real degrees)
{
    float quotient = static_cast<float>(degrees / DECL_GRID_STEP);
    int16_t whole = static_cast<int16_t>(quotient);  // |quotient| <= 36
    if (whole > quotient)
        whole--;
    return static_cast<int16_t>(whole * DECL_GRID_STEP);
}

// Declination is an angle: nodes of 175 and -175 lie 10 degrees apart
// across the half turn, not 350 degrees apart through zero. A difference of
// more than half a turn is taken the short way round; smaller ones, which
// is all of them away from the magnetic poles, are left exactly as they are.
static real short_way(real difference)
{
    if (difference > 180)
        return difference - 360;
    if (difference < -180)
        return difference + 360;
    return difference;
}

static bool is_finite(float x) { return x - x == 0.0f; }

float decl_lookup(const decl_table *table, float latitude, float longitude)
{
    compressed_arrays arrays;
    packed_arrays packed;
    bool is_packed = read_packed_arrays(table, &packed);
    if (!(latitude >= -90.0f && latitude <= 90.0f) || !is_finite(longitude) ||
        (!is_packed && !read_compressed_arrays(table, &arrays)))
        return NAN;

    real lat = latitude;
    real lon = wrapped_longitude(longitude);
    int16_t lat0 = cell_corner(lat);
    int16_t lon0 = cell_corner(lon);
    int16_t row = static_cast<int16_t>((lat0 + 90) / DECL_GRID_STEP);
    int16_t column = static_cast<int16_t>((lon0 + 180) / DECL_GRID_STEP);

    // On the last row or column the far side of the cell lies outside the
    // grid. Its weight is zero there, so the edge nodes stand in for it and
    // nothing outside the grid is read.
    int16_t north_row = row < DECL_GRID_ROWS - 1 ? static_cast<int16_t>(row + 1) : row;
    int16_t south[2], north[2];
    if (is_packed) {
        packed_node_pair(packed, row, column, south);
        packed_node_pair(packed, north_row, column, north);
    } else {
        decode_node_pair(arrays, row, column, south);
        decode_node_pair(arrays, north_row, column, north);
    }

    real t = (lon - lon0) / DECL_GRID_STEP;
    float south_value = static_cast<float>(south[0] + t * short_way(real(south[1]) - real(south[0])));
    float north_value = static_cast<float>(north[0] + t * short_way(real(north[1]) - real(north[0])));
    real s = (lat - lat0) / DECL_GRID_STEP;
    real result = south_value + s * short_way(static_cast<real>(north_value) - south_value);
    return static_cast<float>(short_way(result));
}
