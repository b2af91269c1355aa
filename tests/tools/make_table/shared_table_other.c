/* The other translation unit of shared_table_main.c, built as C or C++. */
#include "table.h"

#ifdef __cplusplus
extern "C"
#endif
    const struct decl_table *
    table_seen_by_other(void);

const struct decl_table *table_seen_by_other(void) {
    return &TABLE_NAME;
}
