// The sums over a model's coefficients in 32-bit fixed point (model_sums.h)
// for the Cortex-M0, whose float is a library call but whose 32-bit
// product is one instruction (AVR has its own, model_sums_avr.cpp).
//
// Every value is in Q24 (units of 2^-24: the angles' cos and sin, the
// radius ratio's powers, the Legendre functions and their derivatives, and
// the recurrence's constants), the sums in units of 2^-12 of each degree's
// step. A product of two is their 64-bit product's bits 24..55, from the
// halves' four 16 x 16 -> 32 products. Every sum wraps on unsigned
// arithmetic, so that no table, however wild its coefficients, is
// undefined behaviour; a table decl_check passed stays far within range.
//
// For orders m >= 1 the functions are carried as P(n, m) / sin(theta)
// (each order's functions all hold that factor): the east component needs
// them so, with no division by a sine that is near 0 at the poles, and the
// down component's sums take the factor back once an order.
#define DECLINATION_LINKS_MODEL
#include "model_sums.h"

#if DECL_MODEL_FIXED && !defined(__AVR__)

static_assert(DECL_MODEL_MAX_DEGREE == 13, "the recurrence's constants below");
// For each order m and degree n > m (n >= 1 for m = 0): sqrt(n^2 - m^2),
// Q24, and its inverse, Q29 (Q24 would keep only 20 bits of 1/13).
struct recurrence_terms {
    int32_t root, inverse;
};
static const recurrence_terms RECURRENCE[] DECL_FLASH = {
    /* m 0 */ {16777216, 536870912}, {33554432, 268435456}, {50331648, 178956971}, {67108864, 134217728}, {83886080, 107374182}, {100663296, 89478485}, {117440512, 76695845}, {134217728, 67108864}, {150994944, 59652324}, {167772160, 53687091}, {184549376, 48806447}, {201326592, 44739243}, {218103808, 41297762},
    /* m 1 */ {29058991, 309962566}, {47453133, 189812531}, {64977878, 138619473}, {82191237, 109588316}, {99255348, 90747747}, {116235962, 77490641}, {133165024, 67639377}, {150059982, 60023993}, {166931191, 53957557}, {183785193, 49009385}, {200626323, 44895401}, {217457573, 41420490},
    /* m 2 */ {37514995, 240095971}, {58117981, 154981283}, {76882862, 117154838}, {94906266, 94906266}, {112544986, 80031990}, {129955756, 69309737}, {147219473, 61182119}, {164382474, 54794158}, {181473338, 49633733}, {198510697, 45373874}, {215507242, 41795344},
    /* m 3 */ {44388341, 202918131}, {67108864, 134217728}, {87176972, 103320855}, {106108431, 84886745}, {124423164, 72391659}, {142359398, 63270844}, {160044440, 56279364}, {177553365, 50729533}, {194933634, 46206491}, {212216861, 42443372},
    /* m 4 */ {50331648, 178956971}, {75029991, 120047985}, {96377768, 93457230}, {116235962, 77490641}, {135262240, 66590641}, {153765725, 58577419}, {171915306, 52393236}, {189812531, 47453133}, {207522701, 43403441},
    /* m 5 */ {55643730, 161872671}, {82191237, 109588316}, {104773680, 85968148}, {125549188, 71742393}, {145294953, 61992513}, {164382474, 54794158}, {183017819, 49214876}, {201326592, 44739243},
    /* m 6 */ {60491113, 148901200}, {88776682, 101459066}, {112544986, 80031990}, {134217728, 67108864}, {154678289, 58231826}, {174353943, 51660428}, {193484294, 46552612},
    /* m 7 */ {64977878, 138619473}, {94906266, 94906266}, {119813287, 75176965}, {142359398, 63270844}, {163524074, 55081793}, {183785193, 49009385},
    /* m 8 */ {69174234, 130210322}, {100663296, 89478485}, {126665203, 71110289}, {150059982, 60023993}, {171915306, 52393236},
    /* m 9 */ {73130189, 123166634}, {106108431, 84886745}, {133165024, 67639377}, {157384237, 57230632},
    /* m 10 */ {76882862, 117154838}, {111287461, 80936335}, {139362023, 64631663},
    /* m 11 */ {80460701, 111945324}, {116235962, 77490641},
    /* m 12 */ {83886080, 107374182},
};
// sqrt((2m - 1) / (2m)) for m = 2..13, Q24.
static const int32_t DIAGONAL[] DECL_FLASH = {14529495, 15315433, 15693649, 15916265, 16062961, 16166930, 16244470, 16304523, 16352407, 16391481, 16423972, 16451414};

