// The sums over a model's coefficients in `real` (model_sums.h): double
// on hosts, float on the Cortex-M4F's single-precision unit.
//
// For orders m >= 1 the functions are carried as P~(n, m) = P(n, m) /
// sin(theta), as on the fixed road: the east component takes them so, and
// their derivative in theta needs no recurrence of its own,
//     dP(n, m) = n cos(theta) P~(n, m) - sqrt(n^2 - m^2) P~(n - 1, m),
// whose product cos(theta) P~(n, m) is also the next degree's. Order 0
// keeps P(n, 0) and its derivative's recurrence.
//
// Each degree's factor, its step times (a / r)^(n + 2), is worked out once
// a call. The numbers are taken from the stream by a 32-bit big-endian
// word that ends at the byte holding a number's (or a pair's) last bit,
// so that no byte past the stream is read; the word may begin up to three
// bytes before the stream, within the table's header or the stream before.
// g and h of a degree, of the same width, come from one word where both fit.
#define DECLINATION_LINKS_MODEL
#include "model_sums.h"

#if !DECL_MODEL_FIXED

// alpha, beta and sqrt(n^2 - m^2) for n > m, order by order (m = 0: n =
// 1..13; m = 1: n = 2..13; ...), to the most degree the form holds.
static_assert(DECL_MODEL_MAX_DEGREE == 13, "the recurrence's constants below");
struct recurrence_terms {
    real alpha, beta, root;
};
static const recurrence_terms RECURRENCE[] DECL_FLASH = {
    /* m 0 */ {1.0, 0.0, 1.0}, {1.5, 0.5, 2.0}, {1.6666666666666667, 0.6666666666666666, 3.0}, {1.75, 0.75, 4.0}, {1.8, 0.8, 5.0}, {1.8333333333333333, 0.8333333333333334, 6.0}, {1.8571428571428572, 0.8571428571428571, 7.0}, {1.875, 0.875, 8.0}, {1.8888888888888888, 0.8888888888888888, 9.0}, {1.9, 0.9, 10.0}, {1.9090909090909092, 0.9090909090909091, 11.0}, {1.9166666666666667, 0.9166666666666666, 12.0}, {1.9230769230769231, 0.9230769230769231, 13.0},
    /* m 1 */ {1.7320508075688774, 0.0, 1.7320508075688772}, {1.7677669529663687, 0.6123724356957945, 2.8284271247461903}, {1.8073922282301278, 0.7302967433402215, 3.872983346207417}, {1.8371173070873836, 0.7905694150420949, 4.898979485566356}, {1.8593393604027364, 0.828078671210825, 5.916079783099616}, {1.8763883748662837, 0.8539125638299666, 6.928203230275509}, {1.889822365046136, 0.8728715609439694, 7.937253933193772}, {1.900657780874821, 0.8874119674649424, 8.94427190999916}, {1.9095718489925029, 0.8989331499509895, 9.9498743710662}, {1.9170289512680814, 0.9082951062292475, 10.954451150103322}, {1.9233566230163088, 0.9160572248286889, 11.958260743101398}, {1.9287918745261488, 0.9225998461903602, 12.96148139681572},
    /* m 2 */ {2.23606797749979, 0.0, 2.23606797749979}, {2.0207259421636903, 0.6454972243679029, 3.4641016151377544}, {1.9639610121239315, 0.7559289460184544, 4.58257569495584}, {1.9445436482630056, 0.8100925873009824, 5.656854249492381}, {1.9379255804998177, 0.8432740427115678, 6.708203932499369}, {1.9364916731037083, 0.8660254037844387, 7.745966692414834}, {1.937329799813845, 0.8827348295047495, 8.774964387392123}, {1.9391793797033494, 0.8955910525085283, 9.797958971132712}, {1.9414506867883017, 0.9058216273156765, 10.816653826391969}, {1.9438547858755881, 0.9141741003300662, 11.832159566199232}, {1.9462473604038073, 0.9211323729436766, 12.84523257866513},
    /* m 3 */ {2.6457513110645903, 0.0, 2.6457513110645907}, {2.25, 0.6614378277661477, 4.0}, {2.116950987028628, 0.769800358919501, 5.196152422706632}, {2.0554804791094465, 0.8215838362577491, 6.324555320336759}, {2.0225995873897262, 0.8528028654224418, 7.416198487095663}, {2.003469213361885, 0.8740073734751264, 8.48528137423857}, {1.9917411897716448, 0.8894991799933214, 9.539392014169456}, {1.9843134832984428, 0.9013878188659973, 10.583005244258363}, {1.979524821394902, 0.9108400680852977, 11.61895003862225}, {1.976423537605237, 0.9185586535436917, 12.649110640673518},
    /* m 4 */ {3.0, 0.0, 3.0}, {2.4596747752497685, 0.6708203932499369, 4.47213595499958}, {2.263009527424072, 0.778498944161523, 5.744562646538029}, {2.165063509461097, 0.82915619758885, 6.928203230275509}, {2.108590488016544, 0.8593378488473195, 8.06225774829855}, {2.0730699572419278, 0.879664438186246, 9.16515138991168}, {2.04939015319192, 0.8944271909999159, 10.246950765959598}, {2.032931995911324, 0.9057110466368398, 11.313708498984761}, {2.0211302086361083, 0.9146591207600473, 12.36931687685298},
    /* m 5 */ {3.3166247903554, 0.0, 3.3166247903554}, {2.65361388801511, 0.6770032003863301, 4.898979485566356}, {2.401922307076307, 0.7844645405527361, 6.244997998398398}, {2.271720556255607, 0.8345229603962803, 7.483314773547883}, {2.1939310229205775, 0.8640987597877146, 8.660254037844387}, {2.143303524935281, 0.8838834764831845, 9.797958971132712}, {2.108406543164886, 0.8981774262781437, 10.908712114635714}, {2.0833333333333335, 0.9090593428863095, 12.0},
    /* m 6 */ {3.6055512754639896, 0.0, 3.605551275463989}, {2.834733547569204, 0.6813851438692469, 5.291502622129181}, {2.5342103744997617, 0.7888106377466154, 6.708203932499369}, {2.375, 0.8385254915624212, 8.0}, {2.27776980709589, 0.8677218312746247, 9.219544457292887}, {2.2131760318935654, 0.8871510790372951, 10.392304845413264}, {2.1677749238103, 0.901127113779166, 11.532562594670797},
    /* m 7 */ {3.8729833462074166, 0.0, 3.872983346207417}, {3.005203820042827, 0.6846531968814576, 5.656854249492381}, {2.6605321596532185, 0.7921180343813394, 7.14142842854285}, {2.4748737341529163, 0.8416254115301733, 8.48528137423857}, {2.3597502097958545, 0.870571500132014, 9.746794344808963}, {2.282177322938192, 0.8897565210026092, 10.954451150103322},
    /* m 8 */ {4.123105625617661, 0.0, 4.123105625617661}, {3.1666666666666665, 0.6871842709362768, 6.0}, {2.781517949836592, 0.7947194142390263, 7.54983443527075}, {2.571478174124758, 0.8440971508067066, 8.94427190999916}, {2.4397501823713332, 0.8728715609439696, 10.246950765959598},
    /* m 9 */ {4.358898943540673, 0.0, 4.358898943540674}, {3.320391543176798, 0.6892024376045112, 6.324555320336759}, {2.8977276264040754, 0.7968190728895957, 7.937253933193772}, {2.6650089544451303, 0.8461141122266493, 9.38083151964686},
    /* m 10 */ {4.58257569495584, 0.0, 4.58257569495584}, {3.467380462644282, 0.6908492797077574, 6.6332495807108}, {3.00964632714423, 0.7985494095046904, 8.306623862918075},
    /* m 11 */ {4.79583152331272, 0.0, 4.795831523312719}, {3.6084391824351614, 0.6922186552431728, 6.928203230275509},
    /* m 12 */ {5.0, 0.0, 5.0},

};
// sqrt((2m - 1) / (2m)) for m = 2..13: P(m, m) = it sin(theta) P(m - 1, m - 1);
// then one that the walk in assembly reads past the last order, not used.
static const real DIAGONAL[] DECL_FLASH = {0.8660254037844386, 0.9128709291752769, 0.93541434669348533, 0.94868329805051377, 0.9574271077563381, 0.96362411165943151, 0.96824583655185426, 0.97182531580755005, 0.97467943448089633, 0.97700842091839446, 0.97894501037256088, 0.98058067569092022, 1};

