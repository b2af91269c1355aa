// The sums over a model's coefficients in 32-bit fixed point (model_sums.h)
// on AVR, where float is a library call and a product is built from the
// 8 x 8 multiplier. At the table's date each order's loop over the degrees
// is model_order_avr.S; the portable decl_model_order() below is the same
// bits, for modelling the device's arithmetic on a host
// (DECL_MODEL_AVR_ON_HOST); with the rates moving the coefficients the
// loop here.
//
// Every value is in Q24 (units of 2^-24: the angles' cos and sin, the
// functions, within 128, and the recurrence's constants), the sums in
// units of 2^-14 of the coefficient step. The functions carry the radius
// ratio's power, R(n, m) = (a / r)^(n + 2) P(n, m), and go by
//     sigma(n) R(n) = (2n - 1) (cos theta rho) R(n - 1) - rho^2 T(n - 2),
//     T(n - 1) = sigma(n) R(n - 1),  sigma(n) = sqrt(n^2 - m^2),
// and for orders m >= 1 over sin(theta) (each order's functions all hold
// that factor): the east component needs them so, with no division by a
// sine that is near 0 at the poles. The derivative then needs no
// recurrence of its own: sin theta dP(n, m) / dtheta = n cos theta P(n, m)
// - sigma(n) P(n - 1, m), so the north sums are cos theta times the sum of
// n g R less rho times the sum of g T; for order 0, dP(n, 0) / dtheta =
// -sqrt(n (n + 1) / 2) P(n, 1), from order 1's functions. Near the poles
// that difference is some n times smaller than its parts, so the
// functions' errors count n times there: each product is rounded from
// fifteen of its sixteen byte products. Every sum wraps on unsigned
// arithmetic, so that no table, however wild its coefficients, is
// undefined behaviour; a table decl_check passed stays far within range.
#define DECLINATION_LINKS_MODEL
#include "model_sums.h"

#if DECL_MODEL_FIXED && (defined(__AVR__) || defined(DECL_MODEL_AVR_ON_HOST))

static_assert(DECL_MODEL_MAX_DEGREE == 13, "the recurrence's constants below");
// sigma(n, m) = sqrt(n^2 - m^2) and its inverse for n = m + 1..13, Q24.
struct recurrence_terms {
    int32_t sigma, inverse_sigma;
};
static const recurrence_terms RECURRENCE[] DECL_FLASH = {
    /* m 0 */ {16777216, 16777216}, {33554432, 8388608}, {50331648, 5592405}, {67108864, 4194304}, {83886080, 3355443}, {100663296, 2796203}, {117440512, 2396745}, {134217728, 2097152}, {150994944, 1864135}, {167772160, 1677722}, {184549376, 1525201}, {201326592, 1398101}, {218103808, 1290555},
    /* m 1 */ {29058991, 9686330}, {47453133, 5931642}, {64977878, 4331859}, {82191237, 3424635}, {99255348, 2835867}, {116235962, 2421583}, {133165024, 2113731}, {150059982, 1875750}, {166931191, 1686174}, {183785193, 1531543}, {200626323, 1402981}, {217457573, 1294390},
    /* m 2 */ {37514995, 7502999}, {58117981, 4843165}, {76882862, 3661089}, {94906266, 2965821}, {112544986, 2501000}, {129955756, 2165929}, {147219473, 1911941}, {164382474, 1712317}, {181473338, 1551054}, {198510697, 1417934}, {215507242, 1306104},
    /* m 3 */ {44388341, 6341192}, {67108864, 4194304}, {87176972, 3228777}, {106108431, 2652711}, {124423164, 2262239}, {142359398, 1977214}, {160044440, 1758730}, {177553365, 1585298}, {194933634, 1443953}, {212216861, 1326355},
    /* m 4 */ {50331648, 5592405}, {75029991, 3751500}, {96377768, 2920538}, {116235962, 2421583}, {135262240, 2080958}, {153765725, 1830544}, {171915306, 1637289}, {189812531, 1482910}, {207522701, 1356358},
    /* m 5 */ {55643730, 5058521}, {82191237, 3424635}, {104773680, 2686505}, {125549188, 2241950}, {145294953, 1937266}, {164382474, 1712317}, {183017819, 1537965}, {201326592, 1398101},
    /* m 6 */ {60491113, 4653163}, {88776682, 3170596}, {112544986, 2501000}, {134217728, 2097152}, {154678289, 1819745}, {174353943, 1614388}, {193484294, 1454769},
    /* m 7 */ {64977878, 4331859}, {94906266, 2965821}, {119813287, 2349280}, {142359398, 1977214}, {163524074, 1721306}, {183785193, 1531543},
    /* m 8 */ {69174234, 4069073}, {100663296, 2796203}, {126665203, 2222197}, {150059982, 1875750}, {171915306, 1637289},
    /* m 9 */ {73130189, 3848957}, {106108431, 2652711}, {133165024, 2113731}, {157384237, 1788457},
    /* m 10 */ {76882862, 3661089}, {111287461, 2529260}, {139362023, 2019739},
    /* m 11 */ {80460701, 3498291}, {116235962, 2421583},
    /* m 12 */ {83886080, 3355443},
};
// sqrt((2m - 1) / (2m)) for m = 2..13, Q24.
static const int32_t DIAGONAL[] DECL_FLASH = {14529495, 15315433, 15693649, 15916265, 16062961, 16166930, 16244470, 16304523, 16352407, 16391481, 16423972, 16451414};
// sqrt(n (n + 1) / 2) for n = 1..13, Q24: dP(n, 0) / dtheta = -that P(n, 1).
static const int32_t ZONAL_SLOPE[] DECL_FLASH = {16777216, 29058991, 41095619, 53054215, 64977878, 76882862, 88776682, 100663296, 112544986, 124423164, 136298747, 148172360, 160044440};