static inline int32_t read_i32(const int32_t *p) {
    return *p;
}

static inline int32_t wrapping_sum(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
static inline int32_t wrapping_difference(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
static inline int32_t wrapping_times(int32_t a, uint32_t k) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * k);
}

// The products are a few instructions each, inline.
#define PRODUCT_INLINE inline __attribute__((always_inline))

// (a b) / 2^shift, rounded, for shift 17..31, from the halves' four 16 x 16
// -> 32 products (one instruction each on the Cortex-M0). The cross
// products are summed in 32 bits: the callers keep them within it (the
// values within 128, the constants' high halves small).
template <int shift>
static PRODUCT_INLINE int32_t scaled_product(int32_t a, int32_t b) {
    int32_t a_high = a >> 16, b_high = b >> 16;
    uint32_t a_low = static_cast<uint16_t>(a), b_low = static_cast<uint16_t>(b);
    uint32_t cross = static_cast<uint32_t>(a_high * static_cast<int32_t>(b_low)) +
                     static_cast<uint32_t>(b_high * static_cast<int32_t>(a_low)) + ((a_low * b_low) >> 16) +
                     (1u << (shift - 17));
    return wrapping_sum(static_cast<int32_t>(static_cast<uint32_t>(a_high * b_high) << (32 - shift)),
                        static_cast<int32_t>(cross) >> (shift - 16));
}
// Q24 by Q24.
static PRODUCT_INLINE int32_t product(int32_t a, int32_t b) {
    return scaled_product<24>(a, b);
}

// (a b) / 2^12 for a 16-bit b, rounded: two products.
static PRODUCT_INLINE int32_t product16(int32_t a, int16_t b) {
    int32_t high = (a >> 16) * b;
    int32_t low = static_cast<int32_t>(static_cast<uint16_t>(a)) * b;
    return wrapping_sum(static_cast<int32_t>(static_cast<uint32_t>(high) << 4), (low + 2048) >> 12);
}

// x / 2^shift, rounded (shift 0..7).
static inline int32_t shifted(int32_t x, uint8_t shift) {
    return shift == 0 ? x : (x + (static_cast<int32_t>(1) << (shift - 1))) >> shift;
}

static const int32_t ONE = 1l << 24;

// x step / 2^12 as a float, rounded: the sums' units in nT without a float
// multiply (a library call here). step positive and normal.
static float step_units(int32_t x, float step) {
    uint32_t step_bits = float_bits(step);
    uint32_t step_mantissa = ((step_bits & 0x7fffffu) | 0x800000u) << 8;  // 1.f 2^31
    int16_t step_power = static_cast<int16_t>(static_cast<int16_t>((step_bits >> 23) & 0xffu) - 127 - 31);
    if (x == 0)
        return 0;
    uint32_t sign = x < 0 ? 0x80000000u : 0u, m = x < 0 ? 0u - static_cast<uint32_t>(x) : static_cast<uint32_t>(x);
    int16_t power = 0;  // x = m 2^power, m's top bit 31
    if (m < 0x10000u) {
        m <<= 16;
        power = -16;
    }
    if (m < 0x1000000u) {
        m <<= 8;
        power = static_cast<int16_t>(power - 8);
    }
    if (m < 0x10000000u) {
        m <<= 4;
        power = static_cast<int16_t>(power - 4);
    }
    if (m < 0x40000000u) {
        m <<= 2;
        power = static_cast<int16_t>(power - 2);
    }
    if (m < 0x80000000u) {
        m <<= 1;
        power = static_cast<int16_t>(power - 1);
    }
    // The high word of m times the step's mantissa: within a few units of
    // 2^-32 of it, 1.f 2^30 or 2^31.
    uint32_t m_high = m >> 16, m_low = m & 0xffffu, s_high = step_mantissa >> 16, s_low = step_mantissa & 0xffffu;
    uint32_t p = m_high * s_high + ((m_high * s_low) >> 16) + ((m_low * s_high) >> 16);
    power = static_cast<int16_t>(power + step_power + 32 - 12);
    if (p < 0x80000000u) {
        p <<= 1;
        power = static_cast<int16_t>(power - 1);
    }
    // p 2^power = 1.f 2^(31 + power); a carry of the rounding goes into
    // the exponent.
    uint32_t mantissa = (p >> 8) + ((p >> 7) & 1u);
    return bits_float(sign | ((static_cast<uint32_t>(127 + 31 + power) << 23) + mantissa - 0x800000u));
}

