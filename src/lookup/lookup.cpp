// The bilinear lookup (the arithmetic: see interpolate.h, and grid_read.h
// for the two roads, DECL_FLOAT_LOOKUP).
#include <math.h>

#include "interpolate.h"
#include "model_read.h"

// The domain is decided on the bits of a float's magnitude (interpolate.h).
static const uint32_t NINETY_BITS = 0x42b40000u;     // 90.0f
static const uint32_t HALF_TURN_BITS = 0x43340000u;  // 180.0f
static const uint32_t TURN_BITS = 0x43b40000u;       // 360.0f
static const uint32_t SIGN_BIT = 0x80000000u;

// On AVR every float step is a call with four-byte arguments, and copies
// of them cost flash: the helpers below are kept out of line there.
#if defined(__AVR__)
#define LEAN_ON_AVR __attribute__((noinline))
#else
#define LEAN_ON_AVR inline
#endif

#if DECL_FLOAT_LOOKUP

static_assert(sizeof(real) == sizeof(float), "the float lookup is in float");

// Declination is an angle: nodes of 175 and -175 lie 10 degrees apart
// across the half turn, not 350 degrees apart through zero. A difference of
// more than half a turn is taken the short way round, on the bits;
// smaller ones, which is all of them away from the magnetic poles, are
// left exactly as they are. In degrees, or with `exponent` the bits that
// scale half a turn and a turn to stored units of a quarter or a half
// degree (2 or 1 in the exponent's field).
// (The test inline, the rare turn out of line.)
LEAN_ON_AVR static float less_a_turn(float difference, uint32_t exponent) {
    // Less a turn of the difference's sign.
    return difference - bits_float((TURN_BITS + exponent) | (float_bits(difference) & SIGN_BIT));
}

static inline float short_way(float difference, uint32_t exponent) {
    if (magnitude_bits(difference) <= HALF_TURN_BITS + exponent)
        return difference;
    return less_a_turn(difference, exponent);
}

static inline float short_way_degrees(float difference) {
    return short_way(difference, 0);
}

// A longitude beyond -180..180 (finite) less whole turns, within
// -180..180: exact, so every target wraps to the host's value (the host's
// fmod is exact too). What is left takes away the largest 360 2^k not above
// it, for each k down to 0: two numbers within a factor of two of each
// other subtract without rounding. The compares are on the bits and 2^k
// is the exponent's: the only float call is the subtraction (no fmod,
// which on ARM sets errno and brings a kilobyte of RAM).
LEAN_ON_AVR static float wrapped_longitude(float x) {
    const uint32_t twice = 1ul << 23;  // one up in the exponent's field
    uint32_t step = TURN_BITS;
    while (step + twice <= magnitude_bits(x))
        step += twice;
    float left = bits_float(magnitude_bits(x));
    for (; step >= TURN_BITS; step -= twice)
        if (magnitude_bits(left) >= step)
            left -= bits_float(step);
    left = short_way_degrees(left);
    return (float_bits(x) & SIGN_BIT) ? -left : left;
}

real wrapped_degrees(real degrees) {
    return magnitude_bits(degrees) <= HALF_TURN_BITS ? degrees : wrapped_longitude(degrees);
}

// The whole grid steps from -offset to a coordinate within -offset..offset
// (twice half_offset: 90 or 180), and where it lies within the last step
// (0..1) in *part. The coordinate moved on by the offset is taken in units
// of 2^-23 degree: the float times 2^23 (its exponent up by 23, exactly;
// 0 and the subnormals come out below 2^-80, so 0) cut toward zero, which
// loses nothing of a coordinate of at least a degree and under 2^-23
// degree of a smaller one; unsigned, 0..360
// degrees, so that the cell is the plain quotient, with no floor of a
// negative and no digits lost to the sum, which a float would round. The
// whole degrees give the steps by the step's 16-bit reciprocal (exactly,
// steps_in); the rest from the step's multiple on, converted
// once and scaled by the float reciprocal, the part. No division and no
// float compare; the shifts by 23 are written as shifts by 16 and by 7 of
// 16 bits (on AVR a 32-bit shift by 23 is a loop).
static inline __attribute__((always_inline)) uint16_t cell_steps(float degrees, uint8_t half_offset,
                                                                 const grid_geometry &grid, float *part) {
    uint32_t fixed =
        static_cast<uint32_t>(static_cast<int32_t>(bits_float(float_bits(degrees) + (23ul << 23)))) +
        (static_cast<uint32_t>(half_offset) << 24);
    uint16_t high = static_cast<uint16_t>(fixed >> 16);  // in 2^-7 degree
    uint16_t steps = steps_in(static_cast<uint16_t>(high >> 7), grid);
    uint16_t corner = static_cast<uint16_t>(steps * grid.whole_step << 7);  // the step's multiple, likewise
    *part = static_cast<float>(static_cast<int32_t>(fixed - (static_cast<uint32_t>(corner) << 16))) *
            grid.part_scale;
    return steps;
}