static inline real read_real(const real *p) {
#if DECL_FLOAT_LOOKUP
    return read_float(p);
#else
    return *p;
#endif
}

// A degree's step over the table's: 2^-k for its shift k.
static const real STEP_SHIFTS[8] DECL_FLASH = {1, 0.5, 0.25, 0.125, 0.0625, 0.03125, 0.015625, 0.0078125};

// A degree's numbers: `factor` (0 at width 0) times each, and `code`:
// the fill, 32 less the width, in its low byte, the width in its high
// byte, and bit 23 set where a pair does not fit in one word (width > 12),
// so that g and h are taken each from its own.
struct degree_terms {
    real factor;  // the step times (a / r)^(n + 2)
    uint32_t code;
};
static const uint32_t APART = 1u << 23;

static void degree_setup(uint8_t code, real step, real radial, degree_terms *d) {
    uint32_t width = code & DECL_MODEL_WIDTH_BITS;
    d->factor = width == 0 ? real(0) : step * read_real(&STEP_SHIFTS[code >> 5]) * radial;
    d->code = (32 - width) | width << 24 | (width > 12 ? APART : 0);
}

// The taking of numbers is a few instructions a number: inline.
#define NUMBERS_INLINE inline __attribute__((always_inline))

// The stream: the bits taken so far, plus 7, and where the stream begins
// less the word's 4 bytes.
struct number_stream {
    const uint8_t *before;
    uint32_t stop;
};

