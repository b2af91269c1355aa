/* A generated table header compiled for a device: the table and a call
 * (ANSWER, when table.h defines it). */
#include "table.h"

#ifndef ANSWER
#define ANSWER(latitude, longitude) decl_lookup(&TABLE_NAME, latitude, longitude)
#endif

float declination_here(float latitude, float longitude) {
    return ANSWER(latitude, longitude);
}
