// The filler of the far flash checks (far_flash_checks.cpp), in a file of
// its own that the firmware links first: ahead of the table in its section.
#ifndef DEVICE_FAR_FILLER_H
#define DEVICE_FAR_FILLER_H

#include <avr/pgmspace.h>

#include "declination.h"

#ifndef FILLER_BYTES
#error "FILLER_BYTES must be defined"
#endif

#if defined(FILLER_IN_TABLES)
#define FILLER_FLASH DECL_FLASH
#else
#define FILLER_FLASH PROGMEM
#endif
// Arrays on AVR hold at most 32767 bytes: the filler in four parts.
#define FILLER_PART (FILLER_BYTES / 4)
extern const uint8_t filler_0[FILLER_PART] FILLER_FLASH;
extern const uint8_t filler_1[FILLER_PART] FILLER_FLASH;
extern const uint8_t filler_2[FILLER_PART] FILLER_FLASH;
extern const uint8_t filler_3[FILLER_PART] FILLER_FLASH;

#endif