// The next `bits` of the stream at the top of a word: the big-endian word
// of the 4 bytes up to the one that holds their last bit, shifted left by
// the bits before them in it, their start plus 32 less 8 times its end
// byte. (A shift of 32 comes only at width 0, whose factor is 0: here it
// is masked to keep within the language, in assembly it gives 0.)
static NUMBERS_INLINE uint32_t take_top(number_stream *s, uint32_t bits) {
    uint32_t lead = s->stop + 25;
    s->stop += bits;
    uint32_t end = s->stop >> 3, word;
    __builtin_memcpy(&word, s->before + end, sizeof word);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    word = __builtin_bswap32(word);
#endif
    return word << ((lead - 8 * end) & 31);
}

// The number at the top of a word, sign-extended.
static NUMBERS_INLINE int32_t top_number(uint32_t top, uint32_t code) {
    return static_cast<int32_t>(top) >> (code & 31);
}

static NUMBERS_INLINE uint32_t width_of(uint32_t code) {
    return code >> 24;
}

// One number of a degree.
static NUMBERS_INLINE int32_t take_one(number_stream *s, const degree_terms &d) {
    return top_number(take_top(s, width_of(d.code)), d.code);
}

// g and h of a degree.
static NUMBERS_INLINE void take_pair(number_stream *s, const degree_terms &d, int32_t *g, int32_t *h) {
    if (d.code & APART) {
        *g = take_one(s, d);
        *h = take_one(s, d);
        return;
    }
    uint32_t top = take_top(s, 2 * width_of(d.code));
    *g = top_number(top, d.code);
    *h = top_number(top << width_of(d.code), d.code);
}

static NUMBERS_INLINE void start_numbers(number_stream *s, const uint8_t *bytes) {
    s->before = bytes - 4;
    s->stop = 7;
}

// The rates' share of a degree's g and h, where the call moves them.
static NUMBERS_INLINE void add_rates(number_stream *s, const degree_terms &d, real *g, real *h) {
    int32_t dg, dh;
    take_pair(s, d, &dg, &dh);
    *g += dg * d.factor;
    *h += dh * d.factor;
}

// The sums of one order m >= 1 over its degrees, in P~: g and h times
// dP (north), times P~ (east), times (n + 1) P~ (down), each with the
// degree's factor. A template on whether the rates are read, so that the
// lookup at the table's date keeps its registers for the sums.
struct order_sums {
    real gx, hx, gy, hy, gz, hz;
};

template <bool moves>
static void sum_order(uint8_t m, uint8_t degree, real ct, real p_mm, const recurrence_terms *r,
                      const degree_terms *terms, const degree_terms *rate_terms, number_stream *numbers,
                      number_stream *rates, order_sums *out) {
    real gx = 0, hx = 0, gy = 0, hy = 0, gz = 0, hz = 0;
    real n_real = m;
    real p = p_mm, p_before = 0, ct_p = ct * p_mm, root = 0;
    uint8_t n = m;
    for (;;) {
        real dp = n_real * ct_p - root * p_before;
        const degree_terms &d = terms[n - 1];
        int32_t gi, hi;
        take_pair(numbers, d, &gi, &hi);
        real g = gi * d.factor, h = hi * d.factor;
        if (moves)
            add_rates(rates, rate_terms[n - 1], &g, &h);
        gx += g * dp;
        hx += h * dp;
        gy += g * p;
        hy += h * p;
        real n1_p = (n_real + 1) * p;
        gz += g * n1_p;
        hz += h * n1_p;
        if (++n > degree)
            break;
        n_real += 1;
        real alpha = read_real(&r->alpha), beta = read_real(&r->beta);
        root = read_real(&r->root);
        r++;
        real next = alpha * ct_p - beta * p_before;
        p_before = p;
        p = next;
        ct_p = ct * p;
    }
    out->gx = gx;
    out->hx = hx;
    out->gy = gy;
    out->hy = hy;
    out->gz = gz;
    out->hz = hz;
}

