// One order's sums of the model form on AVR, at the table's date (the
// portable road, which it matches bit for bit, is the loop of sum_orders()
// in model_sums_avr.cpp; model_checks meets it with the host on the
// device). The compiler's loop keeps its values in memory and calls a
// product as a function with its moves; here the functions and the
// recurrence's values stay in registers.
//
//   void decl_model_order(struct model_order *s);
//
// For n = m..degree: the recurrence of the functions R(n) = (a / r)^(n + 2)
// P(n, m) (for m >= 1 over sin theta) from R(m) = s->r,
//     T(n - 1) = sigma(n) R(n - 1),
//     R(n) = (((2n - 1) (ct_rho R(n - 1)) - rho2 T(n - 2)) / sigma(n),
// with sigma(n) = sqrt(n^2 - m^2) and its inverse from s->terms (flash);
// then, from n = 1 on, the degree's code from s->widths (flash, one byte a
// degree: the width and the step's shift), g and for m >= 1 h from the
// stream of bits (s->next, held, left), and with R(n) and T(n - 1) each
// shifted by the degree's shift (rounded) the sums
//     gy += g R, hy += h R, gs += g T, hs += h T    (16-bit products, / 2^10)
//     g_runs += gy, h_runs += hy;
// For order 0 g goes to s->numbers (where not null), for order 1 order 0's
// north sum into s->zonal: g(n, 0) from s->numbers times sqrt(n (n + 1) /
// 2) (s->slopes, flash) R(n, 1), shifted as the degree's sums. Every product
// is the one of model_sums_avr.cpp: rounded from fifteen byte products
// (32 x 32) or all eight (32 x 16), wrapping.
//
// avr-gcc's calling convention: s arrives in r25:r24; r18..r27, r30, r31
// and r0 are the caller's to lose, r1 is 0 on return, r2..r17 and r28,
// r29 are pushed and popped. The products are macros on fixed
// registers: a (r18..r21) and b (r22..r25, for the 16-bit one r22, r23)
// read only, the result in p (r10..r13). No skip lies over a two-word
// instruction (device/check_skips.cmake).
#if defined(__AVR__)

#define zero r2
#define n r3          // the degree
#define degree r4
#define m r5
#define r_0 r6        // R(n - 1), then R(n)
#define r_1 r7
#define r_2 r8
#define r_3 r9
#define p_0 r10       // a product
#define p_1 r11
#define p_2 r12
#define p_3 r13
#define t_0 r14       // T(n - 1)
#define t_1 r15
#define t_2 r16
#define t_3 r17
#define a_0 r18
#define a_1 r19
#define a_2 r20
#define a_3 r21
#define b_0 r22
#define b_1 r23
#define b_2 r24
#define b_3 r25
#define low r26       // the products' bytes below the result
#define lowest r27
#define shift r26     // the degree's shift, between products
#define count r27     // bits still to take

// struct model_order (model_sums_avr.cpp), by offset from Y.
#define S_CT_RHO 0
#define S_RHO2 4
#define S_T2 8        // T(n - 2)
#define S_GY 12
#define S_HY 16
#define S_GS 20
#define S_HS 24
#define S_G_RUNS 28
#define S_H_RUNS 32
#define S_TERMS 36
#define S_WIDTHS 38
#define S_NEXT 40
#define S_HELD 42
#define S_LEFT 43
#define S_G 44
#define S_H 46
#define S_SLOPES 48     // order 1: sqrt(n (n + 1) / 2), from degree 1 (flash)
#define S_NUMBERS 50    // order 0: g written from degree 1; order 1: read
#define S_R 52
#define S_M 56
#define S_DEGREE 57
#define S_SHIFT 58      // the degree's shift, between its sums
#define S_ZONAL 60      // order 1: order 0's north sum

    .section .text.decl_model_order,"ax",@progbits

