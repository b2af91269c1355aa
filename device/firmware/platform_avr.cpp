// simavr: the harness watches GPIOR0 (marks: 1 and 2, 3 and 4 for the scan), GPIOR1 (characters) and
// GPIOR2 (the status), and stops at a sleep with interrupts off.
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>

#include "platform.h"

void out_char(char c) {
    GPIOR1 = static_cast<uint8_t>(c);
}

void mark_begin() {
    GPIOR0 = 1;
}
void mark_end() {
    GPIOR0 = 2;
}
void scan_begin() {
    GPIOR0 = 3;
}
void scan_end() {
    GPIOR0 = 4;
}

void finish(int status) {
    GPIOR2 = static_cast<uint8_t>(status);
    cli();
    sleep_cpu();
    for (;;)
        ;
}
