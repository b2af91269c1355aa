// One order's walk up the degrees on the Cortex-M0 (the portable one, which
// it matches number for number, is walk_order() in model_sums_fixed.cpp;
// model_checks meets the device's with the host's). The compiler's walk
// spills its dozen live values a product and takes some 330 instructions a
// degree; this one keeps the six sums in the high registers.
//
//   void model_walk_order(struct order_walk *w);
//
// The order m >= 1 of a model at its date (no rate): for n = m..degree the
// functions over sin(theta) by s(n) P(n) = (2n - 1) cos(theta) P(n - 1) -
// e(n - 1), e(n) = s(n) P(n - 1), and the derivative n cos(theta) P(n) -
// e(n); each weighted by its degree's radial factor, times g and h from the
// stream, into the six sums. The struct (model_sums_fixed.cpp):
//   0 steps: degree_step[n] = {radial low 16, radial high 16, width, 32 - width, n, 2n - 1}
//   4 terms: the order's {sqrt(n^2 - m^2) Q24, its inverse Q29} from n = m + 1
//   8 stream, 12 position (bits from stream; past the order's on return)
//   16 ct (Q24), 20 p = P(m, m) over sin theta, 24 m, 28 degree
//   32..52 the sums out: gx, hx, gy, hy and the running sums of gy and hy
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

// The frame's words.
#define CT_HIGH 0   // ct >> 16
#define CT_LOW 4    // ct & 0xffff
#define UNUSED 8
#define PN_HIGH 12
#define PN_LOW 16
#define E 20        // e(n)
#define CT_PN 24    // cos(theta) P(n)
#define STEP 28     // &steps[n]
#define LAST 32     // &steps[degree]
#define TERMS 36
#define BASE 40     // the stream's word
#define POSITION 44 // bits from BASE
#define WALK 48     // the struct
#define FRAME 52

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

    .section .text.model_walk_order,"ax",%progbits
    .global model_walk_order
    .type model_walk_order, %function
    .thumb_func
model_walk_order:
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
    str r1, [sp, #TERMS]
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
    // &steps[m], &steps[degree]
    ldr r1, [r0, #0]
    ldr r2, [r0, #24]
    lsls r2, r2, #3
    adds r2, r1, r2
    str r2, [sp, #STEP]
    ldr r2, [r0, #28]
    lsls r2, r2, #3
    adds r2, r1, r2
    str r2, [sp, #LAST]
    movs r1, #0
    str r1, [sp, #E]
    mov gx, r1
    mov hx, r1
    mov gy, r1
    mov hy, r1
    mov g_runs, r1
    mov h_runs, r1
    ldr r0, [r0, #20]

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
    ldr r0, [sp, #WALK]
    ldr r1, [sp, #POSITION]
    ldr r2, [r0, #8]
    movs r3, #3
    ands r2, r3
    lsls r2, r2, #3
    subs r1, r1, r2
    str r1, [r0, #12]
    mov r1, gx
    str r1, [r0, #32]
    mov r1, hx
    str r1, [r0, #36]
    mov r1, gy
    str r1, [r0, #40]
    mov r1, hy
    str r1, [r0, #44]
    mov r1, g_runs
    str r1, [r0, #48]
    mov r1, h_runs
    str r1, [r0, #52]
    add sp, #FRAME
    pop {r4, r5, r6, r7}
    mov r8, r4
    mov r9, r5
    mov r10, r6
    mov r11, r7
    pop {r4, r5, r6, r7, pc}
    .size model_walk_order, . - model_walk_order

#endif

// No executable stack: the object, empty off the Cortex-M0, says so as
// compiled code does, so that the linker does not give a host program one.
#if defined(__ELF__)
    .section .note.GNU-stack,"",%progbits
#endif