#if defined(__arm__) && defined(__ARM_FP) && (__ARM_FP & 4)
// On the Cortex-M4F a lookup at the table's date sums in assembly: the
// compiler's loops keep too few of their values in registers and take a
// degree's fields byte by byte.
#define SUMS_IN_ASSEMBLY 1

// The sums read the frame's and the geometry's fields where these lie,
// and the tables by decl_model_tables.
static_assert(__builtin_offsetof(model_frame, step) == 4 && __builtin_offsetof(model_frame, widths) == 32 &&
                  __builtin_offsetof(model_frame, coefficients) == 36,
              "the frame's fields as the sums read them");
static_assert(__builtin_offsetof(model_geometry, ct) == 0 && __builtin_offsetof(model_geometry, st) == 4 &&
                  __builtin_offsetof(model_geometry, rho) == 8 && __builtin_offsetof(model_geometry, cos_lambda) == 12 &&
                  __builtin_offsetof(model_geometry, sin_lambda) == 16 &&
                  __builtin_offsetof(model_geometry, years) == 20,
              "the geometry's fields as the sums read them");
static_assert(sizeof(recurrence_terms) == 12, "the walk's stride");
extern "C" void decl_model_sums(const model_frame *f, const model_geometry *geometry, real *north, real *east,
                                real *down);
extern "C" void decl_model_moving_sums(const model_frame *f, const model_geometry *geometry, real *north,
                                       real *east, real *down);

// How the walk takes a degree's numbers, by its width (0..16): the fill,
// 32 less the width, in the low byte, which an arithmetic shift by the
// register takes; in the next the 32 less 7 that with the stream's stop
// (its bits taken, plus 7) less 8 times the end byte of a number's word
// is the shift that brings the number to the word's top (32 at width 0,
// so that the shift is 32 or more and the number 0); bit 23 where a pair
// does not fit in one word (width > 12); the width in the high byte.
static const uint32_t CODES[DECL_MODEL_MAX_WIDTH + 1] DECL_FLASH = {
    0x00002020, 0x0100191f, 0x0200191e, 0x0300191d, 0x0400191c, 0x0500191b, 0x0600191a, 0x07001919, 0x08001918,
    0x09001917, 0x0a001916, 0x0b001915, 0x0c001914, 0x0d801913, 0x0e801912, 0x0f801911, 0x10801910,
};

struct model_tables {
    const recurrence_terms *recurrence;
    const real *diagonal, *shifts;
    const uint32_t *codes;
};
extern "C" {
extern const model_tables decl_model_tables;
}
const model_tables decl_model_tables = {RECURRENCE, DIAGONAL, STEP_SHIFTS, CODES};

