// Checks the library on the board: decl_check of its tables and of a
// foreign one, then at each check point decl_lookup, decl_lookup_at at the
// point's year and decl_zone, and at each scan point decl_lookup,
// decl_lookup_at and decl_value of the horizontal intensity, one line
// each, floats as their bits in hex so that nothing is lost on the way.
// The host compares every line with its own answers for the same headers.
// Begins with "begin", ends with "end", and stops.
//
// Built with CHECK_FILLER_BYTES, the sketch holds that much flash data of
// its own besides, as PROGMEM or with CHECK_FILLER_IN_TABLES in the
// tables' own section (DECL_FLASH): on a Mega 2560 past 64 KiB either way.
#include <avr/interrupt.h>
#include <avr/sleep.h>
#include <string.h>

#include <declination.h>
#include <declination_table.h>
#include <declination_horizontal.h>

#include "check_points.h"

// A table of no form: what a damaged or foreign table is refused as.
static const struct decl_table foreign_table DECL_FLASH = {};

#if defined(CHECK_FILLER_BYTES)
#if defined(CHECK_FILLER_IN_TABLES)
#define CHECK_FILLER_FLASH DECL_FLASH
#else
#define CHECK_FILLER_FLASH PROGMEM
#endif
// Arrays on AVR hold at most 32767 bytes: the filler in four parts.
static const uint8_t filler_0[CHECK_FILLER_BYTES / 4] CHECK_FILLER_FLASH = {1};
static const uint8_t filler_1[CHECK_FILLER_BYTES / 4] CHECK_FILLER_FLASH = {2};
static const uint8_t filler_2[CHECK_FILLER_BYTES / 4] CHECK_FILLER_FLASH = {3};
static const uint8_t filler_3[CHECK_FILLER_BYTES / 4] CHECK_FILLER_FLASH = {4};
// Keeps the filler in the sketch.
static volatile uint8_t sink;
#endif

static void print_bits(char kind, int i, float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    Serial.print(kind);
    Serial.print(' ');
    Serial.print(i);
    Serial.print(' ');
    Serial.println(bits, HEX);
}

static void print_code(char kind, int i, int code)
{
    Serial.print(kind);
    Serial.print(' ');
    Serial.print(i);
    Serial.print(' ');
    Serial.println(code);
}

void setup()
{
    Serial.begin(115200);
#if defined(CHECK_FILLER_BYTES)
    sink = pgm_read_byte(&filler_0[sink]) + pgm_read_byte(&filler_1[sink]) + pgm_read_byte(&filler_2[sink]) +
           pgm_read_byte(&filler_3[sink]);
#endif
    // From RAM: with the tables' section past 64 KiB, so is every F() string.
    Serial.println("begin");
    print_code('C', 0, decl_check(&decl_table_world));
    print_code('C', 1, decl_check_rates(&decl_table_world, &decl_table_world_rates));
    print_code('C', 2, decl_check(&decl_table_horizontal));
    print_code('C', 3, decl_check(&foreign_table));
    print_bits('F', 0, decl_lookup(&foreign_table, 45.0f, 10.0f));
    for (int i = 0; i < CHECK_POINT_COUNT; i++) {
        float latitude = pgm_read_float(&check_points[i][0]);
        float longitude = pgm_read_float(&check_points[i][1]);
        float year = pgm_read_float(&check_points[i][2]);
        print_bits('L', i, decl_lookup(&decl_table_world, latitude, longitude));
        print_bits('A', i, decl_lookup_at(&decl_table_world, &decl_table_world_rates, latitude, longitude, year));
        print_code('Z', i, decl_zone(&decl_table_horizontal, latitude, longitude));
    }
    for (int k = 0; k < SCAN_POINT_COUNT; k++) {
        float latitude, longitude, year;
        scan_point(k, &latitude, &longitude, &year);
        print_bits('L', k, decl_lookup(&decl_table_world, latitude, longitude));
        print_bits('A', k, decl_lookup_at(&decl_table_world, &decl_table_world_rates, latitude, longitude, year));
        print_bits('V', k, decl_value(&decl_table_horizontal, latitude, longitude));
    }
    Serial.println("end");
    Serial.flush();
    // The simulator stops at a sleep with interrupts off.
    GPIOR2 = 0;
    cli();
    sleep_cpu();
}

void loop()
{
}
