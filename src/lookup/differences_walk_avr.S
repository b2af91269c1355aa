// The second-difference walk on AVR (the portable one, which it matches
// node for node, is walk() in differences_node.cpp; walk_checks meets the
// two on the device). A cell walks two rows, and the compiler's walk saves
// sixteen registers a call and takes more cycles a code.
//
//   uint32_t decl_difference_walk(const uint8_t *q, const uint8_t *stop,
//                                 int16_t half, uint8_t west, bool east_too);
//
// The section's bytes [q, stop) in flash, walked to its column west (from
// 0), and with east_too to the next column too: the west node in the low
// half of the result, the last node reached in the high half. A section
// too short for its first node gives 0 for both; one cut short within its
// codes the node reached for the columns not reached.
//
// avr-gcc's calling convention: the arguments arrive in r25:r24 (q),
// r23:r22 (stop), r21:r20 (half), r18 (west) and r16 (east_too); the
// result leaves in r25..r22; r18..r27, r30, r31 and r0 are the caller's to
// lose, r1 is 0 on entry and exit, and r2..r17 and r28, r29 are kept:
// r14, r15, r28 and r29, which the walk uses too, are pushed and popped.
//
// Only Z reads flash (lpm), so the walk keeps q in Z. T is set while the
// next nibble is byte's low one. No skip lies over a two-word instruction
// (device/check_skips.cmake).
#if defined(__AVR__) && !defined(DIFFERENCE_WALK_PORTABLE)

#define z_lo r30      // Z: the next byte, from q
#define z_hi r31
#define node_lo r24   // the node reached, biased by half a turn (q on entry)
#define node_hi r25
#define stop_lo r22   // the section's end (the west node on return)
#define stop_hi r23
#define half_lo r20   // half a turn in stored units; 0 for a quantity that does not wrap
#define half_hi r21
#define codes r18     // the codes still to take (west on entry)
#define nibble r19    // the code or escape nibble taken
#define east_too r16  // 1: on to the next column (read only)
#define byte r0       // the byte whose nibbles are taken
#define zero r1
#define diff_lo r26   // the difference (the section's length at first)
#define diff_hi r27
#define turn_lo r28   // a whole turn, twice half
#define turn_hi r29
#define before_lo r14 // the node before the last (an escape's second difference until its step)
#define before_hi r15

    .section .text.decl_difference_walk,"ax",@progbits
    .global decl_difference_walk
    .type decl_difference_walk, @function
decl_difference_walk:
	push before_lo
	push before_hi
	push turn_lo
	push turn_hi
	movw z_lo, node_lo
	movw diff_lo, stop_lo
	sub diff_lo, z_lo
	sbc diff_hi, z_hi
	cpi diff_lo, 2
	cpc diff_hi, zero
	brge .Lw_first
	clr stop_lo
	clr stop_hi
	movw node_lo, stop_lo
	rjmp .Lw_return

// The first node: 12 bits, sign-extended, biased, brought round.
.Lw_first:
	movw turn_lo, half_lo
	lsl turn_lo
	rol turn_hi
	lpm node_lo, Z+
	lpm byte, Z+
	mov node_hi, node_lo
	swap node_lo
	andi node_lo, 0xf0
	swap node_hi
	andi node_hi, 0x0f
	mov nibble, byte
	swap nibble
	andi nibble, 0x0f
	or node_lo, nibble
	sbrc node_hi, 3
	ori node_hi, 0xf0
	add node_lo, half_lo
	adc node_hi, half_hi
	cp turn_lo, node_lo
	cpc turn_hi, node_hi
	brcc 1f
	rcall .Lw_wrap
1:
	clr diff_lo
	clr diff_hi
	add codes, east_too
	breq .Lw_cut

// A code in the low nibble of byte.
.Lw_low:
	mov nibble, byte
	andi nibble, 0x0f
	cpi nibble, 15
	breq .Lw_escape_low
	movw before_lo, node_lo
	add diff_lo, nibble
	adc diff_hi, zero
	subi diff_lo, 7
	sbci diff_hi, 0
	add node_lo, diff_lo
	adc node_hi, diff_hi
	cp turn_lo, node_lo
	cpc turn_hi, node_hi
	brcs .Lw_wrap_low
.Lw_low_done:
	dec codes
	breq .Lw_done