// p = a b / 2^24, rounded (model_sums_avr.cpp's product): 2^23 and the
// byte products of weight 1 and up summed into bytes 1..6 (lowest, low,
// p), then a negative factor's other taken away at byte 4; "product 0"
// where b is never negative (sigma, its inverse, rho^2, the slopes).
.macro product signed_b=1
	clr lowest
	ldi low, 0x80
	clr p_0
	clr p_1
	clr p_2
	clr p_3
	mul a_0, b_1
	add lowest, r0
	adc low, r1
	adc p_0, zero
	mul a_1, b_0
	add lowest, r0
	adc low, r1
	adc p_0, zero
	mul a_0, b_2
	add low, r0
	adc p_0, r1
	adc p_1, zero
	mul a_1, b_1
	add low, r0
	adc p_0, r1
	adc p_1, zero
	mul a_2, b_0
	add low, r0
	adc p_0, r1
	adc p_1, zero
	mul a_0, b_3
	add p_0, r0
	adc p_1, r1
	adc p_2, zero
	adc p_3, zero
	mul a_1, b_2
	add p_0, r0
	adc p_1, r1
	adc p_2, zero
	adc p_3, zero
	mul a_2, b_1
	add p_0, r0
	adc p_1, r1
	adc p_2, zero
	adc p_3, zero
	mul a_3, b_0
	add p_0, r0
	adc p_1, r1
	adc p_2, zero
	adc p_3, zero
	mul a_1, b_3
	add p_1, r0
	adc p_2, r1
	adc p_3, zero
	mul a_2, b_2
	add p_1, r0
	adc p_2, r1
	adc p_3, zero
	mul a_3, b_1
	add p_1, r0
	adc p_2, r1
	adc p_3, zero
	mul a_2, b_3
	add p_2, r0
	adc p_3, r1
	mul a_3, b_2
	add p_2, r0
	adc p_3, r1
	mul a_3, b_3
	add p_3, r0
	sbrs a_3, 7
	rjmp 8f
	sub p_1, b_0
	sbc p_2, b_1
	sbc p_3, b_2
8:
.if \signed_b
	sbrs b_3, 7
	rjmp 9f
	sub p_1, a_0
	sbc p_2, a_1
	sbc p_3, a_2
9:
.endif
.endm

// p = (a b + 2^9) / 2^10 for the 16-bit b (b_1:b_0): the eight byte
// products into bytes 1..5 (p, low), the signs, two shifts.
.macro product16
	ldi low, 2
	mov p_0, low
	clr p_1
	clr p_2
	clr p_3
	clr low
	mul a_0, b_0
	add p_0, r1
	adc p_1, zero
	mul a_1, b_0
	add p_0, r0
	adc p_1, r1
	adc p_2, zero
	mul a_0, b_1
	add p_0, r0
	adc p_1, r1
	adc p_2, zero
	mul a_2, b_0
	add p_1, r0
	adc p_2, r1
	adc p_3, zero
	mul a_1, b_1
	add p_1, r0
	adc p_2, r1
	adc p_3, zero
	mul a_3, b_0
	add p_2, r0
	adc p_3, r1
	adc low, zero
	mul a_2, b_1
	add p_2, r0
	adc p_3, r1
	adc low, zero
	mul a_3, b_1
	add p_3, r0
	adc low, r1
	sbrs a_3, 7
	rjmp 8f
	sub p_3, b_0
	sbc low, b_1
8:	sbrs b_1, 7
	rjmp 9f
	sub p_1, a_0
	sbc p_2, a_1
	sbc p_3, a_2
	sbc low, a_3
9:	asr low
	ror p_3
	ror p_2
	ror p_1
	ror p_0
	asr low
	ror p_3
	ror p_2
	ror p_1
	ror p_0
.endm

// The next number of `count` bits (1..16) of the stream into b_1:b_0,
// sign-extended: Z the next byte, a_0 the byte in hand (its untaken bits
// high), a_1 how many. A whole byte where one is wanted and none is in
// hand is moved in at once; else the bits go one by one, a shift each.
model_take:
	tst a_1
	brne 1f
	lpm a_0, Z+
	ldi a_1, 8
1:	clr b_0
	sbrc a_0, 7
	com b_0
	mov b_1, b_0
2:	cp count, a_1
	brsh 3f
	// Fewer than are in hand: those alone.
	sub a_1, count
4:	lsl a_0
	rol b_0
	rol b_1
	dec count
	brne 4b
	ret
	// All in hand (at least one), then on.
3:	sub count, a_1
5:	lsl a_0
	rol b_0
	rol b_1
	dec a_1
	brne 5b
	tst count
	breq 6f
	cpi count, 8
	brlo 7f
	mov b_1, b_0
	lpm b_0, Z+
	subi count, 8
	breq 6f
7:	lpm a_0, Z+
	ldi a_1, 8
	rjmp 2b
6:	ret

// a = a / 2^shift, rounded (shift 0..7): the last bit shifted out added.
.macro shifted
	mov r0, shift
	tst r0
	breq 9f
