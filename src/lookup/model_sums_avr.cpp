// The sums over a model's coefficients in 32-bit fixed point (model_sums.h)
// on AVR, where float is a library call and a product is built from the
// 8 x 8 multiplier (model_sums_fixed.cpp is the same road for other cores).
//
// Every value is in Q24 (units of 2^-24: the angles' cos and sin, the
// radius ratio's powers, the Legendre functions and their derivatives,
// within 10 to degree 13, and the recurrence's constants), the sums in
// units of 2^-12 of the coefficient step; so every product's shift but
// the sums' is a whole number of bytes, which on AVR is a move, not a loop. A product of
// two is their 64-bit product's bits 24..55, from three 16 x 16 -> 32
// products and one 8 x 8 of the low halves' high bytes: on AVR a widening
// multiply is a short library call, on the Cortex-M0 one instruction. The halves are taken by copying, which avr-gcc 5.4 needs
// to see a widening multiply, not a 32-bit one. Every sum wraps on unsigned arithmetic, so that no table,
// however wild its coefficients, is undefined behaviour; a table decl_check
// passed stays far within range.
//
// For orders m >= 1 the functions are carried as P(n, m) / sin(theta)
// (each order's functions all hold that factor): the east component needs
// them so, with no division by a sine that is near 0 at the poles, and the
// down component's sums take the factor back once an order.
#define DECLINATION_LINKS_MODEL
#include "model_sums.h"

#if DECL_MODEL_FIXED && defined(__AVR__)

static_assert(DECL_MODEL_MAX_DEGREE == 13, "the recurrence's constants below");
struct recurrence_terms {
    int32_t alpha, beta;  // Q24
};
static const recurrence_terms RECURRENCE[] DECL_FLASH = {
    /* m 0 */ {16777216, 0}, {25165824, 8388608}, {27962027, 11184811}, {29360128, 12582912}, {30198989, 13421773}, {30758229, 13981013}, {31157687, 14380471}, {31457280, 14680064}, {31690297, 14913081}, {31876710, 15099494}, {32029231, 15252015}, {32156331, 15379115}, {32263877, 15486661},
    /* m 1 */ {29058991, 0}, {29658208, 10273905}, {30323010, 12252346}, {30821714, 13263554}, {31194538, 13892855}, {31480573, 14326276}, {31705958, 14644355}, {31887746, 14888302}, {32037299, 15081596}, {32162409, 15238663}, {32268570, 15368890}, {32359758, 15478657},
    /* m 2 */ {37514995, 0}, {33902156, 10829646}, {32949798, 12682383}, {32624029, 13591098}, {32512996, 14147791}, {32488939, 14529495}, {32503001, 14809833}, {32534031, 15025525}, {32572138, 15197165}, {32612472, 15337296}, {32652612, 15454037},
    /* m 3 */ {44388341, 0}, {37748736, 11097085}, {35516544, 12915107}, {34485240, 13783889}, {33933590, 14307658}, {33612636, 14663410}, {33415872, 14923320}, {33291256, 15122778}, {33210916, 15281361}, {33158885, 15410857},
    /* m 4 */ {50331648, 0}, {41266495, 11254499}, {37967000, 13061045}, {36323738, 13910933}, {35376278, 14417297}, {34780342, 14758320}, {34383061, 15005998}, {34106939, 15195310}, {33908938, 15345434},
    /* m 5 */ {55643730, 0}, {44520253, 11358229}, {40297569, 13161131}, {38113146, 14000972}, {36808055, 14497172}, {35958666, 14829104}, {35373192, 15068917}, {34952533, 15251485},
    /* m 6 */ {60491113, 0}, {47558937, 11431746}, {42516995, 13234046}, {39845888, 14068123}, {38214636, 14557957}, {37130932, 14883925}, {36369228, 15118404},
    /* m 7 */ {64977878, 0}, {50418954, 11486575}, {44636323, 13289535}, {41521491, 14120131}, {39590039, 14605766}, {38288582, 14927637},
    /* m 8 */ {69174234, 0}, {53127851, 11529039}, {46666127, 13333179}, {43142245, 14161600}, {40932216, 14644355},
    /* m 9 */ {73130189, 0}, {55706926, 11562898}, {48615802, 13368406}, {44711431, 14195439},
    /* m 10 */ {76882862, 0}, {58172991, 11590528}, {50493487, 13397436},
    /* m 11 */ {80460701, 0}, {60539564, 11613502},
    /* m 12 */ {83886080, 0},
};
// sqrt((2m - 1) / (2m)) for m = 2..13, Q24.
static const int32_t DIAGONAL[] DECL_FLASH = {14529495, 15315433, 15693649, 15916265, 16062961, 16166930, 16244470, 16304523, 16352407, 16391481, 16423972, 16451414};

