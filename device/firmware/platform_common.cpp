/*
 * Prints text, whole numbers and floats one character at a time through the target's out_char, and
 * measures stack depth by painting. The two stack functions share painted_top, so paint_stack has
 * to run before stack_used.
 */
#include "platform.h"

void out_text(const char *text) {
    while (*text)
        out_char(*text++);
}

void out_int(int32_t value) {
    char digits[12];
    int n = 0;
    // Negated as unsigned, because the lowest int32_t has no positive counterpart: -2147483648
    // gives 2147483648.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        out_char('-');
    while (n > 0)
        out_char(digits[--n]);
}

void out_float(float value) {
    // Only a NaN differs from itself.
    if (value != value) {
        out_text("nan");
        return;
    }
    if (value < 0) {
        out_char('-');
        value = -value;
    }
    int32_t whole = static_cast<int32_t>(value);
    out_int(whole);
    out_char('.');
    int32_t fraction = static_cast<int32_t>((value - static_cast<float>(whole)) * 1000000.0f + 0.5f);
    // Goes down from the first decimal so that leading zeros are printed: 1234 comes out as
    // 001234.
    for (int32_t scale = 100000; scale > 0; scale /= 10) {
        out_char(static_cast<char>('0' + (fraction / scale) % 10));
    }
}

// The window painted below the caller's frame, and the gap left above it
// for paint_stack's own frame.
static const int16_t STACK_WINDOW = 1536;
static const int16_t STACK_GAP = 48;
static const uint8_t PAINT = 0xa5;
static uint8_t *painted_top;

__attribute__((noinline)) void paint_stack() {
    uint8_t *top = static_cast<uint8_t *>(__builtin_frame_address(0)) - STACK_GAP;
    painted_top = top;
    for (int16_t i = 1; i <= STACK_WINDOW; i++)
        top[-i] = PAINT;
}

__attribute__((noinline)) int16_t stack_used() {
    uint8_t *bottom = painted_top - STACK_WINDOW;
    int16_t untouched = 0;
    // Counts from the deepest painted byte upwards; the first changed one marks the deepest reach.
    // With 1436 untouched, the result is 1536 - 1436 + 48 = 148.
    while (untouched < STACK_WINDOW && bottom[untouched] == PAINT)
        untouched++;
    return static_cast<int16_t>(STACK_WINDOW - untouched + STACK_GAP);
}