8:	asr a_3
	ror a_2
	ror a_1
	ror a_0
	dec r0
	brne 8b
	adc a_0, zero
	adc a_1, zero
	adc a_2, zero
	adc a_3, zero
9:
.endm

// The sum at Y + offset plus p, kept there.
.macro add_into offset
	ldd r0, Y + \offset
	add r0, p_0
	std Y + \offset, r0
	ldd r0, Y + \offset + 1
	adc r0, p_1
	std Y + \offset + 1, r0
	ldd r0, Y + \offset + 2
	adc r0, p_2
	std Y + \offset + 2, r0
	ldd r0, Y + \offset + 3
	adc r0, p_3
	std Y + \offset + 3, r0
.endm

// Likewise, and the running sum at Y + runs plus the new sum.
.macro add_running offset, runs
	ldd b_2, Y + \offset
	ldd b_3, Y + \offset + 1
	ldd r26, Y + \offset + 2
	ldd r27, Y + \offset + 3
	add b_2, p_0
	adc b_3, p_1
	adc r26, p_2
	adc r27, p_3
	std Y + \offset, b_2
	std Y + \offset + 1, b_3
	std Y + \offset + 2, r26
	std Y + \offset + 3, r27
	ldd r0, Y + \runs
	add r0, b_2
	std Y + \runs, r0
	ldd r0, Y + \runs + 1
	adc r0, b_3
	std Y + \runs + 1, r0
	ldd r0, Y + \runs + 2
	adc r0, r26
	std Y + \runs + 2, r0
	ldd r0, Y + \runs + 3
	adc r0, r27
	std Y + \runs + 3, r0
.endm

.macro load reg0, reg1, reg2, reg3, offset
	ldd \reg0, Y + \offset
	ldd \reg1, Y + \offset + 1
	ldd \reg2, Y + \offset + 2
	ldd \reg3, Y + \offset + 3
.endm

.macro store offset, reg0, reg1, reg2, reg3
	std Y + \offset, \reg0
	std Y + \offset + 1, \reg1
	std Y + \offset + 2, \reg2
	std Y + \offset + 3, \reg3
.endm

    .global decl_model_order
    .type decl_model_order, @function
decl_model_order:
	push r2
	push r3
	push r4
	push r5
	push r6
	push r7
	push r8
	push r9
	push r10
	push r11
	push r12
	push r13
	push r14
	push r15
	push r16
	push r17
	push r28
	push r29
	movw r28, r24
	clr zero
	ldd m, Y + S_M
	ldd degree, Y + S_DEGREE
	mov n, m
	load r_0, r_1, r_2, r_3, S_R
	clr t_0
	clr t_1
	movw t_2, t_0
	rjmp .Lo_coefficients

.Lo_degree:
	// T(n - 1) = sigma R(n - 1); T(n - 2) the last one.
	store S_T2, t_0, t_1, t_2, t_3
	ldd r30, Y + S_TERMS
	ldd r31, Y + S_TERMS + 1
	lpm b_0, Z+
	lpm b_1, Z+
	lpm b_2, Z+
	lpm b_3, Z+
	movw a_0, r_0
	movw a_2, r_2
	product 0
	movw t_0, p_0
	movw t_2, p_2
	// (2n - 1) times ct_rho R(n - 1), into r.
	load b_0, b_1, b_2, b_3, S_CT_RHO
	product
	mov low, n
	lsl low
	dec low
	mul p_0, low
	movw r_0, r0
	mul p_2, low
	movw r_2, r0
	mul p_1, low
	add r_1, r0
	adc r_2, r1
	adc r_3, zero
	mul p_3, low
	add r_3, r0
	// Less rho2 T(n - 2), times 1 / sigma: R(n).
	load a_0, a_1, a_2, a_3, S_T2
	load b_0, b_1, b_2, b_3, S_RHO2
	product 0
	movw a_0, r_0
	movw a_2, r_2
	sub a_0, p_0
	sbc a_1, p_1
	sbc a_2, p_2
	sbc a_3, p_3
	lpm b_0, Z+
	lpm b_1, Z+
	lpm b_2, Z+
	lpm b_3, Z+
	std Y + S_TERMS, r30
	std Y + S_TERMS + 1, r31
	product 0
	movw r_0, p_0
	movw r_2, p_2

.Lo_coefficients:
	tst n
	brne 1f
	rjmp .Lo_next
	// The degree's code, g and h.
