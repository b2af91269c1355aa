/* Both libraries pkg-config names: the core with a table of its own, and
   the built-in table. */
#include <stdio.h>

#include "declination.h"
#include "today_table.h"

int main(void)
{
    float today, builtin;
    if (decl_check(&today_table) != DECL_OK || decl_check(&decl_builtin_table) != DECL_OK)
        return 1;
    if (decl_try_lookup(&today_table, 45.5f, -122.7f, &today) != DECL_OK ||
        decl_try_lookup(&decl_builtin_table, 45.5f, -122.7f, &builtin) != DECL_OK)
        return 2;
    printf("%.1f %.2f\n", (double)today, (double)builtin);
    return 0;
}