// locate_cell, inline in the lookup's own steps: a call fewer, and on AVR
// one save of the registers fewer (locate_cell is it for the other calls).
// The grid's rows run from -90 (read_grid holds it there), its columns from
// its first meridian, and the fixed longitude from -180.
static inline __attribute__((always_inline)) bool cell_of(const grid_geometry &grid, float latitude,
                                                          float longitude, grid_cell *cell) {
    uint32_t longitude_bits = magnitude_bits(longitude);
    if (magnitude_bits(latitude) > NINETY_BITS || longitude_bits >= INFINITY_BITS)
        return false;
    float lon = longitude_bits <= HALF_TURN_BITS ? longitude : wrapped_longitude(longitude);
    cell->row = static_cast<int16_t>(cell_steps(latitude, 45, grid, &cell->s));
    int16_t column =
        static_cast<int16_t>(cell_steps(lon, 90, grid, &cell->t) - 2 * grid.south_rows + grid.west_columns);
    // A grid whose first meridian lies east of -180 goes on round the turn.
    if (column < 0)
        column = static_cast<int16_t>(column + grid.columns - 1);
    cell->column = column;
    return true;
}

bool locate_cell(const grid_geometry &grid, float latitude, float longitude, grid_cell *cell) {
    return cell_of(grid, latitude, longitude, cell);
}

// Along longitude in both rows, each stored in single precision, then
// along latitude.
float interpolate_cell(const real nodes[4], const grid_cell &cell, bool half_turn) {
    float south = nodes[1] - nodes[0], north = nodes[3] - nodes[2];
    if (half_turn) {
        south = short_way_degrees(south);
        north = short_way_degrees(north);
    }
    float south_value = nodes[0] + cell.t * south;
    float north_value = nodes[2] + cell.t * north;
    float across = north_value - south_value;
    if (!half_turn)
        return south_value + cell.s * across;
    return short_way_degrees(south_value + cell.s * short_way_degrees(across));
}

// A row's leg from the west node to the east one, on the integers: the
// short way round (as short_way takes it) within half a turn of stored
// units, or plain where half is 0. In 16 bits, wrapping: the nodes of a
// table decl_check takes lie within their quantity's range, whose legs are
// exact in 16 (at most twice 7000 times 4 divisions apart); a damaged
// table's wrap, the same way on every target.
LEAN_ON_AVR static int16_t leg(int16_t west, int16_t east, int16_t half) {
    uint16_t difference = static_cast<uint16_t>(static_cast<uint16_t>(east) - static_cast<uint16_t>(west));
    int16_t signed_difference = static_cast<int16_t>(difference);
    if (signed_difference > half)
        return static_cast<int16_t>(difference - 2 * static_cast<uint16_t>(half));
    if (signed_difference < -half)
        return static_cast<int16_t>(difference + 2 * static_cast<uint16_t>(half));
    return signed_difference;
}

// A float times 2^-k, exactly, with `exponent` k in the exponent's field,
// on the bits: for the values interpolate_stored gives, 0 or of at least
// 2^-60 in size, so never subnormal.
static inline float scaled_down(float x, uint32_t exponent) {
    uint32_t bits = float_bits(x);
    if (bits & INFINITY_BITS)
        bits -= exponent;
    return bits_float(bits);
}

