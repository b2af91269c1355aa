// The generated header compiles as C++ as well as C: a firmware written
// in C++ includes it the same way.
#include "declination.h"
#include "today_table.h"

float embedded_table_from_cxx(float latitude, float longitude);

float embedded_table_from_cxx(float latitude, float longitude) {
    return decl_lookup(&today_table, latitude, longitude);
}
