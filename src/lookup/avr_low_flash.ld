/* Linked into every ATmega2560 firmware that uses the core (an implicit
 * linker script: it adds to the default one). DECL_FLASH data lies in
 * .progmem.gcc_declination, which the default script places right after
 * the vectors, before __trampolines_start; the core reads it with LPM,
 * which reaches the first 64 KiB only. */
ASSERT(__trampolines_start <= 0x10000,
       "declination: the tables (DECL_FLASH) end past the first 64 KiB of flash, beyond the core's reach")
