// qemu-arm in user mode with -cpu max: semihosting through "svc 0xab" in
// Thumb code, the start from the stack qemu sets up (it loads .data and
// clears .bss itself, see start_arm.c), and marks as calls the
// instruction log shows.
#include "platform.h"

static int32_t semihost(int32_t operation, const void *argument) {
    register int32_t r0 __asm__("r0") = operation;
    register const void *r1 __asm__("r1") = argument;
    __asm__ volatile("svc 0xab" : "+r"(r0) : "r"(r1) : "memory");
    return r0;
}

static const int32_t SYS_WRITEC = 0x03;
static const int32_t SYS_EXIT_EXTENDED = 0x20;
static const int32_t APPLICATION_EXIT = 0x20026;

void out_char(char c) {
    semihost(SYS_WRITEC, &c);
}

// Kept apart and not inlined: the instruction counter looks for their
// names. Their bodies differ, so that no pass folds one into the other.
static volatile int8_t last_mark;
extern "C" __attribute__((noinline)) void device_mark_begin() {
    last_mark = 1;
}
extern "C" __attribute__((noinline)) void device_mark_end() {
    last_mark = 2;
}
extern "C" __attribute__((noinline)) void device_scan_begin() {
    last_mark = 3;
}
extern "C" __attribute__((noinline)) void device_scan_end() {
    last_mark = 4;
}
void mark_begin() {
    device_mark_begin();
}
void mark_end() {
    device_mark_end();
}
void scan_begin() {
    device_scan_begin();
}
void scan_end() {
    device_scan_end();
}

extern "C" void device_finish(int status) {
    finish(status);
}

void finish(int status) {
    int32_t block[2] = {APPLICATION_EXIT, status};
    semihost(SYS_EXIT_EXTENDED, block);
    for (;;)
        ;
}