// Stored units interpolate as they are (a float of any small integer is
// exact) and are scaled to degrees once, by the unit: a power of two, so
// exactly what scaling the nodes first gives. Half a turn is 180 times the
// divisions: its float's exponent moves up by 0, 1 or 2 (divisions 1, 2,
// 4: divisions / 2; in the field, a byte move and not a shift by 23, which
// on AVR is a loop). The north row less the south one is the nodes'
// difference plus t times the legs' difference, both integers: a product
// fewer than the north row's own value.
static float interpolate_stored(const int16_t nodes[4], const grid_cell &cell, bool half_turn,
                                const grid_geometry &grid) {
    int16_t half = half_turn ? static_cast<int16_t>(180 * grid.divisions) : 0;
    int16_t south_leg = leg(nodes[0], nodes[1], half), north_leg = leg(nodes[2], nodes[3], half);
    float south_value = nodes[0] + cell.t * static_cast<float>(south_leg);
    float across = static_cast<float>(static_cast<int32_t>(nodes[2]) - nodes[0]) +
                   cell.t * static_cast<float>(static_cast<int32_t>(north_leg) - south_leg);
    uint32_t exponent = static_cast<uint32_t>(static_cast<uint16_t>((grid.divisions >> 1) << 7)) << 16;
    if (half_turn)
        across = short_way(across, exponent);
    float value = scaled_down(south_value + cell.s * across, exponent);
    return half_turn ? short_way_degrees(value) : value;
}

#else

