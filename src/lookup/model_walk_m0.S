// The orders of a model at its date on the Cortex-M0: m >= 1 here, order 0
// (its own recurrences, no h) in model_order_zero below. The portable
// twins, which they match number for number, are model_walk_orders() and
// model_order_zero() in model_sums_fixed.cpp; model_checks meets the
// device's with the host's.
// The compiler's spills its dozen live values a product and takes some 330
// instructions a degree; this keeps the six sums of an order in the high
// registers and takes some 160.
//
//   void model_walk_orders(struct orders_walk *w);
//
// For each order: P(m, m) over sin theta from the last order's, cos and sin
// of m lambda by 2 cos(lambda) times the last less the one before; then for
// n = m..degree the functions over sin(theta) by s(n) P(n) = (2n - 1)
// cos(theta) P(n - 1) - e(n - 1), e(n) = s(n) P(n - 1), and the derivative
// n cos(theta) P(n) - e(n); each weighted by its degree's radial factor,
// times g and h from the stream, into the six sums; the sums turned by m
// lambda into x, y and z. The struct (model_sums_fixed.cpp):
//   0 steps: degree_step[n] = {radial low 16, radial high 16, width, 32 - width, n, 2n - 1}
//   4 terms: order 1's {sqrt(n^2 - m^2) Q24, its inverse Q29} from n = 2,
//     each order's 13 - m of them
//   8 stream, 12 position (bits from stream: order 1's first)
//   16 ct, 20 st, 24 cos lambda, 28 sin lambda (Q24), 32 the diagonal's
//   factors sqrt((2m - 1) / 2m) from m = 2, 36 degree
//   40, 44, 48 out: x, y and z (z before its factor sin theta)
// Every width is 1..16 (the caller sees to it). The stream is read a
// 32-bit word at a time, aligned (rev makes it high bit first), and the
// word after only when the numbers reach into it.
//
// AAPCS: the argument in r0; r0..r3 and r12 are the caller's to lose,
// r4..r11 are kept (pushed, r8..r11 by way of the low ones), and so is lr.
#if defined(__arm__) && defined(__ARM_ARCH_6M__)

    .syntax unified
    .thumb

#define gx r8
#define hx r9
#define gy r10
#define hy r11
#define g_runs r12
#define h_runs lr

// The frame's words: the walk's, then the orders'.
#define CT_HIGH 0   // ct >> 16
#define CT_LOW 4    // ct & 0xffff
#define PN_HIGH 12  // P(n) over sin theta, its halves
#define PN_LOW 16
#define E 20        // e(n)
#define CT_PN 24    // cos(theta) P(n)
#define STEP 28     // &steps[n]
#define LAST 32     // &steps[degree]
#define TERMS 36
#define BASE 40     // the stream's word
#define POSITION 44 // bits from BASE
#define WALK 48     // the struct
#define M 52
#define P_MM 56     // P(m, m) over sin theta
#define COS_M 60    // cos and sin of m lambda
#define SIN_M 64
#define COS_BEFORE 68 // of (m - 1) lambda
#define SIN_BEFORE 72
#define ORDER_TERMS 76
#define X 80
#define Y 84
#define Z 88
#define TWO_COS 92  // 2 cos lambda
#define DEGREE_2 96 // degree + 2
#define FRAME 100

// t = (a b) / 2^shift rounded, for shift 24 or 29, from the halves (a =
// ah 2^16 + al, b likewise; al and bl unsigned); the halves are lost. The
// rounding is the carry the cross sum's shift leaves, added in.
.macro PRODUCT shift, t, ah, al, bh, bl
    movs \t, \ah
    muls \t, \bh, \t
    muls \ah, \bl, \ah
    muls \bh, \al, \bh
    muls \al, \bl, \al
    lsrs \al, \al, #16
    adds \ah, \ah, \bh
    adds \ah, \ah, \al
    lsls \t, \t, #(32 - \shift)
    asrs \ah, \ah, #(\shift - 16)
    adcs \t, \t, \ah
.endm

