/* One of two translation units that include the header make_table
 * --c-source declares its table in: the table the other one sees must be
 * this one's, at the same address, and it answers a lookup. */
#include <stdio.h>

#include "table.h"

const struct decl_table *table_seen_by_other(void);

int main(void) {
    float d;
    if (table_seen_by_other() != &TABLE_NAME)
        return 3;
    if (decl_check(&TABLE_NAME) != DECL_OK)
        return 1;
    if (decl_try_lookup(&TABLE_NAME, 45.5f, -122.7f, &d) != DECL_OK)
        return 2;
    printf("%.1f\n", (double)d);
    return 0;
}
