// The model form's functions of an angle and its roots in 32-bit integers,
// for a device whose float is a library call (model_math.h takes them on
// the Cortex-M without a float unit): there a float multiply is some 120
// instructions, a 16 x 16 -> 32 product one. Each gives its float within
// about an ulp of the value the float versions give.
#ifndef DECLINATION_MODEL_MATH_INTEGER_H
#define DECLINATION_MODEL_MATH_INTEGER_H

// The high 32 bits of a 32 x 32 -> 64 bit product of unsigned numbers,
// less the low halves' product and the carries: within 2 units below.
static inline __attribute__((always_inline)) uint32_t high_word(uint32_t a, uint32_t b) {
    uint32_t a_high = a >> 16, a_low = a & 0xffffu, b_high = b >> 16, b_low = b & 0xffffu;
    return a_high * b_high + ((a_high * b_low) >> 16) + ((a_low * b_high) >> 16);
}

// (a b) / 2^30, within a unit, for values within 2 in magnitude (Q30).
static inline __attribute__((always_inline)) int32_t product_q30(int32_t a, int32_t b) {
    int32_t a_high = a >> 16, b_high = b >> 16;
    uint32_t a_low = a & 0xffffu, b_low = b & 0xffffu;
    int32_t cross = a_high * static_cast<int32_t>(b_low) + b_high * static_cast<int32_t>(a_low) +
                    static_cast<int32_t>((a_low * b_low) >> 16);
    return static_cast<int32_t>(static_cast<uint32_t>(a_high * b_high) << 2) + (cross >> 14);
}

// The float of v 2^-scale, rounded to its 24 bits.
static float integer_float(int32_t v, int16_t scale) {
    if (v == 0)
        return 0;
    uint32_t sign = v < 0 ? 0x80000000u : 0u, m = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    int16_t shift = 0;  // to bring the top bit to bit 31
    if (m < 0x10000u) {
        m <<= 16;
        shift = static_cast<int16_t>(shift + 16);
    }
    if (m < 0x1000000u) {
        m <<= 8;
        shift = static_cast<int16_t>(shift + 8);
    }
    if (m < 0x10000000u) {
        m <<= 4;
        shift = static_cast<int16_t>(shift + 4);
    }
    if (m < 0x40000000u) {
        m <<= 2;
        shift = static_cast<int16_t>(shift + 2);
    }
    if (m < 0x80000000u) {
        m <<= 1;
        shift = static_cast<int16_t>(shift + 1);
    }
    // m is 1.f 2^31, so v 2^-scale is 1.f 2^(31 - shift - scale); a carry
    // of the rounding goes into the exponent.
    uint32_t exponent = static_cast<uint32_t>(127 + 31 - shift - scale);
    uint32_t mantissa = (m >> 8) + ((m >> 7) & 1u);
    return bits_float(sign | ((exponent << 23) + mantissa - 0x800000u));
}

// The float's mantissa (with its leading 1) and the power of two that
// scales it: x = mantissa 2^power. 0 for a zero or a subnormal.
static inline uint32_t float_mantissa(float x, int16_t *power) {
    uint32_t bits = float_bits(x);
    int16_t exponent = static_cast<int16_t>((bits >> 23) & 0xffu);
    *power = static_cast<int16_t>(exponent - 150);
    return exponent == 0 ? 0u : (bits & 0x7fffffu) | 0x800000u;
}

// sin and cos of an angle of -180..180 degrees (within a few turns more):
// the angle in units of 2^-32 of a turn, the nearest quarter turn taken
// off, then the series in u = the rest over an eighth of a turn (|u| <= 1)
// in Q30, whose first omitted terms are below 2e-9.
static void sin_cos_degrees(float degrees, float *s, float *c) {
    static const int32_t SINE[5] = {336, -39273, 2674041, -86699834, 843314857};
    static const int32_t COSINE[6] = {-26, 3856, -350031, 17023473, -331168970, 1073741824};
    int16_t power;
    uint32_t mantissa = float_mantissa(degrees, &power);
    // turns 2^32 = degrees 2^32 / 360 = mantissa 2^power K 2^-8, K = 2^40 / 360.
    const uint32_t K = 3054198966u;
    uint32_t m_high = mantissa >> 16, m_low = mantissa & 0xffffu, k_high = K >> 16, k_low = K & 0xffffu;
    // The product's bits from 24 up (the mantissa is below 2^24, so they
    // fit), then turns 2^32 = p24 2^(power + 16).
    uint32_t p24 = (m_high * k_high << 8) + ((m_high * k_low) >> 8) + ((m_low * k_high) >> 8) + ((m_low * k_low) >> 24);
    int16_t right = static_cast<int16_t>(-power - 16);
    uint32_t turns = right >= 32 ? 0u : right >= 0 ? p24 >> right : p24 << -right;
    if (float_bits(degrees) & 0x80000000u)
        turns = 0u - turns;
    uint32_t quarter = (turns + 0x20000000u) >> 30;
    int32_t u = static_cast<int32_t>(turns - (quarter << 30)) * 2;  // Q30, within 1
    int32_t u2 = product_q30(u, u);
    int32_t sine = SINE[0], cosine = COSINE[0];
    for (int16_t k = 1; k < 5; k++)
        sine = SINE[k] + product_q30(u2, sine);
    sine = product_q30(u, sine);
    for (int16_t k = 1; k < 6; k++)
        cosine = COSINE[k] + product_q30(u2, cosine);
    float sin_x = integer_float(sine, 30), cos_x = integer_float(cosine, 30);
    switch (quarter & 3u) {
    case 0: *s = sin_x; *c = cos_x; break;
    case 1: *s = cos_x; *c = -sin_x; break;
    case 2: *s = -sin_x; *c = -cos_x; break;
    default: *s = -cos_x; *c = sin_x; break;
    }
}

