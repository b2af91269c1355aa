// decl_zone: whether a magnetometer's heading can be trusted at a point.
#include "table_read.h"

enum decl_heading_zone decl_zone(const decl_table *table_of_H, float latitude, float longitude) {
    float h;
    if (read_u8(&table_of_H->quantity) != DECL_QUANTITY_HORIZONTAL ||
        decl_try_value(table_of_H, latitude, longitude, &h) != DECL_OK)
        return DECL_ZONE_UNRELIABLE;
    if (h >= DECL_CAUTION_NT)
        return DECL_ZONE_OK;
    if (h >= DECL_UNRELIABLE_NT)
        return DECL_ZONE_CAUTION;
    return DECL_ZONE_UNRELIABLE;
}