// The Legendre functions run up the degrees of one order (model_field.cpp)
// by s(n) P(n) = (2n - 1) cos(theta) P(n - 1) - s(n - 1) P(n - 2), s(n) =
// sqrt(n^2 - m^2): with e(n) = s(n) P(n - 1) carried, each step is one
// product by s, one by 1 / s and one by cos theta. For m >= 1 (P over sin
// theta) the derivative follows from them, dP(n)/dtheta = n cos(theta) P(n)
// - e(n); for m = 0 it has its own recurrence, the derivative of the first.
// The intermediate (2n - 1) cos(theta) P(n - 1) may pass 128 and wrap; the
// difference, s(n) P(n), is within 124 to degree 13.
struct degree_sums {
    int32_t gx, hx, gy, hy, g_runs, h_runs;
};

// (a g) / 2^12 rounded, for a 16-bit g, as the walk takes it: from a's
// twelve low bits and the rest, whose product with g needs no shift.
static inline int32_t rounded_part(int32_t a, int16_t g) {
    return wrapping_sum(wrapping_times(a >> 12, static_cast<uint32_t>(static_cast<int32_t>(g))),
                        (static_cast<int32_t>(a & 0xfff) * g + 2048) >> 12);
}

// What the walk of an order reads of each degree n: its radial factor's
// halves, its width (1..16), 32 less it, n and 2n - 1.
struct degree_step {
    uint16_t radial_low, radial_high;
    uint8_t width, rest, n, odd;
};

// The orders m >= 1 of a model at its date (no rate), whose layout
// model_walk_m0.S reads.
struct orders_walk {
    const degree_step *steps;        // [0..degree]
    const recurrence_terms *terms;   // order 1's, from n = 2
    const uint8_t *stream;
    uint32_t position;               // order 1's first bit from stream
    int32_t ct, st, cos_lambda, sin_lambda;
    const int32_t *diagonal;         // DIAGONAL
    uint32_t degree;
    int32_t x, y, z;                 // out: the orders' sums turned by m lambda; z before sin theta
};
static_assert(sizeof(degree_step) == 8, "model_walk_m0.S's offsets");
static inline int32_t radial_of(const degree_step &step) {
    return static_cast<int32_t>(step.radial_low | static_cast<uint32_t>(step.radial_high) << 16);
}

#if defined(__arm__) && defined(__ARM_ARCH_6M__)
static_assert(sizeof(orders_walk) == 52, "model_walk_m0.S's offsets");
extern "C" void model_walk_orders(orders_walk *w);
#else
// The number of `width` bits (1..16) at a bit's position, high bit first:
// only the bytes that hold it are read.
static int16_t number_at(const uint8_t *stream, uint32_t position, uint8_t width) {
    const uint8_t *p = stream + (position >> 3);
    uint32_t taken = position & 7u, bytes = (taken + width + 7u) >> 3;
    uint32_t window = 0;
    for (uint32_t k = 0; k < bytes; k++)
        window = window << 8 | read_u8(p + k);
    window <<= 32u - 8u * bytes + taken;
    return static_cast<int16_t>(static_cast<int32_t>(window) >> (32 - width));
}