// decl_model_sums(f, geometry, north, east, down), sum_orders' own
// arguments, by the procedure call standard's hard-float variant: f,
// geometry, north and east in r0..r3, down on the stack; r0..r3, r12 and
// s0..s15 are the caller's to lose, r4..r11 and s16..s31 are kept (pushed
// and popped). With rates and a year not the table's it hands its
// arguments on to decl_model_moving_sums, in C. The frame holds each
// degree's factor, n and code (12 bytes a degree), worked out in order 0's
// pass, which visits every degree once.
//
// Order 0 takes P(n, 0) and its derivative by their recurrences; the
// orders m >= 1 P~ = P / sin(theta), the derivative n cos(theta) P~(n) -
// sqrt(n^2 - m^2) P~(n - 1), cos and sin of m lambda by the angle sum. The
// degrees go in pairs of the loop's bodies, A with P(n) in s0 and P(n -
// 1) in s1, B the other way round, so that no value is moved. Down's sum
// of (n + 1) a(n) is (degree + 2) times the sum of a(n) less the sum of
// its partial sums, two additions a term in place of a product and two.
__asm__(R"(
    .pushsection .text.decl_model_sums,"ax",%progbits
    .syntax unified
    .thumb
    .global decl_model_sums
    .type decl_model_sums, %function
    .p2align 2
    .thumb_func

    before  .req r0     @ the stream less 4 bytes
    stop    .req r1     @ its bits taken plus 7
    degrees .req r2     @ the degree's factor, n and code, then the next's
    terms   .req r3     @ the recurrence's next alpha, beta and root
    end     .req r4     @ past the last degree's terms
    code    .req r5     @ the degree's code: its low byte the fill
    width   .req r6
    t0      .req r7
    t1      .req r8
    t2      .req r9
    order   .req r10    @ the widths in order 0
    zeros   .req r10    @ then six zeros
    degree  .req r11
    diag    .req r12    @ the next order's diagonal factor (the shifts in order 0)
    first   .req lr     @ the next order's first degree (the codes in order 0)

    .equ    FRAME, 12 + 12 * 13     @ [sp]: north, [sp, #4]: east; [sp, #8]: the rows past the degree; the degrees
    .equ    DOWN, FRAME + 64 + 36   @ down, the fifth argument

decl_model_sums:
    ldrb    r12, [r0, #1]           @ with rates, and a year not the table's:
    cmp     r12, #0
    beq     1f
    vldr    s0, [r1, #20]
    vcmp.f32 s0, #0
    vmrs    APSR_nzcv, fpscr
    bne     decl_model_moving_sums  @ the call that moves the coefficients
1:
    push    {r4-r11, lr}
    vpush   {s16-s31}
    sub     sp, sp, #FRAME
    strd    r2, r3, [sp]
    ldrb    degree, [r0]
    rsb     t0, degree, #13
    add     t0, t0, t0, lsl #1
    lsl     t0, t0, #2
    str     t0, [sp, #8]
    vldr    s22, [r0, #4]           @ step, rho, ct, st, cos and sin of lambda
    vldr    s20, [r1, #8]
    vldr    s16, [r1]
    vldr    s17, [r1, #4]
    vldr    s18, [r1, #12]
    vldr    s19, [r1, #16]
    ldr     order, [r0, #32]        @ the widths
    ldr     before, [r0, #36]
    sub     before, before, #4
    mov     stop, #7
    ldr     t0, =decl_model_tables
    ldr     terms, [t0]
    ldr     diag, [t0, #8]
    ldr     first, [t0, #12]
    add     t0, degree, #2
    vmov    s7, t0
    vcvt.f32.s32 s7, s7             @ degree + 2
    vmov.f32 s6, #1.0
    adr     t0, .Lzeros
    vldmia  t0, {s26-s31}
    vmov.f32 s5, s26                @ n as a float
    vmul.f32 s21, s20, s20          @ (a / r)^(n + 2), from n = 0
    vmov.f32 s0, s6                 @ P(0, 0), and P(-1, 0), their derivatives
    vmov.f32 s1, s26
    vmov.f32 s2, s26
    vmov.f32 s3, s26
    add     degrees, sp, #12
    add     end, degree, degree, lsl #1
    add     end, degrees, end, lsl #2

.Lzero_a:                           @ P(n - 1) in s0, P(n - 2) in s1; dP likewise in s2, s3
    ldrb    t0, [order], #1         @ the degree's width and step shift
    and     width, t0, #31
    lsr     t0, t0, #5
    add     t0, diag, t0, lsl #2
    vldr    s13, [t0]
    vmul.f32 s21, s21, s20
    vmul.f32 s4, s22, s13
    vmul.f32 s4, s4, s21            @ the factor
    vadd.f32 s5, s5, s6
    ldr     code, [first, width, lsl #2]
    vstmia  degrees!, {s4-s5}
    str     code, [degrees], #4
    add     t2, stop, code, lsr #8  @ g
    add     stop, stop, width
    lsr     t0, stop, #3
    ldr     t1, [before, t0]
    rev     t1, t1
    sub     t2, t2, t0, lsl #3
    lsl     t1, t1, t2
    asr     t1, t1, code
    vmov    s12, t1
    vcvt.f32.s32 s12, s12
    vmul.f32 s12, s12, s4
    vldmia  terms!, {s8-s10}        @ alpha, beta
    vmul.f32 s13, s16, s0
    vmul.f32 s1, s9, s1
    vfnms.f32 s1, s8, s13           @ P(n) = alpha ct P(n - 1) - beta P(n - 2)
    vmul.f32 s14, s16, s2
    vfms.f32 s14, s17, s0
    vmul.f32 s3, s9, s3
    vfnms.f32 s3, s8, s14           @ dP(n) = alpha (ct dP(n - 1) - st P(n - 1)) - beta dP(n - 2)
    vfma.f32 s26, s12, s3
    vfma.f32 s28, s12, s1
    vadd.f32 s30, s30, s28
    cmp     degrees, end
    beq     .Lzero_done

    ldrb    t0, [order], #1
    and     width, t0, #31
    lsr     t0, t0, #5
    add     t0, diag, t0, lsl #2
    vldr    s13, [t0]
    vmul.f32 s21, s21, s20
    vmul.f32 s4, s22, s13
    vmul.f32 s4, s4, s21
    vadd.f32 s5, s5, s6
    ldr     code, [first, width, lsl #2]
    vstmia  degrees!, {s4-s5}
    str     code, [degrees], #4
    add     t2, stop, code, lsr #8
    add     stop, stop, width
    lsr     t0, stop, #3
    ldr     t1, [before, t0]
    rev     t1, t1
    sub     t2, t2, t0, lsl #3
    lsl     t1, t1, t2
    asr     t1, t1, code
    vmov    s12, t1
    vcvt.f32.s32 s12, s12
    vmul.f32 s12, s12, s4
    vldmia  terms!, {s8-s10}
    vmul.f32 s13, s16, s1
    vmul.f32 s0, s9, s0
    vfnms.f32 s0, s8, s13
    vmul.f32 s14, s16, s3
    vfms.f32 s14, s17, s1
    vmul.f32 s2, s9, s2
    vfnms.f32 s2, s8, s14
    vfma.f32 s26, s12, s2
    vfma.f32 s28, s12, s0
    vadd.f32 s30, s30, s28
    cmp     degrees, end
    bne     .Lzero_a

.Lzero_done:
    vmov.f32 s24, s26               @ north = gx
    vfnms.f32 s30, s7, s28          @ down = -((degree + 2) gy - its partial sums)
    vneg.f32 s15, s30
    vldr    s25, .Lzeros            @ east
    ldr     t0, [sp, #8]            @ order 0's row past the degree
    add     terms, terms, t0
    ldr     t0, =decl_model_tables
    ldr     diag, [t0, #4]
    add     first, sp, #12
    vmov.f32 s20, s6                @ cos and sin of m lambda, from m = 0
    vmov.f32 s21, s25
    vmov.f32 s22, s6                @ P~(1, 1)
    vmov.f32 s23, s25               @ m as a float
    vmov.f32 s11, s25               @ the orders' down, over sin(theta)
    adr     zeros, .Lzeros

.Lorder:
    vldmia  zeros, {s26-s31}        @ gx, hx, gy, hy and the partial sums of gy, hy
    vmov.f32 s0, s22                @ P~(m, m)
    vmov.f32 s1, s26                @ P~(m - 1, m) = 0, so that the root before (finite) counts nothing
    vmul.f32 s2, s16, s22           @ ct P~
    mov     degrees, first
    add     first, first, #12
    vmul.f32 s3, s21, s19           @ cos and sin of m lambda
    vfnms.f32 s3, s20, s18
    vmul.f32 s21, s21, s18
    vfma.f32 s21, s20, s19
    vmov.f32 s20, s3
    vadd.f32 s23, s23, s6

.Lterm_a:
    vldmia  degrees!, {s4-s5}       @ the factor, n
    ldr     code, [degrees], #4
    lsrs    width, code, #24        @ carry: apart
    bcs     .Lapart_a
    add     t2, stop, code, lsr #8
    add     stop, stop, width, lsl #1
    lsr     t0, stop, #3
    ldr     t1, [before, t0]
    rev     t1, t1
    sub     t2, t2, t0, lsl #3
    lsl     t1, t1, t2              @ g and h at the top
    asr     t2, t1, code            @ g
    lsl     t1, t1, width
    asr     t1, t1, code            @ h
.Ltaken_a:
    vmov    s12, s13, t2, t1
    vcvt.f32.s32 s12, s12
    vcvt.f32.s32 s13, s13
    vmul.f32 s12, s12, s4
    vmul.f32 s13, s13, s4
    vmul.f32 s14, s5, s2            @ dP = n ct P~(n) - root P~(n - 1)
    vfms.f32 s14, s10, s1
    vfma.f32 s26, s12, s14
    vfma.f32 s27, s13, s14
    vfma.f32 s28, s12, s0
    vfma.f32 s29, s13, s0
    vadd.f32 s30, s30, s28
    vadd.f32 s31, s31, s29
    cmp     degrees, end
    beq     .Lorder_done
    vldmia  terms!, {s8-s10}        @ alpha, beta, root of the next degree
    vmul.f32 s1, s9, s1
    vfnms.f32 s1, s8, s2            @ P~(n + 1) = alpha ct P~(n) - beta P~(n - 1)
    vmul.f32 s2, s16, s1

    vldmia  degrees!, {s4-s5}
    ldr     code, [degrees], #4
    lsrs    width, code, #24
    bcs     .Lapart_b
    add     t2, stop, code, lsr #8
    add     stop, stop, width, lsl #1
    lsr     t0, stop, #3
    ldr     t1, [before, t0]
    rev     t1, t1
    sub     t2, t2, t0, lsl #3
    lsl     t1, t1, t2
    asr     t2, t1, code
    lsl     t1, t1, width
    asr     t1, t1, code
.Ltaken_b:
    vmov    s12, s13, t2, t1
    vcvt.f32.s32 s12, s12
    vcvt.f32.s32 s13, s13
    vmul.f32 s12, s12, s4
    vmul.f32 s13, s13, s4
    vmul.f32 s14, s5, s2
    vfms.f32 s14, s10, s0
    vfma.f32 s26, s12, s14
    vfma.f32 s27, s13, s14
    vfma.f32 s28, s12, s1
    vfma.f32 s29, s13, s1
    vadd.f32 s30, s30, s28
    vadd.f32 s31, s31, s29
    cmp     degrees, end
    beq     .Lorder_done
    vldmia  terms!, {s8-s10}
    vmul.f32 s0, s9, s0
    vfnms.f32 s0, s8, s2
    vmul.f32 s2, s16, s0
    b       .Lterm_a

.Lorder_done:
    vfnms.f32 s30, s7, s28          @ the sums of (n + 1) g P~, (n + 1) h P~
    vfnms.f32 s31, s7, s29
    vfma.f32 s24, s20, s26          @ north += cos gx + sin hx
    vfma.f32 s24, s21, s27
    vmul.f32 s3, s21, s28           @ east += m (sin gy - cos hy)
    vfms.f32 s3, s20, s29
    vfma.f32 s25, s23, s3
    vfma.f32 s11, s20, s30          @ down -= st (cos gz + sin hz), st taken once
    vfma.f32 s11, s21, s31
    ldr     t0, [sp, #8]
    add     terms, terms, t0
    vldmia  diag!, {s3}             @ P~(m + 1, m + 1)
    vmul.f32 s3, s3, s17
    vmul.f32 s22, s22, s3
    cmp     first, end              @ past the last order
    bne     .Lorder

    vfms.f32 s15, s17, s11
    ldrd    r0, r1, [sp]
    vstr    s24, [r0]
    vstr    s25, [r1]
    ldr     r0, [sp, #DOWN]
    vstr    s15, [r0]
    add     sp, sp, #FRAME
    vpop    {s16-s31}
    pop     {r4-r11, pc}

.Lapart_a:                          @ g and h each from its own word
    add     t2, stop, code, lsr #8
    add     stop, stop, width
    lsr     t0, stop, #3
    ldr     t1, [before, t0]
    rev     t1, t1
    sub     t2, t2, t0, lsl #3
    lsl     t1, t1, t2
    asr     t2, t1, code
    add     t1, stop, code, lsr #8
    add     stop, stop, width
    lsr     t0, stop, #3
    ldr     width, [before, t0]
    rev     width, width
    sub     t1, t1, t0, lsl #3
    lsl     width, width, t1
    asr     t1, width, code
    b       .Ltaken_a
.Lapart_b:
    add     t2, stop, code, lsr #8
    add     stop, stop, width
    lsr     t0, stop, #3
    ldr     t1, [before, t0]
    rev     t1, t1
    sub     t2, t2, t0, lsl #3
    lsl     t1, t1, t2
    asr     t2, t1, code
    add     t1, stop, code, lsr #8
    add     stop, stop, width
    lsr     t0, stop, #3
    ldr     width, [before, t0]
    rev     width, width
    sub     t1, t1, t0, lsl #3
    lsl     width, width, t1
    asr     t1, width, code
    b       .Ltaken_b

    .p2align 2
.Lzeros:
    .word 0, 0, 0, 0, 0, 0
    .ltorg

    .size decl_model_sums, .-decl_model_sums
    .unreq before
    .unreq stop
    .unreq degrees
    .unreq terms
    .unreq end
    .unreq code
    .unreq width
    .unreq t0
    .unreq t1
    .unreq t2
    .unreq order
    .unreq zeros
    .unreq degree
    .unreq diag
    .unreq first
    .popsection
)");
#else
#define SUMS_IN_ASSEMBLY 0
#endif

// Order 0: g only, and no east share; the sums along north and down.
template <bool moves>
static void order_zero(uint8_t degree, real ct, real st, const degree_terms *terms, const degree_terms *rate_terms,
                       number_stream *numbers, number_stream *rates, real *x, real *down) {
    real p1 = 1, dp1 = 0, p2 = 0, dp2 = 0, gx = 0, gz = 0, n1 = 1;
    const recurrence_terms *r = RECURRENCE;
    for (uint8_t n = 1; n <= degree; n++, r++) {
        real alpha = read_real(&r->alpha), beta = read_real(&r->beta);
        real p = alpha * ct * p1 - beta * p2;
        real dp = alpha * (ct * dp1 - st * p1) - beta * dp2;
        p2 = p1;
        dp2 = dp1;
        p1 = p;
        dp1 = dp;
        const degree_terms &d = terms[n - 1];
        real g = take_one(numbers, d) * d.factor;
        if (moves)
            g += take_one(rates, rate_terms[n - 1]) * rate_terms[n - 1].factor;
        n1 += 1;
        gx += g * dp;
        gz += g * n1 * p;
    }
    *x = gx;
    *down = -gz;
}

// Every order in C: the host's road, and on the Cortex-M4F the calls that
// move the coefficients to a year.
template <bool moves>
static void sum_in_c(const model_frame &f, const model_geometry &geometry, const degree_terms *terms,
                     const degree_terms *rate_terms, real *north, real *east, real *down_out) {
    const real ct = geometry.ct, st = geometry.st;
    const real cos_lambda = geometry.cos_lambda, sin_lambda = geometry.sin_lambda;
    const uint8_t degree = f.degree;
    number_stream numbers, rates = {nullptr, 0};
    start_numbers(&numbers, f.coefficients);
    if (moves)
        start_numbers(&rates, f.rate_stream);
    real x, down, y = 0;
    order_zero<moves>(degree, ct, st, terms, rate_terms, &numbers, &rates, &x, &down);
    // Orders 1..degree, in P~.
    real cos_m = 1, sin_m = 0, m_real = 0;
    real p_mm = 1;  // P~(m, m)
    const recurrence_terms *r = RECURRENCE + DECL_MODEL_MAX_DEGREE;
    for (uint8_t m = 1; m <= degree; m++) {
        if (m > 1)
            p_mm *= read_real(&DIAGONAL[m - 2]) * st;
        real c = cos_m * cos_lambda - sin_m * sin_lambda;
        sin_m = sin_m * cos_lambda + cos_m * sin_lambda;
        cos_m = c;
        m_real += 1;
        order_sums s;
        sum_order<moves>(m, degree, ct, p_mm, r, terms, rate_terms, &numbers, &rates, &s);
        // The order's terms of the recurrence, and the orders' rows past the degree.
        r += DECL_MODEL_MAX_DEGREE - m;
        x += cos_m * s.gx + sin_m * s.hx;
        y += m_real * (sin_m * s.gy - cos_m * s.hy);
        down -= st * (cos_m * s.gz + sin_m * s.hz);
    }
    *north = x;
    *east = y;
    *down_out = down;
}

// Each degree's factor and code, for the main field's widths or the rates'
// (`first` the degree's byte) with their step.
static void degrees_setup(uint8_t degree, const uint8_t *first, real step, real rho, degree_terms *terms) {
    real radial = rho * rho;
    for (uint8_t n = 1; n <= degree; n++) {
        radial *= rho;
        degree_setup(read_u8(first + n - 1), step, radial, &terms[n - 1]);
    }
}

// The call that moves the coefficients, apart, so that the lookup at the
// table's date holds no frame for the rates.
extern "C" __attribute__((noinline)) void decl_model_moving_sums(const model_frame *f, const model_geometry *geometry,
                                                                 real *north, real *east, real *down) {
    degree_terms terms[DECL_MODEL_MAX_DEGREE], rate_terms[DECL_MODEL_MAX_DEGREE];
    degrees_setup(f->degree, f->widths, f->step, geometry->rho, terms);
    degrees_setup(f->degree, f->widths + f->degree, geometry->years * f->rate_step, geometry->rho, rate_terms);
    sum_in_c<true>(*f, *geometry, terms, rate_terms, north, east, down);
}

#if !SUMS_IN_ASSEMBLY
// At the table's date the rates are not read: their stream is apart.
static void decl_model_sums(const model_frame *f, const model_geometry *geometry, real *north, real *east,
                            real *down) {
    if (f->rates && geometry->years != 0) {
        decl_model_moving_sums(f, geometry, north, east, down);
        return;
    }
    degree_terms terms[DECL_MODEL_MAX_DEGREE];
    degrees_setup(f->degree, f->widths, f->step, geometry->rho, terms);
    sum_in_c<false>(*f, *geometry, terms, nullptr, north, east, down);
}
#endif

void sum_orders(const model_frame &f, const model_geometry &geometry, real *north, real *east, real *down) {
    decl_model_sums(&f, &geometry, north, east, down);
}

#endif