#if defined(__AVR__)
static inline int32_t read_i32(const int32_t *p) {
    return static_cast<int32_t>(pgm_read_dword(p));
}
#else
static inline int32_t read_i32(const int32_t *p) {
    return *p;
}
#endif

static inline int32_t wrapping_sum(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
static inline int32_t wrapping_difference(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The product from the 8 x 8 multiplier: the fifteen byte products that
// reach the result's bytes or carry into them (of the sixteen, only that of
// byte weight 0 is left out, less than a 256th of the result's unit),
// unsigned, summed into bytes 1..6 of the product, byte 2 first holding
// 128: a half for the rounding; then for a negative factor the other taken
// away a byte weight of 4 up (two's complement: a = a' - 2^32). Any
// registers (MUL takes all, MULS only half), no call, no loop, and the
// sign's branches are jumps, not skips over a word pair.
#if defined(__AVR__)
static __attribute__((noinline)) int32_t product(int32_t a, int32_t b) {
    int32_t r;
    uint8_t low, lowest, zero;
    __asm__(
        "clr %[zero]\n\tclr %[lowest]\n\t"
        "clr %[low]\n\tsec\n\tror %[low]\n\t"
        "clr %A[r]\n\tclr %B[r]\n\tclr %C[r]\n\tclr %D[r]\n\t"
        // Weight 1: no carry reaches past byte 3 yet.
        "mul %A[a], %B[b]\n\tadd %[lowest], r0\n\tadc %[low], r1\n\tadc %A[r], %[zero]\n\t"
        "mul %B[a], %A[b]\n\tadd %[lowest], r0\n\tadc %[low], r1\n\tadc %A[r], %[zero]\n\t"
        // Weight 2: none past byte 4.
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
        : [r] "=&r"(r), [low] "=&r"(low), [lowest] "=&r"(lowest), [zero] "=&r"(zero)
        : [a] "r"(a), [b] "r"(b));
    return r;
}

// (a b + 2^9) / 2^10 for a 16-bit b: the eight byte products summed into
// bytes 1..5 (byte 0 is one product's low byte: it carries nothing), the
// signs as above, then the bits from 10 on taken by two shifts.
static __attribute__((noinline)) int32_t product16(int32_t a, int16_t b) {
    int32_t r;
    uint8_t top, zero;
    __asm__(
        "clr %[zero]\n\t"
        "clr %A[r]\n\tinc %A[r]\n\tinc %A[r]\n\t"
        "clr %B[r]\n\tclr %C[r]\n\tclr %D[r]\n\tclr %[top]\n\t"
        "mul %A[a], %A[b]\n\tadd %A[r], r1\n\tadc %B[r], %[zero]\n\t"
        "mul %B[a], %A[b]\n\tadd %A[r], r0\n\tadc %B[r], r1\n\tadc %C[r], %[zero]\n\t"
        "mul %A[a], %B[b]\n\tadd %A[r], r0\n\tadc %B[r], r1\n\tadc %C[r], %[zero]\n\t"
        "mul %C[a], %A[b]\n\tadd %B[r], r0\n\tadc %C[r], r1\n\tadc %D[r], %[zero]\n\t"
        "mul %B[a], %B[b]\n\tadd %B[r], r0\n\tadc %C[r], r1\n\tadc %D[r], %[zero]\n\t"
        "mul %D[a], %A[b]\n\tadd %C[r], r0\n\tadc %D[r], r1\n\tadc %[top], %[zero]\n\t"
        "mul %C[a], %B[b]\n\tadd %C[r], r0\n\tadc %D[r], r1\n\tadc %[top], %[zero]\n\t"
        "mul %D[a], %B[b]\n\tadd %D[r], r0\n\tadc %[top], r1\n\t"
        "clr r1\n\t"
        "sbrs %D[a], 7\n\trjmp 1f\n\t"
        "sub %D[r], %A[b]\n\tsbc %[top], %B[b]\n"
        "1:\n\t"
        "sbrs %B[b], 7\n\trjmp 2f\n\t"
        "sub %B[r], %A[a]\n\tsbc %C[r], %B[a]\n\tsbc %D[r], %C[a]\n\tsbc %[top], %D[a]\n"
        "2:\n\t"
        "asr %[top]\n\tror %D[r]\n\tror %C[r]\n\tror %B[r]\n\tror %A[r]\n\t"
        "asr %[top]\n\tror %D[r]\n\tror %C[r]\n\tror %B[r]\n\tror %A[r]"
        : [r] "=&r"(r), [top] "=&r"(top), [zero] "=&r"(zero)
        : [a] "r"(a), [b] "r"(b));
    return r;
}
#else
// The same bits on a host, for modelling the device's arithmetic.
static int32_t product(int32_t a, int32_t b) {
    uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    uint64_t s = 1ull << 23;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            if (i + j >= 1)
                s += static_cast<uint64_t>(((ua >> (8 * i)) & 255u) * ((ub >> (8 * j)) & 255u)) << (8 * (i + j));
    uint32_t r = static_cast<uint32_t>(s >> 24);
    if (a < 0)
        r -= ub << 8;
    if (b < 0)
        r -= ua << 8;
    return static_cast<int32_t>(r);
}

static int32_t product16(int32_t a, int16_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>((static_cast<int64_t>(a) * b + 512) >> 10));
}
#endif

// x / 2^shift, rounded: a degree's finer step (shift 0..7).
static inline int32_t shifted(int32_t x, uint8_t shift) {
    return shift == 0 ? x : (x + (static_cast<int32_t>(1) << (shift - 1))) >> shift;
}

static const int32_t ONE = 1l << 24;

// One order's sums at the table's date (model_order_avr.S says what they
// are): the state the assembly reads and writes, by the offsets it names.
struct model_order {
    int32_t ct_rho, rho2, t2, gy, hy, gs, hs, g_runs, h_runs;
    const recurrence_terms *terms;
    const uint8_t *widths;  // the code of the order's first degree from 1
    bit_stream stream;
    int16_t g, h;
    const int32_t *slopes;  // order 1: ZONAL_SLOPE (flash), else unused
    int16_t *numbers;       // order 0: g written, from degree 1 (or null); order 1: read
    int32_t r;              // R(m)
    uint8_t m, degree, shift, spare;
    int32_t zonal;          // order 1: order 0's north sum (2^-14 of the step)
};

// The orders' sums, turned by m lambda (model_order_avr.S).
struct model_turn {
    int32_t cos_m, sin_m, north_n, north_s, down_m, y, z;
    int32_t cos_lambda, lambda_sum, lambda_difference, rho, st_rho;
    int32_t diagonal;      // R(m, m), then the next order's
    const int32_t *gamma;  // the next order's DIAGONAL from m = 2 on (flash)
};

#if defined(__AVR__)
static_assert(__builtin_offsetof(model_order, terms) == 36 && __builtin_offsetof(model_order, stream) == 40 &&
                  __builtin_offsetof(model_order, g) == 44 && __builtin_offsetof(model_order, slopes) == 48 &&
                  __builtin_offsetof(model_order, r) == 52 && __builtin_offsetof(model_order, shift) == 58 &&
                  __builtin_offsetof(model_order, zonal) == 60,
              "the offsets model_order_avr.S reads");
extern "C" void decl_model_order(model_order *s);
static_assert(__builtin_offsetof(model_turn, cos_lambda) == 28 && __builtin_offsetof(model_turn, diagonal) == 48 &&
                  __builtin_offsetof(model_turn, gamma) == 52,
              "the offsets model_order_avr.S reads");
extern "C" void decl_model_turn(const model_order *o, model_turn *t);
#else
static void decl_model_order(model_order *s) {
    int32_t r1 = s->r, t1 = 0;
    for (uint8_t n = s->m; n <= s->degree; n++) {
        if (n > s->m) {
            int32_t sigma = read_i32(&s->terms->sigma), inverse_sigma = read_i32(&s->terms->inverse_sigma);
            s->terms++;
            s->t2 = t1;
            t1 = product(sigma, r1);
            int32_t b = wrapping_difference(
                static_cast<int32_t>(static_cast<uint32_t>(product(s->ct_rho, r1)) * (2u * n - 1u)),
                product(s->rho2, s->t2));
            r1 = product(inverse_sigma, b);
        }
        if (n == 0)
            continue;
        uint8_t code = read_u8(s->widths++), width = code & DECL_MODEL_WIDTH_BITS;
        uint8_t shift = static_cast<uint8_t>(code >> 5);
        s->g = take_bits(&s->stream, width);
        s->h = s->m > 0 ? take_bits(&s->stream, width) : 0;
        if (s->m == 0 && s->numbers)
            *s->numbers++ = s->g;
        int32_t r_shifted = shifted(r1, shift), t_shifted = shifted(t1, shift);
        s->gy = wrapping_sum(s->gy, product16(r_shifted, s->g));
        s->g_runs = wrapping_sum(s->g_runs, s->gy);
        if (s->m == 0)
            continue;
        s->hy = wrapping_sum(s->hy, product16(r_shifted, s->h));
        s->h_runs = wrapping_sum(s->h_runs, s->hy);
        s->gs = wrapping_sum(s->gs, product16(t_shifted, s->g));
        s->hs = wrapping_sum(s->hs, product16(t_shifted, s->h));
        if (s->m == 1) {
            int32_t slope = read_i32(s->slopes++);
            s->zonal = wrapping_sum(s->zonal, product16(shifted(product(r1, slope), shift), *s->numbers++));
        }
    }
}

static void next_order(const model_order *o, model_turn *t) {
    if (o->m >= o->degree)
        return;
    int32_t both = product(wrapping_sum(t->cos_m, t->sin_m), t->cos_lambda);
    int32_t c = wrapping_difference(both, product(t->sin_m, t->lambda_sum));
    t->sin_m = wrapping_sum(product(t->cos_m, t->lambda_difference), both);
    t->cos_m = c;
    if (o->m == 0) {
        t->diagonal = product(t->diagonal, t->rho);  // P(1, 1) over sin theta is 1
    } else {
        int32_t p = product(t->diagonal, t->st_rho);
        t->diagonal = product(p, read_i32(t->gamma++));
    }
}

static void decl_model_turn(const model_order *o, model_turn *t) {
    int32_t gz = wrapping_difference(static_cast<int32_t>(static_cast<uint32_t>(o->gy) * (o->degree + 2u)), o->g_runs);
    if (o->m == 0) {
        t->z = gz;
        next_order(o, t);
        return;
    }
    int32_t hz = wrapping_difference(static_cast<int32_t>(static_cast<uint32_t>(o->hy) * (o->degree + 2u)), o->h_runs);
    t->north_n = wrapping_sum(t->north_n, product(wrapping_difference(gz, o->gy), t->cos_m));
    t->north_n = wrapping_sum(t->north_n, product(wrapping_difference(hz, o->hy), t->sin_m));
    t->north_s = wrapping_sum(t->north_s, product(o->gs, t->cos_m));
    t->north_s = wrapping_sum(t->north_s, product(o->hs, t->sin_m));
    t->down_m = wrapping_sum(t->down_m, product(gz, t->cos_m));
    t->down_m = wrapping_sum(t->down_m, product(hz, t->sin_m));
    int32_t east = wrapping_difference(product(o->gy, t->sin_m), product(o->hy, t->cos_m));
    t->y = wrapping_sum(t->y, static_cast<int32_t>(static_cast<uint32_t>(east) * o->m));
    next_order(o, t);
}
#endif

void sum_orders(const model_frame &f, const model_geometry &geometry, real *north, real *east, real *down) {
    const int32_t ct = q24(geometry.ct), st = q24(geometry.st);
    const int32_t cos_lambda = q24(geometry.cos_lambda), sin_lambda = q24(geometry.sin_lambda);
    const int32_t rho = q24(geometry.rho);
    // For m lambda by the angle sum in three products.
    const int32_t lambda_difference = wrapping_difference(sin_lambda, cos_lambda);
    const int32_t lambda_sum = wrapping_sum(cos_lambda, sin_lambda);
    const int32_t rho2 = product(rho, rho), ct_rho = product(ct, rho), st_rho = product(st, rho);

    bit_stream main_stream, rate_stream;
    start_stream(&main_stream, f.coefficients);
    start_stream(&rate_stream, f.rate_stream);
    const bool moves = f.rates && geometry.years != 0;
    int32_t rate_share = 0;
    if (moves) {
        real share = geometry.years * f.rate_step / f.step;
        rate_share = q24(share > 127 ? real(127) : share < -127 ? real(-127) : share);
    }

    // The orders' sums turned by m lambda and summed; cos theta, rho and
    // sin theta are taken once at the end. North: the sum of n g R less
    // rho times that of g T (R(n - 1) carries one power of rho less).
    model_turn t;
    t.cos_m = ONE;
    t.sin_m = t.north_n = t.north_s = t.down_m = t.y = t.z = 0;
    t.cos_lambda = cos_lambda;
    t.lambda_sum = lambda_sum;
    t.lambda_difference = lambda_difference;
    t.rho = rho;
    t.st_rho = st_rho;
    // The functions carry the radius ratio's power: R(n, m) = (a / r)^(n + 2)
    // P(n, m) (for m >= 1 over sin theta). The diagonal's first.
    t.diagonal = rho2;
    t.gamma = DIAGONAL;
    // Order 0's coefficients (2^-14 of the step with the rates, else the
    // numbers), for its north sum, which order 1's functions give.
    int32_t zonal[DECL_MODEL_MAX_DEGREE + 1];
    int16_t zonal_numbers[DECL_MODEL_MAX_DEGREE];
    int32_t zonal_x = 0;
    for (uint8_t m = 0; m <= f.degree; m++) {
        // Sums over the degrees, in 2^-14 of the step: g and h times R
        // (east), and their running sums, whose total gives the sum of
        // (n + 1) g R (down); g and h times T = sigma(n, m) R(n - 1, m)
        // (north, with the former: sin theta dP(n, m) / dtheta = n cos
        // theta P(n, m) - sigma(n, m) P(n - 1, m)).
        model_order o;
        o.ct_rho = ct_rho;
        o.rho2 = rho2;
        o.t2 = o.gy = o.hy = o.gs = o.hs = o.g_runs = o.h_runs = 0;
        o.terms = RECURRENCE + first_term(m);
        o.m = m;
        o.degree = f.degree;
        if (!moves) {
            o.widths = f.widths + (m == 0 ? 0 : m - 1);
            o.stream = main_stream;
            o.slopes = ZONAL_SLOPE;
            o.numbers = zonal_numbers;
            o.zonal = 0;
            o.r = t.diagonal;
            decl_model_order(&o);
            main_stream = o.stream;
            zonal_x = wrapping_sum(zonal_x, o.zonal);
        }
        int32_t r1 = t.diagonal, t1 = 0;  // R(n - 1, m), then R(n, m); T(n - 1)
        for (uint8_t n = m; moves && n <= f.degree; n++) {
            if (n > m) {
                int32_t sigma = read_i32(&o.terms->sigma), inverse_sigma = read_i32(&o.terms->inverse_sigma);
                o.terms++;
                o.t2 = t1;
                t1 = product(sigma, r1);
                int32_t b = wrapping_difference(
                    static_cast<int32_t>(static_cast<uint32_t>(product(ct_rho, r1)) * (2u * n - 1u)), product(rho2, o.t2));
                r1 = product(inverse_sigma, b);
            }
            if (n == 0)
                continue;
            // Each coefficient carried to the year in 2^-14 of the step: the
            // number over 2^k, its degree's shift, and its rate's number times
            // the rate's share of the step over the years.
            uint8_t code = read_u8(f.widths + n - 1), width = code & DECL_MODEL_WIDTH_BITS;
            uint8_t shift = static_cast<uint8_t>(code >> 5);
            int16_t g = take_bits(&main_stream, width), h = m > 0 ? take_bits(&main_stream, width) : 0;
            uint8_t rate_code = read_u8(f.widths + f.degree + n - 1);
            uint8_t rate_width = rate_code & DECL_MODEL_WIDTH_BITS, rate_shift = static_cast<uint8_t>(rate_code >> 5);
            int16_t g_rate = take_bits(&rate_stream, rate_width);
            int16_t h_rate = m > 0 ? take_bits(&rate_stream, rate_width) : 0;
            int32_t g14 = wrapping_sum(static_cast<int32_t>(g) * 16384 >> shift,
                                       shifted(product16(rate_share, g_rate), rate_shift));
            int32_t h14 = wrapping_sum(static_cast<int32_t>(h) * 16384 >> shift,
                                       shifted(product16(rate_share, h_rate), rate_shift));
            if (m == 0)
                zonal[n] = g14;
            o.gy = wrapping_sum(o.gy, product(r1, g14));
            o.hy = wrapping_sum(o.hy, product(r1, h14));
            o.gs = wrapping_sum(o.gs, product(t1, g14));
            o.hs = wrapping_sum(o.hs, product(t1, h14));
            if (m == 1)
                zonal_x = wrapping_sum(zonal_x, product(product(read_i32(&ZONAL_SLOPE[n - 1]), r1), zonal[n]));
            o.g_runs = wrapping_sum(o.g_runs, o.gy);
            o.h_runs = wrapping_sum(o.h_runs, o.hy);
        }
        decl_model_turn(&o, &t);
    }
    // Order 0's north sum: dP(n, 0) / dtheta = -sqrt(n (n + 1) / 2) sin theta P(n, 1) / sin theta.
    int32_t x = wrapping_difference(wrapping_difference(product(ct, t.north_n), product(rho, t.north_s)),
                                    product(st, zonal_x));
    int32_t y = t.y, z = wrapping_difference(0, wrapping_sum(t.z, product(st, t.down_m)));
    const real unit = f.step * real(1.0f / 16384);
    *north = static_cast<real>(x) * unit;
    *east = static_cast<real>(y) * unit;
    *down = static_cast<real>(z) * unit;
}

#endif