// sum += (a g) / 2^12 rounded, for a = high 2^12 + low (low 0..4095);
// g kept, high lost, t scratch.
.macro PART sum, high, low, g, t
    muls \high, \g, \high
    movs \t, \low
    muls \t, \g, \t
    asrs \t, \t, #12
    adcs \high, \high, \t
    add \sum, \high
.endm

// t = (a b) / 2^24 rounded for two words a and b; a, b and ah..bl lost.
.macro PRODUCT_OF t, a, b, ah, al, bh, bl
    asrs \ah, \a, #16
    uxth \al, \a
    asrs \bh, \b, #16
    uxth \bl, \b
    PRODUCT 24, \t, \ah, \al, \bh, \bl
.endm

    .section .text.model_walk_orders,"ax",%progbits
    .global model_walk_orders
    .type model_walk_orders, %function
    .thumb_func
model_walk_orders:
    push {r4, r5, r6, r7, lr}
    mov r4, r8
    mov r5, r9
    mov r6, r10
    mov r7, r11
    push {r4, r5, r6, r7}
    sub sp, #FRAME
    str r0, [sp, #WALK]
    ldr r1, [r0, #16]
    asrs r2, r1, #16
    uxth r1, r1
    str r2, [sp, #CT_HIGH]
    str r1, [sp, #CT_LOW]
    ldr r1, [r0, #4]
    str r1, [sp, #ORDER_TERMS]
    // The stream's word and the bits before the stream in it.
    ldr r1, [r0, #8]
    ldr r2, [r0, #12]
    movs r3, #3
    ands r3, r1
    subs r1, r1, r3
    str r1, [sp, #BASE]
    lsls r3, r3, #3
    adds r2, r2, r3
    str r2, [sp, #POSITION]
    // &steps[degree], degree + 2
    ldr r1, [r0, #0]
    ldr r2, [r0, #36]
    adds r3, r2, #2
    str r3, [sp, #DEGREE_2]
    lsls r2, r2, #3
    adds r2, r1, r2
    str r2, [sp, #LAST]
    // m = 1: P(1, 1) over sin theta is 1, cos and sin of lambda as given,
    // those of 0 lambda before them.
    ldr r1, [r0, #24]
    str r1, [sp, #COS_M]
    adds r2, r1, r1
    str r2, [sp, #TWO_COS]
    ldr r1, [r0, #28]
    str r1, [sp, #SIN_M]
    movs r1, #1
    str r1, [sp, #M]
    lsls r1, r1, #24
    str r1, [sp, #P_MM]
    str r1, [sp, #COS_BEFORE]
    movs r1, #0
    str r1, [sp, #SIN_BEFORE]
    str r1, [sp, #X]
    str r1, [sp, #Y]
    str r1, [sp, #Z]
    b .Lorder_start

.Lorder:
    // P(m, m) = sqrt((2m - 1) / 2m) sin(theta) P(m - 1, m - 1), over sin theta.
    ldr r4, [sp, #WALK]
    ldr r5, [r4, #20]
    ldr r6, [sp, #P_MM]
    PRODUCT_OF r7, r5, r6, r0, r1, r2, r3
    ldr r5, [r4, #32]
    ldr r6, [sp, #M]
    lsls r6, r6, #2
    adds r5, r5, r6
    subs r5, #8
    ldr r5, [r5]
    PRODUCT_OF r6, r5, r7, r0, r1, r2, r3
    str r6, [sp, #P_MM]
    // cos and sin of m lambda: 2 cos(lambda) times those of (m - 1) lambda
    // less those of (m - 2) lambda.
    ldr r4, [sp, #TWO_COS]
    ldr r5, [sp, #COS_M]
    movs r6, r5
    PRODUCT_OF r7, r4, r6, r0, r1, r2, r3
    ldr r6, [sp, #COS_BEFORE]
    subs r7, r7, r6
    str r5, [sp, #COS_BEFORE]
    str r7, [sp, #COS_M]
    ldr r4, [sp, #TWO_COS]
    ldr r5, [sp, #SIN_M]
    movs r6, r5
    PRODUCT_OF r7, r4, r6, r0, r1, r2, r3
    ldr r6, [sp, #SIN_BEFORE]
    subs r7, r7, r6
    str r5, [sp, #SIN_BEFORE]
    str r7, [sp, #SIN_M]

.Lorder_start:
    // The walk up the degrees from n = m.
    ldr r0, [sp, #WALK]
    ldr r1, [r0, #0]
    ldr r2, [sp, #M]
    lsls r2, r2, #3
    adds r1, r1, r2
    str r1, [sp, #STEP]
    ldr r1, [sp, #ORDER_TERMS]
    str r1, [sp, #TERMS]
    movs r1, #0
    str r1, [sp, #E]
    mov gx, r1
    mov hx, r1
    mov gy, r1
    mov hy, r1
    mov g_runs, r1
    mov h_runs, r1
    ldr r0, [sp, #P_MM]

.Lterm:
    // cos(theta) P(n), and P(n)'s halves for the products to come (P(n)
    // in r0).
    asrs r2, r0, #16
    uxth r3, r0
    str r2, [sp, #PN_HIGH]
    str r3, [sp, #PN_LOW]
    ldr r0, [sp, #CT_HIGH]
    ldr r1, [sp, #CT_LOW]
    PRODUCT 24, r4, r0, r1, r2, r3
    str r4, [sp, #CT_PN]
    // The derivative, n cos(theta) P(n) - e(n).
    ldr r6, [sp, #STEP]
    ldrb r1, [r6, #6]
    muls r1, r4, r1
    ldr r2, [sp, #E]
    subs r7, r1, r2
    // Both weighted by the radial factor: r5 = its derivative's, r7 its own.
    ldrh r1, [r6, #0]
    ldrh r0, [r6, #2]
    asrs r2, r7, #16
    uxth r3, r7
    PRODUCT 24, r5, r0, r1, r2, r3
    ldrh r1, [r6, #0]
    ldrh r0, [r6, #2]
    ldr r2, [sp, #PN_HIGH]
    ldr r3, [sp, #PN_LOW]
    PRODUCT 24, r7, r0, r1, r2, r3
    // g and h: the 32 bits from POSITION, the word after only when they
    // reach into it.
    ldrb r0, [r6, #4]           // width
    ldr r1, [sp, #POSITION]
    lsrs r2, r1, #5
    lsls r2, r2, #2
    ldr r3, [sp, #BASE]
    ldr r4, [r3, r2]
    rev r4, r4
    movs r6, #31
    ands r6, r1                 // the bits taken of the word
    lsls r4, r4, r6
    adds r1, r1, r0
    adds r1, r1, r0
    str r1, [sp, #POSITION]
    adds r1, r6, r0
    adds r1, r1, r0
    cmp r1, #32
    bls 1f
    adds r2, #4
    ldr r2, [r3, r2]
    rev r2, r2
    movs r1, #32
    subs r1, r1, r6
    lsrs r2, r2, r1
    orrs r4, r2
1:
    ldr r6, [sp, #STEP]
    ldrb r1, [r6, #5]           // 32 - width
    movs r2, r4
    asrs r2, r2, r1             // g
    lsls r4, r4, r0
    asrs r4, r4, r1             // h
    // The sums: dP g, dP h, P g, P h, and the running sums of the latter.
    asrs r0, r5, #12
    lsls r5, r5, #20
    lsrs r5, r5, #20
    movs r1, r0
    PART gx, r1, r5, r2, r3
    PART hx, r0, r5, r4, r3
    asrs r0, r7, #12
    lsls r7, r7, #20
    lsrs r7, r7, #20
    movs r1, r0
    PART gy, r1, r7, r2, r3
    PART hy, r0, r7, r4, r3
    add g_runs, gy
    add h_runs, hy
    // The next degree: e(n + 1) = s(n + 1) P(n), then P(n + 1) = (2n + 1)
    // cos(theta) P(n) - e(n), over s(n + 1).
    ldr r0, [sp, #LAST]
    cmp r6, r0
    bhs .Ldone
    adds r6, #8
    str r6, [sp, #STEP]
    ldr r7, [sp, #TERMS]
    ldrh r1, [r7, #0]
    ldrh r0, [r7, #2]
    ldr r2, [sp, #PN_HIGH]
    ldr r3, [sp, #PN_LOW]
    PRODUCT 24, r5, r0, r1, r2, r3
    ldrb r0, [r6, #7]
    ldr r1, [sp, #CT_PN]
    muls r0, r1, r0
    ldr r1, [sp, #E]
    subs r0, r0, r1
    str r5, [sp, #E]
    ldrh r1, [r7, #4]
    ldrh r5, [r7, #6]
    adds r7, #8
    str r7, [sp, #TERMS]
    asrs r2, r0, #16
    uxth r3, r0
    PRODUCT 29, r0, r5, r1, r2, r3
    b .Lterm

.Ldone:
    // The order's sums turned by m lambda: x += cos gx + sin hx, y += m
    // (sin gy - cos hy), z += cos gz + sin hz, where gz = (degree + 2) gy
    // less the running sums (the sum of (n + 1) g P).
    ldr r6, [sp, #COS_M]
    ldr r7, [sp, #SIN_M]
    mov r4, gx
    movs r5, r6
    PRODUCT_OF r0, r4, r5, r1, r2, r3, r4
    mov r4, hx
    movs r5, r7
    PRODUCT_OF r1, r4, r5, r2, r3, r4, r5
    adds r0, r0, r1
    ldr r1, [sp, #X]
    adds r1, r1, r0
    str r1, [sp, #X]
    mov r4, gy
    movs r5, r7
    PRODUCT_OF r0, r4, r5, r1, r2, r3, r4
    mov r4, hy
    movs r5, r6
    PRODUCT_OF r1, r4, r5, r2, r3, r4, r5
    subs r0, r0, r1
    ldr r1, [sp, #M]
    muls r0, r1, r0
    ldr r1, [sp, #Y]
    adds r1, r1, r0
    str r1, [sp, #Y]
    ldr r5, [sp, #DEGREE_2]
    mov r4, gy
    muls r4, r5, r4
    mov r0, g_runs
    subs r4, r4, r0
    PRODUCT_OF r0, r4, r6, r1, r2, r3, r6
    mov r4, hy
    muls r4, r5, r4
    mov r1, h_runs
    subs r4, r4, r1
    PRODUCT_OF r1, r4, r7, r2, r3, r5, r7
    adds r0, r0, r1
    ldr r1, [sp, #Z]
    adds r1, r1, r0
    str r1, [sp, #Z]
    // The next order: its terms past this one's 13 - m.
    ldr r0, [sp, #M]
    movs r1, #13
    subs r1, r1, r0
    lsls r1, r1, #3
    ldr r2, [sp, #ORDER_TERMS]
    adds r2, r2, r1
    str r2, [sp, #ORDER_TERMS]
    adds r0, #1
    str r0, [sp, #M]
    ldr r1, [sp, #WALK]
    ldr r2, [r1, #36]
    cmp r0, r2
    bhi 2f
    b .Lorder
2:
    ldr r2, [sp, #X]
    str r2, [r1, #40]
    ldr r2, [sp, #Y]
    str r2, [r1, #44]
    ldr r2, [sp, #Z]
    str r2, [r1, #48]
    add sp, #FRAME
    pop {r4, r5, r6, r7}
    mov r8, r4
    mov r9, r5
    mov r10, r6
    mov r11, r7
    pop {r4, r5, r6, r7, pc}
    .size model_walk_orders, . - model_walk_orders

// Order 0 at the table's date (the portable twin is order_zero() in
// model_sums_fixed.cpp):
//
//   void model_order_zero(struct zero_walk *w);
//
// P(n) and its derivative by their recurrences, s(n) = n: n P(n) = (2n -
// 1) cos(theta) P(n - 1) - (n - 1) P(n - 2), and n dP(n) = (2n - 1)
// (cos(theta) dP(n - 1) - sin(theta) P(n - 1)) - (n - 1) dP(n - 2), each
// over n by the tabulated 1 / n (Q29); weighted by the radial factor, times
// g (order 0 has no h). The struct: 0 steps, 4 terms (order 0's), 8 stream,
// 12 ct, 16 st, 20 degree; out 24 the north sum, 28 the down sum of (n +
// 1) g P. Every width is 1..16.
#define Z_CT_HIGH 0
#define Z_CT_LOW 4
#define Z_ST_HIGH 8
#define Z_ST_LOW 12
#define Z_P1 16     // P(n - 1), P(n - 2), and their derivatives
#define Z_P2 20
#define Z_DP1 24
#define Z_DP2 28
#define Z_STEP 32
#define Z_LAST 36
#define Z_TERMS 40
#define Z_BASE 44
#define Z_POSITION 48
#define Z_WALK 52
#define Z_FRAME 56

    .section .text.model_order_zero,"ax",%progbits
    .global model_order_zero
    .type model_order_zero, %function
    .thumb_func
model_order_zero:
    push {r4, r5, r6, r7, lr}
    mov r4, r8
    mov r5, r9
    mov r6, r10
    push {r4, r5, r6}
    sub sp, #Z_FRAME
    str r0, [sp, #Z_WALK]
    ldr r1, [r0, #12]
    asrs r2, r1, #16
    uxth r1, r1
    str r2, [sp, #Z_CT_HIGH]
    str r1, [sp, #Z_CT_LOW]
    ldr r1, [r0, #16]
    asrs r2, r1, #16
    uxth r1, r1
    str r2, [sp, #Z_ST_HIGH]
    str r1, [sp, #Z_ST_LOW]
    ldr r1, [r0, #4]
    str r1, [sp, #Z_TERMS]
    ldr r1, [r0, #8]
    movs r3, #3
    ands r3, r1
    subs r1, r1, r3
    str r1, [sp, #Z_BASE]
    lsls r3, r3, #3
    str r3, [sp, #Z_POSITION]
    ldr r1, [r0, #0]
    movs r2, r1
    adds r2, #8
    str r2, [sp, #Z_STEP]
    ldr r2, [r0, #20]
    lsls r2, r2, #3
    adds r2, r1, r2
    str r2, [sp, #Z_LAST]
    movs r1, #1
    lsls r1, r1, #24
    str r1, [sp, #Z_P1]
    movs r1, #0
    str r1, [sp, #Z_P2]
    str r1, [sp, #Z_DP1]
    str r1, [sp, #Z_DP2]
    mov r8, r1          // the north sum
    mov r9, r1          // the east-like sum of g P
    mov r10, r1         // its running sum

.Lzero_term:
    ldr r6, [sp, #Z_STEP]
    ldr r7, [sp, #Z_TERMS]
    // P(n) = ((2n - 1) cos(theta) P(n - 1) - (n - 1) P(n - 2)) / n
    ldr r0, [sp, #Z_CT_HIGH]
    ldr r1, [sp, #Z_CT_LOW]
    ldr r4, [sp, #Z_P1]
    asrs r2, r4, #16
    uxth r3, r4
    PRODUCT 24, r5, r0, r1, r2, r3
    ldrb r0, [r6, #7]
    muls r5, r0, r5
    ldrb r0, [r6, #6]
    subs r0, #1
    ldr r1, [sp, #Z_P2]
    muls r1, r0, r1
    subs r5, r5, r1
    str r4, [sp, #Z_P2]
    ldrh r1, [r7, #4]
    ldrh r0, [r7, #6]
    asrs r2, r5, #16
    uxth r3, r5
    PRODUCT 29, r4, r0, r1, r2, r3
    str r4, [sp, #Z_P1]
    // The slope cos(theta) dP(n - 1) - sin(theta) P(n - 1), the latter now
    // in Z_P2.
    ldr r0, [sp, #Z_CT_HIGH]
    ldr r1, [sp, #Z_CT_LOW]
    ldr r5, [sp, #Z_DP1]
    asrs r2, r5, #16
    uxth r3, r5
    PRODUCT 24, r4, r0, r1, r2, r3
    ldr r0, [sp, #Z_ST_HIGH]
    ldr r1, [sp, #Z_ST_LOW]
    ldr r5, [sp, #Z_P2]
    asrs r2, r5, #16
    uxth r3, r5
    PRODUCT 24, r5, r0, r1, r2, r3
    subs r4, r4, r5
    // dP(n) = ((2n - 1) slope - (n - 1) dP(n - 2)) / n
    ldrb r0, [r6, #7]
    muls r4, r0, r4
    ldrb r0, [r6, #6]
    subs r0, #1
    ldr r1, [sp, #Z_DP2]
    muls r1, r0, r1
    subs r4, r4, r1
    ldr r5, [sp, #Z_DP1]
    str r5, [sp, #Z_DP2]
    ldrh r1, [r7, #4]
    ldrh r0, [r7, #6]
    adds r7, #8
    str r7, [sp, #Z_TERMS]
    asrs r2, r4, #16
    uxth r3, r4
    PRODUCT 29, r5, r0, r1, r2, r3
    str r5, [sp, #Z_DP1]
    // Weighted: r5 = the derivative's, r7 P's.
    ldrh r1, [r6, #0]
    ldrh r0, [r6, #2]
    asrs r2, r5, #16
    uxth r3, r5
    PRODUCT 24, r5, r0, r1, r2, r3
    ldrh r1, [r6, #0]
    ldrh r0, [r6, #2]
    ldr r4, [sp, #Z_P1]
    asrs r2, r4, #16
    uxth r3, r4
    PRODUCT 24, r7, r0, r1, r2, r3
    // g: the width's bits at POSITION, the word after only where they
    // reach into it.
    ldrb r0, [r6, #4]
    ldr r1, [sp, #Z_POSITION]
    lsrs r2, r1, #5
    lsls r2, r2, #2
    ldr r3, [sp, #Z_BASE]
    ldr r4, [r3, r2]
    rev r4, r4
    movs r6, #31
    ands r6, r1
    lsls r4, r4, r6
    adds r1, r1, r0
    str r1, [sp, #Z_POSITION]
    adds r1, r6, r0
    cmp r1, #32
    bls 1f
    adds r2, #4
    ldr r2, [r3, r2]
    rev r2, r2
    movs r1, #32
    subs r1, r1, r6
    lsrs r2, r2, r1
    orrs r4, r2
1:
    ldr r6, [sp, #Z_STEP]
    ldrb r1, [r6, #5]
    asrs r4, r4, r1             // g
    // The sums.
    asrs r0, r5, #12
    lsls r5, r5, #20
    lsrs r5, r5, #20
    PART r8, r0, r5, r4, r3
    asrs r0, r7, #12
    lsls r7, r7, #20
    lsrs r7, r7, #20
    PART r9, r0, r7, r4, r3
    add r10, r9
    ldr r0, [sp, #Z_LAST]
    cmp r6, r0
    bhs 2f
    adds r6, #8
    str r6, [sp, #Z_STEP]
    b .Lzero_term
2:
    // The down sum: (degree + 2) times the sum less its running sum.
    ldr r0, [sp, #Z_WALK]
    ldr r1, [r0, #20]
    adds r1, #2
    mov r2, r9
    muls r2, r1, r2
    mov r1, r10
    subs r2, r2, r1
    str r2, [r0, #28]
    mov r1, r8
    str r1, [r0, #24]
    add sp, #Z_FRAME
    pop {r4, r5, r6}
    mov r8, r4
    mov r9, r5
    mov r10, r6
    pop {r4, r5, r6, r7, pc}
    .size model_order_zero, . - model_order_zero

#endif

// No executable stack: the object, empty off the Cortex-M0, says so as
// compiled code does, so that the linker does not give a host program one.
#if defined(__ELF__)
    .section .note.GNU-stack,"",%progbits
#endif