// One order's walk up its degrees from P(m, m) over sin theta: the
// functions over sin theta and their derivatives, weighted by the radial
// factors, times g and h, into the sums gx, hx, gy, hy and the running sums
// of the latter two.
static void walk_order(const orders_walk *w, uint32_t m, int32_t pn, const recurrence_terms *terms,
                       uint32_t *position, int32_t sums[6]) {
    const degree_step *step = w->steps + m;
    int32_t e = 0;
    for (int k = 0; k < 6; k++)
        sums[k] = 0;
    for (;;) {
        int32_t ct_pn = product(w->ct, pn);
        int32_t dpn = wrapping_difference(wrapping_times(ct_pn, step->n), e);
        int32_t radial = radial_of(*step);
        int32_t weighted_dp = product(radial, dpn), weighted_p = product(radial, pn);
        int16_t g = number_at(w->stream, *position, step->width);
        int16_t h = number_at(w->stream, *position + step->width, step->width);
        *position += 2u * step->width;
        sums[0] = wrapping_sum(sums[0], rounded_part(weighted_dp, g));
        sums[1] = wrapping_sum(sums[1], rounded_part(weighted_dp, h));
        sums[2] = wrapping_sum(sums[2], rounded_part(weighted_p, g));
        sums[3] = wrapping_sum(sums[3], rounded_part(weighted_p, h));
        sums[4] = wrapping_sum(sums[4], sums[2]);
        sums[5] = wrapping_sum(sums[5], sums[3]);
        if (step->n >= w->degree)
            break;
        step++;
        int32_t e_next = product(read_i32(&terms->root), pn);
        pn = scaled_product<29>(read_i32(&terms->inverse), wrapping_difference(wrapping_times(ct_pn, step->odd), e));
        e = e_next;
        terms++;
    }
}

// The orders as model_walk_m0.S takes them, number for number.
static void model_walk_orders(orders_walk *w) {
    const recurrence_terms *terms = w->terms;
    uint32_t position = w->position;
    int32_t p = ONE, cos_m = w->cos_lambda, sin_m = w->sin_lambda, cos_before = ONE, sin_before = 0;
    const int32_t two_cos = wrapping_times(w->cos_lambda, 2u);
    int32_t x = 0, y = 0, z = 0;
    for (uint32_t m = 1; m <= w->degree; m++) {
        if (m > 1) {
            p = product(read_i32(&w->diagonal[m - 2]), product(w->st, p));
            int32_t c = wrapping_difference(product(two_cos, cos_m), cos_before);
            int32_t s = wrapping_difference(product(two_cos, sin_m), sin_before);
            cos_before = cos_m;
            sin_before = sin_m;
            cos_m = c;
            sin_m = s;
        }
        int32_t sums[6];
        walk_order(w, m, p, terms, &position, sums);
        terms += DECL_MODEL_MAX_DEGREE - m;
        int32_t gz = wrapping_difference(wrapping_times(sums[2], w->degree + 2u), sums[4]);
        int32_t hz = wrapping_difference(wrapping_times(sums[3], w->degree + 2u), sums[5]);
        x = wrapping_sum(x, wrapping_sum(product(cos_m, sums[0]), product(sin_m, sums[1])));
        y = wrapping_sum(y, wrapping_times(wrapping_difference(product(sin_m, sums[2]), product(cos_m, sums[3])), m));
        z = wrapping_sum(z, wrapping_sum(product(cos_m, gz), product(sin_m, hz)));
    }
    w->x = x;
    w->y = y;
    w->z = z;
}
#endif

// Order 0 at the table's date, whose layout model_walk_m0.S reads.
struct zero_walk {
    const degree_step *steps;       // [0..degree]
    const recurrence_terms *terms;  // order 0's
    const uint8_t *stream;
    int32_t ct, st;
    uint32_t degree;
    int32_t north, down;            // out: the north sum, the down sum of (n + 1) g P
};