// |x| less whole turns, keeping its sign; exact, so every target wraps a
// longitude to the same value. The C library's fmod is exact; on ARM,
// newlib's sets errno and brings a kilobyte of RAM with it, so there each
// step takes away the largest 360 2^k not above what is left (two numbers
// within a factor of two of each other subtract without rounding).
#if defined(__arm__)
static real less_whole_turns(real x) {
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
static inline float less_whole_turns(float x) {
    return fmodf(x, 360.0f);
}
static inline double less_whole_turns(double x) {
    return fmod(x, 360.0);
}
#endif

// Longitudes wrap: 200 is -160, 540 is 180 (the caller leaves those
// within -180..180 exactly as they are).
__attribute__((noinline)) static real wrapped_longitude(real longitude) {
    real turned = less_whole_turns(longitude);  // -360..360, exclusive
    if (turned > 180)
        return turned - 360;
    if (turned < -180)
        return turned + 360;
    return turned;
}

// The number of grid steps at or below a coordinate within the grid: its
// multiple of the step is the cell's corner. The quotient and its floor are
// single-precision values: that rounding decides the cell of a point just
// below a grid line.
__attribute__((noinline)) static int16_t cell_steps(real degrees, real step) {
    float quotient = static_cast<float>(degrees / step);
    int16_t whole = static_cast<int16_t>(quotient);  // |quotient| <= 36
    if (whole > quotient)
        whole--;
    return whole;
}

// Declination is an angle: nodes of 175 and -175 lie 10 degrees apart
// across the half turn, not 350 degrees apart through zero. A difference of
// more than half a turn is taken the short way round; smaller ones, which
// is all of them away from the magnetic poles, are left exactly as they are.
__attribute__((noinline)) static real short_way(real difference) {
    if (difference > 180)
        return difference - 360;
    if (difference < -180)
        return difference + 360;
    return difference;
}

// From one value toward another by the fraction part of the way. With
// half_turn (declination, an angle) the short way round; the other
// quantities take the plain difference: an intensity's, in units of 10 nT,
// may well be more than 180.
__attribute__((noinline)) static real along(real from, real to, real part, bool half_turn) {
    real difference = to - from;
    return from + part * (half_turn ? short_way(difference) : difference);
}

// Within -180..180: on a float's bits, on a double by compares.
static inline bool within_half_turn(float x) {
    return magnitude_bits(x) <= HALF_TURN_BITS;
}
static inline bool within_half_turn(double x) {
    return x >= -180 && x <= 180;
}

real wrapped_degrees(real degrees) {
    return within_half_turn(degrees) ? degrees : wrapped_longitude(degrees);
}

bool locate_cell(const grid_geometry &grid, float latitude, float longitude, grid_cell *cell) {
    uint32_t longitude_bits = magnitude_bits(longitude);
    if (magnitude_bits(latitude) > NINETY_BITS || longitude_bits >= INFINITY_BITS)
        return false;
    real lat = latitude;
    real lon = longitude_bits <= HALF_TURN_BITS ? real(longitude) : wrapped_longitude(longitude);
    const real step = grid.step;
    int16_t lat_steps = cell_steps(lat, step);
    int16_t lon_steps = cell_steps(lon, step);
    cell->row = static_cast<int16_t>(lat_steps + grid.south_rows);
    int16_t column = static_cast<int16_t>(lon_steps + grid.west_columns);
    // A grid whose first meridian lies east of -180 goes on round the turn.
    if (column < 0)
        column = static_cast<int16_t>(column + grid.columns - 1);
    cell->column = column;
    cell->t = (lon - static_cast<int16_t>(lon_steps * grid.whole_step)) / step;
    cell->s = (lat - static_cast<int16_t>(lat_steps * grid.whole_step)) / step;
    return true;
}

// (The float road's lookup takes the cell inline.)
static inline bool cell_of(const grid_geometry &grid, float latitude, float longitude, grid_cell *cell) {
    return locate_cell(grid, latitude, longitude, cell);
}

// Along longitude in both rows, each stored in single precision, then
// along latitude.
float interpolate_cell(const real nodes[4], const grid_cell &cell, bool half_turn) {
    const real *south = nodes, *north = nodes + 2;
    float south_value = static_cast<float>(along(south[0], south[1], cell.t, half_turn));
    float north_value = static_cast<float>(along(north[0], north[1], cell.t, half_turn));
    real result = along(south_value, north_value, cell.s, half_turn);
    return static_cast<float>(half_turn ? short_way(result) : result);
}

// The nodes scaled to the quantity's unit, then interpolated.
static float interpolate_stored(const int16_t stored[4], const grid_cell &cell, bool half_turn,
                                const grid_geometry &grid) {
    real nodes[4] = {real(stored[0]), real(stored[1]), real(stored[2]), real(stored[3])};
    if (grid.divisions != 1)
        for (int16_t i = 0; i < 4; i++)
            nodes[i] *= unit_of(grid);
    return interpolate_cell(nodes, cell, half_turn);
}

#endif

decl_error point_error(float latitude, float longitude) {
    return magnitude_bits(latitude) > NINETY_BITS       ? DECL_ERROR_LATITUDE
           : magnitude_bits(longitude) >= INFINITY_BITS ? DECL_ERROR_LONGITUDE
                                                        : DECL_OK;
}

#if !DECL_FORMS_AT_LINK
// On a host every form is linked: each sectioned form's entry takes only
// its own; the compressed form is decoded here (its decoder, decode_cell,
// is what the lookup's tests stand in for).
bool decode_table_cell(const decl_table *table, const grid_geometry &grid, const grid_cell &cell,
                       int16_t nodes[4]) {
    if (packed_table_cell(table, grid, cell.row, cell.column, nodes) ||
        difference_table_cell(table, grid, cell.row, cell.column, nodes))
        return true;
    compressed_arrays arrays;
    if (!is_default_grid(grid) || !read_compressed_arrays(table, &arrays))
        return false;
    decode_cell(arrays, cell.row, cell.column, nodes);
    return true;
}
#endif

float interpolate_nodes(const decl_table *table, float latitude, float longitude, bool half_turn) {
    grid_geometry grid;
    grid_cell cell;
    int16_t stored[4];
    if (!read_grid(table, &grid) || !cell_of(grid, latitude, longitude, &cell) ||
        !decode_table_cell(table, grid, cell, stored))
        return NAN;
    return interpolate_stored(stored, cell, half_turn, grid);
}

float decl_lookup(const decl_table *table, float latitude, float longitude) {
    if (read_u8(&table->quantity) != DECL_QUANTITY_DECLINATION)
        return NAN;
    if (is_model_form(table))
        return MODEL_LINKED(model_lookup) ? model_lookup(table, latitude, longitude) : NAN;
    return interpolate_nodes(table, latitude, longitude, true);
}