1:	ldd r30, Y + S_WIDTHS
	ldd r31, Y + S_WIDTHS + 1
	lpm b_2, Z+
	std Y + S_WIDTHS, r30
	std Y + S_WIDTHS + 1, r31
	ldd r30, Y + S_NEXT
	ldd r31, Y + S_NEXT + 1
	ldd a_0, Y + S_HELD
	ldd a_1, Y + S_LEFT
	mov b_3, b_2
	andi b_3, 0x1f
	clr b_0
	clr b_1
	mov count, b_3
	tst count
	breq 1f
	rcall model_take
1:	std Y + S_G, b_0
	std Y + S_G + 1, b_1
	clr b_0
	clr b_1
	tst m
	breq 1f
	mov count, b_3
	tst count
	breq 1f
	rcall model_take
1:	std Y + S_H, b_0
	std Y + S_H + 1, b_1
	std Y + S_NEXT, r30
	std Y + S_NEXT + 1, r31
	std Y + S_HELD, a_0
	std Y + S_LEFT, a_1
	// For order 0 g to its array, where there is one.
	tst m
	brne 1f
	ldd r26, Y + S_NUMBERS
	ldd r27, Y + S_NUMBERS + 1
	adiw r26, 0
	breq 1f
	ldd r0, Y + S_G
	st X+, r0
	ldd r0, Y + S_G + 1
	st X+, r0
	std Y + S_NUMBERS, r26
	std Y + S_NUMBERS + 1, r27
1:	swap b_2
	lsr b_2
	andi b_2, 7
	mov shift, b_2
	std Y + S_SHIFT, shift
	// The sums of R: each p added into its sum, the running sum's
	// through b_2, b_3, r26, r27.
	movw a_0, r_0
	movw a_2, r_2
	shifted
	ldd b_0, Y + S_G
	ldd b_1, Y + S_G + 1
	product16
	add_running S_GY, S_G_RUNS
	tst m
	brne 1f
	rjmp .Lo_next
1:	ldd b_0, Y + S_H
	ldd b_1, Y + S_H + 1
	product16
	add_running S_HY, S_H_RUNS
	// The sums of T.
	movw a_0, t_0
	movw a_2, t_2
	ldd shift, Y + S_SHIFT
	shifted
	ldd b_0, Y + S_G
	ldd b_1, Y + S_G + 1
	product16
	add_into S_GS
	ldd b_0, Y + S_H
	ldd b_1, Y + S_H + 1
	product16
	add_into S_HS
	// For order 1 order 0's north sum: zonal += g(n, 0) times
	// sqrt(n (n + 1) / 2) R(n, 1), shifted by the degree's shift.
	mov r0, m
	dec r0
	breq 1f
	rjmp .Lo_next
1:	ldd r30, Y + S_SLOPES
	ldd r31, Y + S_SLOPES + 1
	lpm b_0, Z+
	lpm b_1, Z+
	lpm b_2, Z+
	lpm b_3, Z+
	std Y + S_SLOPES, r30
	std Y + S_SLOPES + 1, r31
	movw a_0, r_0
	movw a_2, r_2
	product 0
	movw a_0, p_0
	movw a_2, p_2
	ldd shift, Y + S_SHIFT
	shifted
	ldd r26, Y + S_NUMBERS
	ldd r27, Y + S_NUMBERS + 1
	ld b_0, X+
	ld b_1, X+
	std Y + S_NUMBERS, r26
	std Y + S_NUMBERS + 1, r27
	product16
	add_into S_ZONAL

.Lo_next:
	cp n, degree
	brsh .Lo_done
	inc n
	rjmp .Lo_degree

.Lo_done:
	clr r1
	pop r29
	pop r28
	pop r17
	pop r16
	pop r15
	pop r14
	pop r13
	pop r12
	pop r11
	pop r10
	pop r9
	pop r8
	pop r7
	pop r6
	pop r5
	pop r4
	pop r3
	pop r2
	ret
    .size decl_model_order, .-decl_model_order

