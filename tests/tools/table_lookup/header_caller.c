/* A firmware-like caller of a generated table header: reads "LAT LON"
 * lines and writes "LAT LON DECLINATION", as table_lookup does. Compiled by
 * the tests against a header make_table has just written, as C99 and as
 * C++, with TABLE_NAME the header's table; table.h may define ANSWER for
 * another call (decl_value, decl_lookup_at). */
#include <stdio.h>
#include <stdlib.h>

#include "table.h"

#ifndef ANSWER
#define ANSWER(latitude, longitude) decl_lookup(&TABLE_NAME, latitude, longitude)
#endif

int main(void) {
    char lat[64], lon[64];
    if (decl_check(&TABLE_NAME) != DECL_OK)
        return 3;
    while (scanf("%63s %63s", lat, lon) == 2) {
        float d = ANSWER((float)strtod(lat, NULL), (float)strtod(lon, NULL));
        printf("%s %s %.6f\n", lat, lon, d);
    }
    return 0;
}
