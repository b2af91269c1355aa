/* A firmware-style caller in C: one table of its own, checked once, then
 * looked up with a status. What a firmware project needs is what this example builds
 * from: the header make_table writes (here today_table.h, from
 * "make_table --model data/WMM2025.COF --date 2026.97 --c-header
 * today_table.h --name today_table --packed"), include/declination.h and
 * the core library (libdeclination_core.a); nothing is allocated. The
 * header defines its table, so one source file includes it. */
#include <stdio.h>
#include <stdlib.h>

#include "declination.h"
#include "today_table.h"

int main(int argc, char **argv) {
    float latitude = argc > 2 ? strtof(argv[1], NULL) : 45.5f;
    float longitude = argc > 2 ? strtof(argv[2], NULL) : -122.7f;
    float declination;
    if (decl_check(&today_table) != DECL_OK) {
        fputs("embedded_table: the table is damaged\n", stderr);
        return 1;
    }
    /* The status, not a NaN test: under -ffast-math d != d is folded away. */
    switch (decl_try_lookup(&today_table, latitude, longitude, &declination)) {
    case DECL_OK: break;
    case DECL_ERROR_LATITUDE: fputs("embedded_table: latitude -90..90 expected\n", stderr); return 2;
    case DECL_ERROR_LONGITUDE: fputs("embedded_table: a finite longitude expected\n", stderr); return 2;
    default: fputs("embedded_table: the table cannot answer\n", stderr); return 1;
    }
    printf("declination at %.2f, %.2f (%s): %f\n", (double)latitude, (double)longitude, TABLE_LABEL,
           (double)declination);
    return 0;
}
