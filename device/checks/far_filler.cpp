// The far flash checks' filler (far_filler.h).
#include "far_filler.h"

const uint8_t filler_0[FILLER_PART] FILLER_FLASH = {1};
const uint8_t filler_1[FILLER_PART] FILLER_FLASH = {2};
const uint8_t filler_2[FILLER_PART] FILLER_FLASH = {3};
const uint8_t filler_3[FILLER_PART] FILLER_FLASH = {4};
