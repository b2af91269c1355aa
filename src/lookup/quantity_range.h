// The range of a quantity's nodes in stored units, and its one scale
// (declination.h), as decl_check holds both forms to them.
#ifndef DECLINATION_QUANTITY_RANGE_H
#define DECLINATION_QUANTITY_RANGE_H

#include "declination.h"

struct quantity_range {
    int16_t least, most;
    float scale;
};

// False for a quantity this core does not know.
bool range_of(uint8_t quantity, quantity_range *range);

static inline bool in_range(int32_t value, const quantity_range &range) {
    return value >= range.least && value <= range.most;
}

#endif
