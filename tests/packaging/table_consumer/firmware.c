/* Two tables its build made: one of a fixed date from the project's own
   model file, defined in its header; one for today from the package's
   newest model, with rates, declared in its header and defined in its
   source. */
#include <stdio.h>

#include "declination.h"
#include "fixed_table.h"
#include "now_table.h"

int main(void)
{
    float fixed, now;
    if (decl_check(&fixed_table) != DECL_OK || decl_check(&now_table) != DECL_OK ||
        decl_check_rates(&now_table, &now_table_rates) != DECL_OK)
        return 1;
    if (decl_try_lookup(&fixed_table, 45.5f, -122.7f, &fixed) != DECL_OK ||
        decl_try_lookup(&now_table, 45.5f, -122.7f, &now) != DECL_OK)
        return 2;
    printf("%.1f %.1f\n", (double)fixed, (double)now);
    return 0;
}