static inline int32_t read_i32(const int32_t *p) {
    return static_cast<int32_t>(pgm_read_dword(p));
}

static inline int32_t wrapping_sum(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
static inline int32_t wrapping_difference(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Each product is kept one call, a few dozen instructions for some forty
// uses.
#define PRODUCT_INLINE inline

static inline int16_t high_half(int32_t a) {
    uint16_t halves[2];
    __builtin_memcpy(halves, &a, sizeof halves);
    return static_cast<int16_t>(halves[1]);
}
static inline uint16_t low_half(int32_t a) {
    return static_cast<uint16_t>(a);
}

// On AVR the same from the 8 x 8 multiplier: the thirteen byte products
// that reach the result's bytes (of the sixteen, those of byte weights 0
// and 1 are left out), unsigned, summed into bytes 2..6 of the product,
// byte 2 first holding 255: a half for the rounding and on average what
// the products left out would bring; then for a negative factor the other
// taken away a byte weight of 4 up (two's complement: a = a' - 2^32). Any
// registers (MUL takes all, MULS only half), no call, no loop, and the
// sign's branches are jumps, not skips over a word pair.
static __attribute__((noinline)) int32_t product(int32_t a, int32_t b) {
    int32_t r;
    uint8_t low, zero;
    __asm__(
        "clr %[zero]\n\t"
        "clr %[low]\n\tdec %[low]\n\t"
        "clr %A[r]\n\tclr %B[r]\n\tclr %C[r]\n\tclr %D[r]\n\t"
        // Weight 2: no carry reaches past byte 4 yet.
        "mul %A[a], %C[b]\n\tadd %[low], r0\n\tadc %A[r], r1\n\tadc %B[r], %[zero]\n\t"
        "mul %B[a], %B[b]\n\tadd %[low], r0\n\tadc %A[r], r1\n\tadc %B[r], %[zero]\n\t"
        "mul %C[a], %A[b]\n\tadd %[low], r0\n\tadc %A[r], r1\n\tadc %B[r], %[zero]\n\t"
        // Weight 3.
        "mul %A[a], %D[b]\n\tadd %A[r], r0\n\tadc %B[r], r1\n\tadc %C[r], %[zero]\n\tadc %D[r], %[zero]\n\t"
        "mul %B[a], %C[b]\n\tadd %A[r], r0\n\tadc %B[r], r1\n\tadc %C[r], %[zero]\n\tadc %D[r], %[zero]\n\t"
        "mul %C[a], %B[b]\n\tadd %A[r], r0\n\tadc %B[r], r1\n\tadc %C[r], %[zero]\n\tadc %D[r], %[zero]\n\t"
        "mul %D[a], %A[b]\n\tadd %A[r], r0\n\tadc %B[r], r1\n\tadc %C[r], %[zero]\n\tadc %D[r], %[zero]\n\t"
        // Weight 4.
        "mul %B[a], %D[b]\n\tadd %B[r], r0\n\tadc %C[r], r1\n\tadc %D[r], %[zero]\n\t"
        "mul %C[a], %C[b]\n\tadd %B[r], r0\n\tadc %C[r], r1\n\tadc %D[r], %[zero]\n\t"
        "mul %D[a], %B[b]\n\tadd %B[r], r0\n\tadc %C[r], r1\n\tadc %D[r], %[zero]\n\t"
        // Weights 5 and 6; what carries beyond byte 6 the result does not
        // hold.
        "mul %C[a], %D[b]\n\tadd %C[r], r0\n\tadc %D[r], r1\n\t"
        "mul %D[a], %C[b]\n\tadd %C[r], r0\n\tadc %D[r], r1\n\t"
        "mul %D[a], %D[b]\n\tadd %D[r], r0\n\t"
        "clr r1\n\t"
        // The signs.
        "sbrs %D[a], 7\n\trjmp 1f\n\t"
        "sub %B[r], %A[b]\n\tsbc %C[r], %B[b]\n\tsbc %D[r], %C[b]\n"
        "1:\n\t"
        "sbrs %D[b], 7\n\trjmp 2f\n\t"
        "sub %B[r], %A[a]\n\tsbc %C[r], %B[a]\n\tsbc %D[r], %C[a]\n"
        "2:"
        : [r] "=&r"(r), [low] "=&r"(low), [zero] "=&r"(zero)
        : [a] "r"(a), [b] "r"(b));
    return r;
}

// (a b) / 2^12 for a 16-bit b, rounded: two products.
static PRODUCT_INLINE int32_t product16(int32_t a, int16_t b) {
    int32_t high = static_cast<int32_t>(high_half(a)) * b;
    int32_t low = static_cast<int32_t>(low_half(a)) * b;
    return wrapping_sum(static_cast<int32_t>(static_cast<uint32_t>(high) << 4), (low + 2048) >> 12);
}

// x / 2^shift, rounded: a degree's finer step (shift 0..7).
static inline int32_t shifted(int32_t x, uint8_t shift) {
    return shift == 0 ? x : (x + (static_cast<int32_t>(1) << (shift - 1))) >> shift;
}

static inline int32_t fixed(real x, real scale) {
    return static_cast<int32_t>(x * scale + (x < 0 ? real(-0.5) : real(0.5)));
}

static const real Q24 = 16777216.0f;
static const int32_t ONE = 1l << 24;

void sum_orders(const model_frame &f, const model_geometry &geometry, real *north, real *east, real *down) {
    const int32_t ct = fixed(geometry.ct, Q24), st = fixed(geometry.st, Q24);
    const int32_t st2 = product(st, st);
    const int32_t cos_lambda = fixed(geometry.cos_lambda, Q24), sin_lambda = fixed(geometry.sin_lambda, Q24);
    // (a / r)^(n + 2) for n = 0..degree.
    int32_t radial[DECL_MODEL_MAX_DEGREE + 1];
    const int32_t rho = fixed(geometry.rho, Q24);
    radial[0] = product(rho, rho);
    for (uint8_t n = 1; n <= f.degree; n++)
        radial[n] = product(radial[n - 1], rho);

    // With the rates, each coefficient is carried to the year in units of
    // 2^-12 of the step: the number times 4096 plus its rate's number times
    // the rate's share of the step over the years (Q24, held within 127:
    // a share beyond it is no model's).
    bit_stream main_stream, rate_stream;
    start_stream(&main_stream, f.coefficients);
    start_stream(&rate_stream, f.rate_stream);
    const bool moves = f.rates && geometry.years != 0;
    real share = moves ? geometry.years * f.rate_step / f.step : real(0);
    const int32_t rate_share = fixed(share > 127 ? real(127) : share < -127 ? real(-127) : share, 16777216.0f);

    int32_t x = 0, y = 0, z = 0;
    int32_t cos_m = ONE, sin_m = 0;
    int32_t p_mm = ONE, dp_mm = 0;  // P(m, m) (for m >= 1 over sin theta) and its derivative
    for (uint8_t m = 0; m <= f.degree; m++) {
        if (m == 1) {
            // P(1, 1) = sin theta, over sin theta 1; its derivative cos theta.
            dp_mm = ct;
            p_mm = ONE;
        } else if (m > 1) {
            int32_t gamma = read_i32(&DIAGONAL[m - 2]);
            // P(m - 1, m - 1) itself is sin theta times the carried one.
            dp_mm = product(gamma, wrapping_sum(product(st, dp_mm), product(ct, product(st, p_mm))));
            p_mm = product(gamma, product(st, p_mm));
        }
        if (m > 0) {
            int32_t c = wrapping_difference(product(cos_m, cos_lambda), product(sin_m, sin_lambda));
            sin_m = wrapping_sum(product(sin_m, cos_lambda), product(cos_m, sin_lambda));
            cos_m = c;
        }
        // st P(n - 1, m) in the derivative's recurrence: sin theta times P,
        // or, for m >= 1, its square times the carried function.
        const int32_t sine_factor = m == 0 ? st : st2;
        // Sums over the degrees, in 2^-12 of the step: g and h times dP
        // (north), times P (east), and the running sums of the latter,
        // whose total gives the down component's sum of (n + 1) g P.
        int32_t gx = 0, hx = 0, gy = 0, hy = 0, g_runs = 0, h_runs = 0;
        int32_t p1 = p_mm, dp1 = dp_mm, p2 = 0, dp2 = 0;
        const recurrence_terms *terms = RECURRENCE + first_term(m);
        uint8_t n = m == 0 ? 1 : m;
        for (; n <= f.degree; n++) {
            int32_t pn = p1, dpn = dp1;
            if (n > m) {
                int32_t alpha = read_i32(&terms->alpha), beta = read_i32(&terms->beta);
                terms++;
                pn = wrapping_difference(product(alpha, product(ct, p1)), product(beta, p2));
                dpn = wrapping_difference(
                    product(alpha, wrapping_difference(product(ct, dp1), product(sine_factor, p1))),
                    product(beta, dp2));
                p2 = p1;
                dp2 = dp1;
                p1 = pn;
                dp1 = dpn;
            }
            int32_t weighted_p = product(radial[n], pn), weighted_dp = product(radial[n], dpn);
            uint8_t code = read_u8(f.widths + n - 1), width = code & DECL_MODEL_WIDTH_BITS;
            uint8_t shift = static_cast<uint8_t>(code >> 5);
            int16_t g = take_bits(&main_stream, width), h = m > 0 ? take_bits(&main_stream, width) : 0;
            if (moves) {
                // The degree's coefficients and rates in 2^-12 of the table's
                // step: each number over 2^k, its degree's shift.
                uint8_t rate_code = read_u8(f.widths + f.degree + n - 1);
                uint8_t rate_width = rate_code & DECL_MODEL_WIDTH_BITS, rate_shift = static_cast<uint8_t>(rate_code >> 5);
                int16_t g_rate = take_bits(&rate_stream, rate_width);
                int16_t h_rate = m > 0 ? take_bits(&rate_stream, rate_width) : 0;
                int32_t g12 = wrapping_sum(static_cast<int32_t>(g) * 4096 >> shift, shifted(product16(rate_share, g_rate), rate_shift));
                int32_t h12 = wrapping_sum(static_cast<int32_t>(h) * 4096 >> shift, shifted(product16(rate_share, h_rate), rate_shift));
                gx = wrapping_sum(gx, product(weighted_dp, g12));
                hx = wrapping_sum(hx, product(weighted_dp, h12));
                gy = wrapping_sum(gy, product(weighted_p, g12));
                hy = wrapping_sum(hy, product(weighted_p, h12));
            } else {
                gx = wrapping_sum(gx, shifted(product16(weighted_dp, g), shift));
                hx = wrapping_sum(hx, shifted(product16(weighted_dp, h), shift));
                gy = wrapping_sum(gy, shifted(product16(weighted_p, g), shift));
                hy = wrapping_sum(hy, shifted(product16(weighted_p, h), shift));
            }
            g_runs = wrapping_sum(g_runs, gy);
            h_runs = wrapping_sum(h_runs, hy);
        }
        // Sum of (n + 1) t over the degrees = (degree + 2) times the sum of
        // t less the sum of its running sums.
        int32_t gz = wrapping_difference(static_cast<int32_t>(static_cast<uint32_t>(gy) * (f.degree + 2u)), g_runs);
        int32_t hz = wrapping_difference(static_cast<int32_t>(static_cast<uint32_t>(hy) * (f.degree + 2u)), h_runs);
        if (m > 0) {
            gz = product(st, gz);
            hz = product(st, hz);
        }
        x = wrapping_sum(x, wrapping_sum(product(cos_m, gx), product(sin_m, hx)));
        y = wrapping_sum(y, static_cast<int32_t>(
                                static_cast<uint32_t>(wrapping_difference(product(sin_m, gy), product(cos_m, hy))) * m));
        z = wrapping_difference(z, wrapping_sum(product(cos_m, gz), product(sin_m, hz)));
    }
    const real unit = f.step * real(1.0f / 4096);
    *north = static_cast<real>(x) * unit;
    *east = static_cast<real>(y) * unit;
    *down = static_cast<real>(z) * unit;
}

#endif