// atan2 in degrees, -180..180, by the turns of a vector's angle (CORDIC):
// both numbers on one scale within 2^29 (the turns grow them by 1.65), the
// vector turned into the right half plane, then by +-atan(2^-k), k =
// 0..25, toward the axis, the angles summed in 2^-23 degree.
static float atan2_degrees(float y, float x) {
    static const int32_t ANGLES[26] = {377487360, 222843801, 117744544, 59768969, 30000467, 15014858, 7509261,
                                       3754860,   1877459,   938733,    469367,   234683,   117342,   58671,
                                       29335,     14668,     7334,      3667,     1833,     917,      458,
                                       229,       115,       57,        29,       14};
    int16_t x_power, y_power;
    uint32_t x_mantissa = float_mantissa(x, &x_power), y_mantissa = float_mantissa(y, &y_power);
    if (x_mantissa == 0 && y_mantissa == 0)
        return 0;
    int16_t top = x_mantissa == 0 ? y_power : y_mantissa == 0 ? x_power : x_power > y_power ? x_power : y_power;
    int16_t x_right = static_cast<int16_t>(top - x_power), y_right = static_cast<int16_t>(top - y_power);
    int32_t a = x_right >= 32 ? 0 : static_cast<int32_t>((x_mantissa << 5) >> x_right);
    int32_t b = y_right >= 32 ? 0 : static_cast<int32_t>((y_mantissa << 5) >> y_right);
    bool x_negative = (float_bits(x) & 0x80000000u) != 0;
    bool y_negative = (float_bits(y) & 0x80000000u) != 0 && y_mantissa != 0;
    if (y_negative)
        b = -b;
    // Into the right half plane: the angle of (x, y) is that of (-x, -y)
    // and half a turn.
    int32_t angle = 0;
    if (x_negative) {
        b = -b;
        angle = y_negative ? -180l * (1l << 23) : 180l * (1l << 23);
    }
    for (int16_t k = 0; k < 26; k++) {
        int32_t da = b >> k, db = a >> k;
        if (b > 0) {
            a += da;
            b -= db;
            angle += ANGLES[k];
        } else {
            a -= da;
            b += db;
            angle -= ANGLES[k];
        }
    }
    return integer_float(angle, 23);
}

// 1 / sqrt(x) in integers: x = m 4^e with m in [1, 4), 1 / sqrt(m) in
// (1/2, 1] from a guess within 5.6 % by three of Newton's steps y (3 - m
// y^2) / 2, each within 1.5 times the square of the last's error, to a
// float's digits (within 0.6 ulp over every normal float). x positive,
// finite and normal.
static float inverse_root(float x) {
    // 1 / sqrt(m) for each quarter of [1, 4), Q31, the guess whose
    // relative error is the same at both ends.
    static const uint32_t GUESS[12] = {2027808486u, 1833279004u, 1685874034u, 1569173291u,
                                       1473799776u, 1393954487u, 1325831753u, 1266816279u,
                                       1215043330u, 1169142594u, 1128081402u, 1091064748u};
    uint32_t bits = float_bits(x);
    int16_t exponent = static_cast<int16_t>(static_cast<int16_t>((bits >> 23) & 0xffu) - 127);
    uint32_t m = ((bits & 0x7fffffu) | 0x800000u) << (7 + (exponent & 1));  // Q30
    uint32_t y = GUESS[(m >> 28) - 4];                                       // Q31
    for (int16_t k = 0; k < 3; k++) {
        uint32_t m_y2 = high_word(m, high_word(y, y)) << 2;  // Q30
        y = high_word(y, 3u * (1ul << 30) - m_y2) << 1;
    }
    // y 2^-e, e = floor(exponent / 2): from Q31 to the float's 24 bits,
    // rounded (a carry into the exponent is the next power of two).
    int16_t e = static_cast<int16_t>(exponent >> 1);
    return bits_float((static_cast<uint32_t>(126 - e) << 23) + ((y + 64u) >> 7) - 0x800000u);
}
static inline float root(float x) {
    return x > 0 ? x * inverse_root(x) : 0;
}

#endif