#if defined(__arm__) && defined(__ARM_ARCH_6M__)
static_assert(sizeof(zero_walk) == 32, "model_walk_m0.S's offsets");
extern "C" void model_order_zero(zero_walk *w);
#else
// Order 0 as model_walk_m0.S takes it, number for number: P(n) and its
// derivative by their recurrences (s(n) = n, so that e(n) is n P(n - 1)),
// weighted by the radial factors, times g (there is no h).
static void model_order_zero(zero_walk *w) {
    bit_stream numbers;
    start_stream(&numbers, w->stream);
    const recurrence_terms *terms = w->terms;
    const int32_t ct = w->ct, st = w->st;
    int32_t p1 = ONE, dp1 = 0, p2 = 0, dp2 = 0, gx = 0, gy = 0, g_runs = 0;
    for (uint32_t n = 1; n <= w->degree; n++, terms++) {
        const degree_step &step = w->steps[n];
        int32_t inverse = read_i32(&terms->inverse);
        uint32_t odd = step.odd, before = n - 1u;
        int32_t pn = scaled_product<29>(
            inverse, wrapping_difference(wrapping_times(product(ct, p1), odd), wrapping_times(p2, before)));
        int32_t slope = wrapping_difference(product(ct, dp1), product(st, p1));
        int32_t dpn = scaled_product<29>(inverse, wrapping_difference(wrapping_times(slope, odd), wrapping_times(dp2, before)));
        p2 = p1;
        dp2 = dp1;
        p1 = pn;
        dp1 = dpn;
        int32_t radial = radial_of(step);
        int16_t g = take_bits(&numbers, step.width);
        gx = wrapping_sum(gx, product16(product(radial, dpn), g));
        gy = wrapping_sum(gy, product16(product(radial, pn), g));
        g_runs = wrapping_sum(g_runs, gy);
    }
    w->north = gx;
    w->down = wrapping_difference(wrapping_times(gy, w->degree + 2u), g_runs);
}
#endif

