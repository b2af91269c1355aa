// The on-target checks of a table among other flash data (ATmega2560):
// FILLER_BYTES of the firmware's own PROGMEM data, linked before the
// packed built-in table, take the flash past 0x10000. The table must still
// lie in the low 64 KiB, where the core reads it, and every node, the
// check and every lookup must be the host's. With FILLER_IN_TABLES the
// filler is DECL_FLASH data itself, and the link is refused instead.
#include <avr/pgmspace.h>

#include "check_support.h"

#ifndef FILLER_BYTES
#error "FILLER_BYTES must be defined"
#endif

// Arrays on AVR hold at most 32767 bytes: the filler in four parts.
#if defined(FILLER_IN_TABLES)
#define FILLER_FLASH DECL_FLASH
#else
#define FILLER_FLASH PROGMEM
#endif
#define FILLER_PART (FILLER_BYTES / 4)
extern const uint8_t filler_0[FILLER_PART] FILLER_FLASH = {1};
extern const uint8_t filler_1[FILLER_PART] FILLER_FLASH = {2};
extern const uint8_t filler_2[FILLER_PART] FILLER_FLASH = {3};
extern const uint8_t filler_3[FILLER_PART] FILLER_FLASH = {4};

#include "builtin_packed.h"

// Keeps the filler in the firmware.
static volatile uint8_t sink;

int main() {
    sink = static_cast<uint8_t>(pgm_read_byte(&filler_0[sink]) + pgm_read_byte(&filler_1[sink]) +
                                pgm_read_byte(&filler_2[sink]) + pgm_read_byte(&filler_3[sink]));
    // Where the linker put them: the filler reaches past 0x10000, the table
    // and its arrays end below it.
    uint32_t ends[4] = {pgm_get_far_address(filler_0), pgm_get_far_address(filler_1),
                        pgm_get_far_address(filler_2), pgm_get_far_address(filler_3)};
    uint32_t filler_end = 0;
    for (int16_t i = 0; i < 4; i++)
        if (ends[i] + FILLER_PART > filler_end)
            filler_end = ends[i] + FILLER_PART;
    uint32_t table_end = pgm_get_far_address(builtin_packed_bytes) + sizeof builtin_packed_bytes;
    if (filler_end <= 0x10000ul)
        fail("filler below 64 KiB", static_cast<int32_t>(filler_end), 0);
    if (table_end > 0x10000ul || pgm_get_far_address(builtin_packed) + sizeof builtin_packed > 0x10000ul)
        fail("table past 64 KiB", static_cast<int32_t>(table_end), 0);

    check_table("far packed check", &builtin_packed, DECL_OK);
    check_grid("far packed node", &builtin_packed, builtin_grid);
    check_column("far packed lookup", CALL_LOOKUP, &builtin_packed, CHECK_BUILTIN);

    out_text("far flash checks: ");
    out_int(FILLER_BYTES);
    out_text(" bytes of other flash data up to ");
    out_int(static_cast<int32_t>(filler_end));
    out_text(", the table below ");
    out_int(static_cast<int32_t>(table_end));
    finish_checks("");
}
