/* The table make_table wrote for the example's date. */
#ifndef TODAY_TABLE_H
#define TODAY_TABLE_H

#include "declination.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const struct decl_table today_table DECL_FLASH;

#ifdef __cplusplus
}
#endif

#endif