void sum_orders(const model_frame &f, const model_geometry &geometry, real *north, real *east, real *down) {
    const int32_t ct = q24(geometry.ct), st = q24(geometry.st);
    const int32_t cos_lambda = q24(geometry.cos_lambda), sin_lambda = q24(geometry.sin_lambda);
    // (a / r)^(n + 2) for n = 0..degree, each over 2^k, its degree's shift:
    // the sums are in 2^-12 of each degree's own step.
    degree_step steps[DECL_MODEL_MAX_DEGREE + 1];
    const int32_t rho = q24(geometry.rho);
    int32_t power = product(rho, rho);
    // The walks take every order m >= 1 where each width is 1..16; they
    // start past order 0's numbers, one a degree.
    bool widths_walk = true;
    uint32_t position = 0;
    for (uint8_t n = 1; n <= f.degree; n++) {
        uint8_t code = read_u8(f.widths + n - 1), width = code & DECL_MODEL_WIDTH_BITS;
        power = product(power, rho);
        uint32_t radial = static_cast<uint32_t>(shifted(power, static_cast<uint8_t>(code >> 5)));
        degree_step &step = steps[n];
        step.radial_low = static_cast<uint16_t>(radial);
        step.radial_high = static_cast<uint16_t>(radial >> 16);
        step.width = width;
        step.rest = static_cast<uint8_t>(32 - width);
        step.n = n;
        step.odd = static_cast<uint8_t>(2 * n - 1);
        widths_walk = widths_walk && width >= 1 && width <= 16;
        position += width;
    }

    // With the rates, each coefficient is carried to the year in units of
    // 2^-12 of its degree's step: the number times 4096 plus its rate's
    // number times the rate's share of the step over the years (Q24, held
    // within 127: a share beyond it is no model's).
    bit_stream main_stream, rate_stream;
    start_stream(&main_stream, f.coefficients);
    start_stream(&rate_stream, f.rate_stream);
    const bool moves = f.rates && geometry.years != 0;
    real share = moves ? geometry.years * f.rate_step / f.step : real(0);
    const int32_t rate_share = q24(share > 127 ? real(127) : share < -127 ? real(-127) : share);
    const bool walks = widths_walk && !moves;

    int32_t x = 0, y = 0, z = 0;
    int32_t cos_m = ONE, sin_m = 0;
    int32_t p_mm = ONE;  // P(m, m), for m >= 1 over sin theta
    // At the table's date order 0 is model_order_zero's and the orders m >=
    // 1 the walks'; with the rates every order is the loop's below.
    if (walks) {
        zero_walk w;
        w.steps = steps;
        w.terms = RECURRENCE;
        w.stream = f.coefficients;
        w.ct = ct;
        w.st = st;
        w.degree = f.degree;
        model_order_zero(&w);
        x = w.north;
        z = wrapping_difference(0, w.down);
    }
    for (uint8_t m = 0; !walks && m <= f.degree; m++) {
        if (m > 1) {
            // P(m - 1, m - 1) itself is sin theta times the carried one.
            p_mm = product(read_i32(&DIAGONAL[m - 2]), product(st, p_mm));
        }
        if (m > 0) {
            int32_t c = wrapping_difference(product(cos_m, cos_lambda), product(sin_m, sin_lambda));
            sin_m = wrapping_sum(product(sin_m, cos_lambda), product(cos_m, sin_lambda));
            cos_m = c;
        }
        // Sums over the degrees, in 2^-12 of the step: g and h times dP
        // (north), times P (east), and the running sums of the latter,
        // whose total gives the down component's sum of (n + 1) g P.
        degree_sums s = {0, 0, 0, 0, 0, 0};
        const recurrence_terms *terms = RECURRENCE + first_term(m);
        {
            int32_t p1, dp1 = 0, p2 = 0, dp2 = 0, ct_p1 = 0, e1 = 0;
            uint8_t n;
            if (m == 0) {
                p1 = ONE;
                n = 1;
            } else {
                p1 = p_mm;
                ct_p1 = product(ct, p1);
                n = m;
            }
            for (; n <= f.degree; n++) {
                int32_t pn, dpn;
                if (m == 0) {
                    int32_t inverse = read_i32(&terms->inverse);
                    terms++;
                    ct_p1 = product(ct, p1);
                    uint32_t odd = 2u * n - 1u, before = n - 1u;
                    pn = scaled_product<29>(inverse, wrapping_difference(wrapping_times(ct_p1, odd), wrapping_times(p2, before)));
                    int32_t slope = wrapping_difference(product(ct, dp1), product(st, p1));
                    dpn = scaled_product<29>(inverse, wrapping_difference(wrapping_times(slope, odd), wrapping_times(dp2, before)));
                    p2 = p1;
                    dp2 = dp1;
                    p1 = pn;
                    dp1 = dpn;
                } else if (n == m) {
                    pn = p1;
                    dpn = wrapping_times(ct_p1, m);
                } else {
                    int32_t root = read_i32(&terms->root), inverse = read_i32(&terms->inverse);
                    terms++;
                    int32_t e = product(root, p1);
                    pn = scaled_product<29>(inverse, wrapping_difference(wrapping_times(ct_p1, 2u * n - 1u), e1));
                    int32_t ct_pn = product(ct, pn);
                    dpn = wrapping_difference(wrapping_times(ct_pn, n), e);
                    e1 = e;
                    p1 = pn;
                    ct_p1 = ct_pn;
                }
                int32_t radial = radial_of(steps[n]);
                int32_t weighted_p = product(radial, pn), weighted_dp = product(radial, dpn);
                uint8_t code = read_u8(f.widths + n - 1), width = code & DECL_MODEL_WIDTH_BITS;
                int16_t g = take_bits(&main_stream, width), h = m > 0 ? take_bits(&main_stream, width) : 0;
                if (moves) {
                    // The rate's part in 2^-12 of the degree's step: its degree's
                    // shift over the rates' shift.
                    uint8_t rate_code = read_u8(f.widths + f.degree + n - 1);
                    uint8_t rate_width = rate_code & DECL_MODEL_WIDTH_BITS;
                    int8_t rise = static_cast<int8_t>((code >> 5) - (rate_code >> 5));
                    int16_t g_rate = take_bits(&rate_stream, rate_width);
                    int16_t h_rate = m > 0 ? take_bits(&rate_stream, rate_width) : 0;
                    int32_t g_moved = product16(rate_share, g_rate), h_moved = product16(rate_share, h_rate);
                    if (rise >= 0) {
                        g_moved = wrapping_times(g_moved, 1u << rise);
                        h_moved = wrapping_times(h_moved, 1u << rise);
                    } else {
                        g_moved = shifted(g_moved, static_cast<uint8_t>(-rise));
                        h_moved = shifted(h_moved, static_cast<uint8_t>(-rise));
                    }
                    int32_t g12 = wrapping_sum(static_cast<int32_t>(g) * 4096, g_moved);
                    int32_t h12 = wrapping_sum(static_cast<int32_t>(h) * 4096, h_moved);
                    s.gx = wrapping_sum(s.gx, product(weighted_dp, g12));
                    s.hx = wrapping_sum(s.hx, product(weighted_dp, h12));
                    s.gy = wrapping_sum(s.gy, product(weighted_p, g12));
                    s.hy = wrapping_sum(s.hy, product(weighted_p, h12));
                } else {
                    s.gx = wrapping_sum(s.gx, product16(weighted_dp, g));
                    s.hx = wrapping_sum(s.hx, product16(weighted_dp, h));
                    s.gy = wrapping_sum(s.gy, product16(weighted_p, g));
                    s.hy = wrapping_sum(s.hy, product16(weighted_p, h));
                }
                s.g_runs = wrapping_sum(s.g_runs, s.gy);
                s.h_runs = wrapping_sum(s.h_runs, s.hy);
            }
        }
        // Sum of (n + 1) t over the degrees = (degree + 2) times the sum of
        // t less the sum of its running sums.
        int32_t gz = wrapping_difference(wrapping_times(s.gy, f.degree + 2u), s.g_runs);
        int32_t hz = wrapping_difference(wrapping_times(s.hy, f.degree + 2u), s.h_runs);
        if (m > 0) {
            gz = product(st, gz);
            hz = product(st, hz);
        }
        x = wrapping_sum(x, wrapping_sum(product(cos_m, s.gx), product(sin_m, s.hx)));
        y = wrapping_sum(y, wrapping_times(wrapping_difference(product(sin_m, s.gy), product(cos_m, s.hy)), m));
        z = wrapping_difference(z, wrapping_sum(product(cos_m, gz), product(sin_m, hz)));
    }
    if (walks) {
        orders_walk w;
        w.steps = steps;
        w.terms = RECURRENCE + first_term(1);
        w.stream = f.coefficients;
        w.position = position;
        w.ct = ct;
        w.st = st;
        w.cos_lambda = cos_lambda;
        w.sin_lambda = sin_lambda;
        w.diagonal = DIAGONAL;
        w.degree = f.degree;
        model_walk_orders(&w);
        x = wrapping_sum(x, w.x);
        y = wrapping_sum(y, w.y);
        z = wrapping_difference(z, product(st, w.z));
    }
    // Into the geodetic frame: psi is the geocentric latitude less the
    // geodetic (MODEL_SUMS_GEODETIC).
    const int32_t cos_phi = q24(geometry.cos_phi), sin_phi = q24(geometry.sin_phi);
    const int32_t cos_psi = wrapping_sum(product(st, cos_phi), product(ct, sin_phi));
    const int32_t sin_psi = wrapping_difference(product(ct, cos_phi), product(st, sin_phi));
    *north = step_units(wrapping_difference(product(x, cos_psi), product(z, sin_psi)), f.step);
    *east = step_units(y, f.step);
    *down = step_units(wrapping_sum(product(x, sin_psi), product(z, cos_psi)), f.step);
}

#endif