// An order's sums turned by m lambda into the sums over the orders:
//
//   void decl_model_turn(const struct model_order *o, struct model_turn *t);
//
// with gz = (degree + 2) gy - g_runs, the sum of (n + 1) g R (hz alike):
// for m = 0 t->z = gz; else
//     north_n += cos (gz - gy) + sin (hz - hy),  north_s += cos gs + sin hs,
//     down_m += cos gz + sin hz,                 y += m (sin gy - cos hy),
// cos and sin of m lambda from t; then, but after the last order, t's cos
// and sin of (m + 1) lambda and its diagonal R(m + 1, m + 1) for the next
// order. o by Y, t by Z (ldd and std reach both).
#define T_COS 0
#define T_SIN 4
#define T_NORTH_N 8
#define T_NORTH_S 12
#define T_DOWN_M 16
#define T_Y 20
#define T_Z 24
#define T_COS_LAMBDA 28
#define T_LAMBDA_SUM 32  // cos lambda + sin lambda
#define T_LAMBDA_DIFFERENCE 36  // sin lambda - cos lambda
#define T_RHO 40
#define T_ST_RHO 44
#define T_DIAGONAL 48    // R(m, m), then R(m + 1, m + 1)
#define T_GAMMA 52       // sqrt((2m - 1) / (2m)) from m = 2 on (flash), the next order's

// The sum at Z + offset plus p, kept there.
.macro add_into_t offset
	ldd r0, Z + \offset
	add r0, p_0
	std Z + \offset, r0
	ldd r0, Z + \offset + 1
	adc r0, p_1
	std Z + \offset + 1, r0
	ldd r0, Z + \offset + 2
	adc r0, p_2
	std Z + \offset + 2, r0
	ldd r0, Z + \offset + 3
	adc r0, p_3
	std Z + \offset + 3, r0
.endm

// d = k s (k in low, 8 bits; the low 32 bits of the product).
.macro times d0, d1, d2, d3, s0, s1, s2, s3
	mul \s0, low
	movw \d0, r0
	mul \s2, low
	movw \d2, r0
	mul \s1, low
	add \d1, r0
	adc \d2, r1
	adc \d3, zero
	mul \s3, low
	add \d3, r0
.endm

.macro load_z reg0, reg1, reg2, reg3, offset
	ldd \reg0, Z + \offset
	ldd \reg1, Z + \offset + 1
	ldd \reg2, Z + \offset + 2
	ldd \reg3, Z + \offset + 3
.endm

    .global decl_model_turn
    .type decl_model_turn, @function
decl_model_turn:
	push r2
	push r6
	push r7
	push r8
	push r9
	push r10
	push r11
	push r12
	push r13
	push r14
	push r15
	push r16
	push r17
	push r28
	push r29
	movw r28, r24
	movw r30, r22
	clr zero
	// gz into r, hz into t.
	ldd low, Y + S_DEGREE
	subi low, -2
	load a_0, a_1, a_2, a_3, S_GY
	times r_0, r_1, r_2, r_3, a_0, a_1, a_2, a_3
	load a_0, a_1, a_2, a_3, S_G_RUNS
	sub r_0, a_0
	sbc r_1, a_1
	sbc r_2, a_2
	sbc r_3, a_3
	ldd r0, Y + S_M
	tst r0
	brne 1f
	std Z + T_Z, r_0
	std Z + T_Z + 1, r_1
	std Z + T_Z + 2, r_2
	std Z + T_Z + 3, r_3
	rjmp .Lt_next
1:	load a_0, a_1, a_2, a_3, S_HY
	times t_0, t_1, t_2, t_3, a_0, a_1, a_2, a_3
	load a_0, a_1, a_2, a_3, S_H_RUNS
	sub t_0, a_0
	sbc t_1, a_1
	sbc t_2, a_2
	sbc t_3, a_3
	// North: cos (gz - gy) + sin (hz - hy).
	load b_0, b_1, b_2, b_3, S_GY
	movw a_0, r_0
	movw a_2, r_2
	sub a_0, b_0
	sbc a_1, b_1
	sbc a_2, b_2
	sbc a_3, b_3
	load_z b_0, b_1, b_2, b_3, T_COS
	product
	add_into_t T_NORTH_N
	load b_0, b_1, b_2, b_3, S_HY
	movw a_0, t_0
	movw a_2, t_2
	sub a_0, b_0
	sbc a_1, b_1
	sbc a_2, b_2
	sbc a_3, b_3
	load_z b_0, b_1, b_2, b_3, T_SIN
	product
	add_into_t T_NORTH_N
	// cos gs + sin hs.
	load a_0, a_1, a_2, a_3, S_GS
	load_z b_0, b_1, b_2, b_3, T_COS
	product
	add_into_t T_NORTH_S
	load a_0, a_1, a_2, a_3, S_HS
	load_z b_0, b_1, b_2, b_3, T_SIN
	product
	add_into_t T_NORTH_S
	// Down: cos gz + sin hz.
	movw a_0, r_0
	movw a_2, r_2
	load_z b_0, b_1, b_2, b_3, T_COS
	product
	add_into_t T_DOWN_M
	movw a_0, t_0
	movw a_2, t_2
	load_z b_0, b_1, b_2, b_3, T_SIN
	product
	add_into_t T_DOWN_M
	// East: m (sin gy - cos hy).
	load a_0, a_1, a_2, a_3, S_GY
	load_z b_0, b_1, b_2, b_3, T_SIN
	product
	movw r_0, p_0
	movw r_2, p_2
	load a_0, a_1, a_2, a_3, S_HY
	load_z b_0, b_1, b_2, b_3, T_COS
	product
	sub r_0, p_0
	sbc r_1, p_1
	sbc r_2, p_2
	sbc r_3, p_3
	ldd low, Y + S_M
	times p_0, p_1, p_2, p_3, r_0, r_1, r_2, r_3
	add_into_t T_Y