// A code in a high nibble, from the next byte.
.Lw_high:
	cp z_lo, stop_lo
	cpc z_hi, stop_hi
	breq .Lw_cut
	lpm byte, Z+
	mov nibble, byte
	swap nibble
	andi nibble, 0x0f
	cpi nibble, 15
	breq .Lw_escape_high
	movw before_lo, node_lo
	add diff_lo, nibble
	adc diff_hi, zero
	subi diff_lo, 7
	sbci diff_hi, 0
	add node_lo, diff_lo
	adc node_hi, diff_hi
	cp turn_lo, node_lo
	cpc turn_hi, node_hi
	brcs .Lw_wrap_high
.Lw_high_done:
	dec codes
	brne .Lw_low
.Lw_done:
	movw stop_lo, node_lo
	sbrc east_too, 0
	movw stop_lo, before_lo
	sub stop_lo, half_lo
	sbc stop_hi, half_hi
	sub node_lo, half_lo
	sbc node_hi, half_hi
.Lw_return:
	pop turn_hi
	pop turn_lo
	pop before_hi
	pop before_lo
	ret

// Cut short: the node reached stands for the nodes not reached.
.Lw_cut:
	movw before_lo, node_lo
	rjmp .Lw_done
.Lw_wrap_high:
	rcall .Lw_wrap
	rjmp .Lw_high_done
.Lw_wrap_low:
	rcall .Lw_wrap
	rjmp .Lw_low_done

// An escape: two nibbles, an 8-bit second difference, or for -128
// three more, a 12-bit one; before holds it until the step.
.Lw_escape_high:
	set
	rjmp .Lw_escape
.Lw_escape_low:
	clt
.Lw_escape:
	cp z_lo, stop_lo
	cpc z_hi, stop_hi
	breq .Lw_cut
	brtc 1f
	// From byte's low nibble and the next byte's high one (T stays set)...
	mov nibble, byte
	swap nibble
	andi nibble, 0xf0
	mov before_lo, nibble
	lpm byte, Z+
	mov nibble, byte
	swap nibble
	andi nibble, 0x0f
	or nibble, before_lo
	rjmp 2f
// ... or the next byte whole (T stays clear).
1:
	lpm byte, Z+
	mov nibble, byte
2:
	cpi nibble, 0x80
	breq .Lw_twelve
	mov before_lo, nibble
	clr before_hi
	sbrc before_lo, 7
	com before_hi
	rjmp .Lw_escaped
.Lw_twelve:
	rcall .Lw_nibble
	brcs .Lw_cut
	sbrc nibble, 3
	ori nibble, 0xf0
	mov before_hi, nibble
	rcall .Lw_nibble
	brcs .Lw_cut
	swap nibble
	mov before_lo, nibble
	rcall .Lw_nibble
	brcs .Lw_cut
	or before_lo, nibble
.Lw_escaped:
	add diff_lo, before_lo
	adc diff_hi, before_hi
	movw before_lo, node_lo
	add node_lo, diff_lo
	adc node_hi, diff_hi
	cp turn_lo, node_lo
	cpc turn_hi, node_hi
	brcc 1f
	rcall .Lw_wrap
1:
	dec codes
	brne 3f
	rjmp .Lw_done
3:
	brtc 2f
	rjmp .Lw_low
2:
	rjmp .Lw_high

// The next nibble of an escape into r19, carry set at the end of
// the section.
.Lw_nibble:
	brtc 1f
	clt
	mov nibble, byte
	andi nibble, 0x0f
	clc
	ret
1:
	cp z_lo, stop_lo
	cpc z_hi, stop_hi
	breq 2f
	lpm byte, Z+
	set
	mov nibble, byte
	swap nibble
	andi nibble, 0x0f
	clc
	ret
2:
	sec
	ret

// A node beyond the turn (biased) brought round: beyond half back
// by a turn, below -half forward by one.
.Lw_wrap:
	sub node_lo, half_lo
	sbc node_hi, half_hi
	cp half_lo, node_lo
	cpc half_hi, node_hi
	brge 1f
	add node_lo, half_lo
	adc node_hi, half_hi
	sub node_lo, turn_lo
	sbc node_hi, turn_hi
	ret
1:
	add node_lo, half_lo
	adc node_hi, half_hi
	sbrs node_hi, 7
	ret
	add node_lo, turn_lo
	adc node_hi, turn_hi
	ret

    .size decl_difference_walk, .-decl_difference_walk

#endif

// No executable stack: the object, empty off AVR, says so as compiled code
// does, so that the linker does not give a host program one.
#if defined(__ELF__)
    .section .note.GNU-stack,"",%progbits
#endif
