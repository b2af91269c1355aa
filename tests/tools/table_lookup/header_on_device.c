/* A generated table header compiled for a device: the table and a call. */
#include "table.h"

float declination_here(float latitude, float longitude)
{
    return decl_lookup(&TABLE_NAME, latitude, longitude);
}
