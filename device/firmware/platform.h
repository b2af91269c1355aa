// What a firmware of the device checks and benchmark needs of its target:
// a character out, a mark around a measured call, the end with a status.
// On AVR (simavr) they are writes to general-purpose I/O registers that the
// harness watches; on ARM (qemu-arm) semihosting calls, and a mark is a
// call of a function whose instructions the log shows.
#ifndef DEVICE_PLATFORM_H
#define DEVICE_PLATFORM_H

#include <stdint.h>

void out_char(char c);
void out_text(const char *text);
void out_int(int32_t value);
// A float with six decimals, enough to read a difference of 1e-6.
void out_float(float value);

// Around each measured call: the harness counts cycles or instructions
// from begin to end.
void mark_begin();
void mark_end();
// The same around each call of the every-cell scan, counted apart: the
// harness reports the slowest.
void scan_begin();
void scan_end();

// Ends the firmware; status 0 is success.
[[noreturn]] void finish(int status);

// Stack use: paint_stack fills the stack below the caller's frame with a
// pattern, stack_used tells how deep calls made since then have reached.
void paint_stack();
int16_t stack_used();

#endif