.Lt_next:
	// The next order's cos and sin of m lambda, by the angle sum in three
	// products, and its diagonal: none after the last order.
	ldd r0, Y + S_M
	ldd low, Y + S_DEGREE
	cp r0, low
	brlo 1f
	rjmp .Lt_done
1:	load_z a_0, a_1, a_2, a_3, T_COS
	load_z b_0, b_1, b_2, b_3, T_SIN
	add a_0, b_0
	adc a_1, b_1
	adc a_2, b_2
	adc a_3, b_3
	load_z b_0, b_1, b_2, b_3, T_COS_LAMBDA
	product
	movw r_0, p_0
	movw r_2, p_2
	load_z a_0, a_1, a_2, a_3, T_SIN
	load_z b_0, b_1, b_2, b_3, T_LAMBDA_SUM
	product
	movw t_0, r_0
	movw t_2, r_2
	sub t_0, p_0
	sbc t_1, p_1
	sbc t_2, p_2
	sbc t_3, p_3
	load_z a_0, a_1, a_2, a_3, T_COS
	load_z b_0, b_1, b_2, b_3, T_LAMBDA_DIFFERENCE
	product
	add p_0, r_0
	adc p_1, r_1
	adc p_2, r_2
	adc p_3, r_3
	std Z + T_SIN, p_0
	std Z + T_SIN + 1, p_1
	std Z + T_SIN + 2, p_2
	std Z + T_SIN + 3, p_3
	std Z + T_COS, t_0
	std Z + T_COS + 1, t_1
	std Z + T_COS + 2, t_2
	std Z + T_COS + 3, t_3
	// R(m + 1, m + 1): for m + 1 = 1 rho R(0, 0), else gamma st_rho R(m, m).
	load_z a_0, a_1, a_2, a_3, T_DIAGONAL
	ldd r0, Y + S_M
	tst r0
	breq 3f
	rjmp 1f
3:	load_z b_0, b_1, b_2, b_3, T_RHO
	product
	rjmp 2f
1:	load_z b_0, b_1, b_2, b_3, T_ST_RHO
	product
	ldd a_0, Z + T_GAMMA
	ldd a_1, Z + T_GAMMA + 1
	movw r26, r30
	movw r30, a_0
	lpm b_0, Z+
	lpm b_1, Z+
	lpm b_2, Z+
	lpm b_3, Z+
	movw a_0, r30
	movw r30, r26
	std Z + T_GAMMA, a_0
	std Z + T_GAMMA + 1, a_1
	movw a_0, p_0
	movw a_2, p_2
	product
2:	std Z + T_DIAGONAL, p_0
	std Z + T_DIAGONAL + 1, p_1
	std Z + T_DIAGONAL + 2, p_2
	std Z + T_DIAGONAL + 3, p_3
.Lt_done:
	clr r1
	pop r29
	pop r28
	pop r17
	pop r16
	pop r15
	pop r14
	pop r13
	pop r12
	pop r11
	pop r10
	pop r9
	pop r8
	pop r7
	pop r6
	pop r2
	ret
    .size decl_model_turn, .-decl_model_turn

#endif

// No executable stack: the object, empty off AVR, says so as compiled code
// does, so that the linker does not give a host program one.
#if defined(__ELF__)
    .section .note.GNU-stack,"",%progbits
#endif
