/* The smallest caller of the core: the built-in table at one point. */
#include <stdio.h>

#include "declination.h"

int main(void) {
    if (decl_check(&decl_builtin_table) != DECL_OK)
        return 1;
    printf("declination %.2f\n", (double)decl_lookup(&decl_builtin_table, 45.5f, -122.7f));
    return 0;
}
