/* simavr_harness [-m MCU] FIRMWARE.elf: runs an AVR firmware (by default
 * an ATmega2560 one; -m atmega328p for an Uno's) in simavr at 16 MHz and
 * passes on what it writes: characters written to GPIOR1, and the bytes
 * UART0 sends, go to standard output, and the cycles between each write of 1 and of 2 to GPIOR0 are
 * counted, and apart from them the slowest span between a 3 and a 4 (the
 * every-cell scan). At the end it prints "cycles MIN MEDIAN MAX COUNT" when
 * there were marks, "worst MAX COUNT" when there was a scan, and exits
 * with the status the firmware wrote to GPIOR2 (1 when it wrote none, or
 * crashed). */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <simavr/avr_uart.h>
#include <simavr/sim_avr.h>
#include <simavr/sim_elf.h>
#include <simavr/sim_io.h>

/* Data-space addresses of GPIOR0, GPIOR1 and GPIOR2 on the ATmega2560
 * and the ATmega328P alike. */
enum { GPIOR0_ADDR = 0x3e, GPIOR1_ADDR = 0x4a, GPIOR2_ADDR = 0x4b };
enum { MAX_MARKS = 4096 };

static avr_cycle_count_t begun;
static int begun_set;
static uint64_t spans[MAX_MARKS];
static int span_count;
static avr_cycle_count_t scan_begun;
static int scan_begun_set;
static uint64_t scan_worst;
static long scan_count;
static int status = -1;

static void on_mark(avr_t *avr, avr_io_addr_t addr, uint8_t v, void *param) {
    (void)addr, (void)param;
    if (v == 1) {
        begun = avr->cycle;
        begun_set = 1;
    } else if (v == 2 && begun_set && span_count < MAX_MARKS) {
        spans[span_count++] = avr->cycle - begun;
        begun_set = 0;
    } else if (v == 3) {
        scan_begun = avr->cycle;
        scan_begun_set = 1;
    } else if (v == 4 && scan_begun_set) {
        uint64_t span = avr->cycle - scan_begun;
        if (span > scan_worst)
            scan_worst = span;
        scan_count++;
        scan_begun_set = 0;
    }
}

static void on_char(avr_t *avr, avr_io_addr_t addr, uint8_t v, void *param) {
    (void)avr, (void)addr, (void)param;
    putchar(v);
}

static void on_status(avr_t *avr, avr_io_addr_t addr, uint8_t v, void *param) {
    (void)avr, (void)addr, (void)param;
    status = v;
}

static void on_uart_byte(struct avr_irq_t *irq, uint32_t value, void *param) {
    (void)irq, (void)param;
    putchar((int)(value & 0xff));
}

/* UART0's bytes, as they are sent, to standard output; simavr's own
 * echo of them to its console is turned off. */
static void capture_uart(avr_t *avr) {
    uint32_t flags = 0;
    avr_irq_t *output = avr_io_getirq(avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUTPUT);
    avr_ioctl(avr, AVR_IOCTL_UART_GET_FLAGS('0'), &flags);
    flags &= ~(uint32_t)AVR_UART_FLAG_STDIO;
    avr_ioctl(avr, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
    if (output != NULL)
        avr_irq_register_notify(output, on_uart_byte, NULL);
}

static int by_value(const void *a, const void *b) {
    uint64_t x = *(const uint64_t *)a, y = *(const uint64_t *)b;
    return x < y ? -1 : x > y;
}

int main(int argc, char **argv) {
    elf_firmware_t firmware;
    avr_t *avr;
    int state;
    const char *mcu = "atmega2560";
    const char *elf;
    if (argc == 4 && strcmp(argv[1], "-m") == 0) {
        mcu = argv[2];
        elf = argv[3];
    } else if (argc == 2) {
        elf = argv[1];
    } else {
        fputs("usage: simavr_harness [-m MCU] FIRMWARE.elf\n", stderr);
        return 2;
    }
    memset(&firmware, 0, sizeof firmware);
    if (elf_read_firmware(elf, &firmware) != 0) {
        fprintf(stderr, "simavr_harness: %s: cannot read\n", elf);
        return 1;
    }
    avr = avr_make_mcu_by_name(mcu);
    if (avr == NULL) {
        fprintf(stderr, "simavr_harness: no %s in this simavr\n", mcu);
        return 1;
    }
    avr_init(avr);
    avr->log = LOG_ERROR;
    firmware.frequency = 16000000;
    avr_load_firmware(avr, &firmware);
    avr_register_io_write(avr, GPIOR0_ADDR, on_mark, NULL);
    avr_register_io_write(avr, GPIOR1_ADDR, on_char, NULL);
    avr_register_io_write(avr, GPIOR2_ADDR, on_status, NULL);
    capture_uart(avr);
    do
        state = avr_run(avr);
    while (state != cpu_Done && state != cpu_Crashed);
    fflush(stdout);
    if (span_count > 0) {
        qsort(spans, span_count, sizeof spans[0], by_value);
        printf("cycles %llu %llu %llu %d\n", (unsigned long long)spans[0],
               (unsigned long long)spans[span_count / 2], (unsigned long long)spans[span_count - 1],
               span_count);
    }
    if (scan_count > 0)
        printf("worst %llu %ld\n", (unsigned long long)scan_worst, scan_count);
    if (state == cpu_Crashed) {
        fputs("simavr_harness: the firmware crashed\n", stderr);
        return 1;
    }
    return status < 0 ? 1 : status;
}
