#include "quantity.h"

#include <cstring>

const quantity_info QUANTITIES[QUANTITY_COUNT] = {
    {DECL_QUANTITY_DECLINATION, "declination", "degrees", "whole degrees", 1.0f,
     -DECL_DECLINATION_LIMIT, DECL_DECLINATION_LIMIT},
    {DECL_QUANTITY_INCLINATION, "inclination", "degrees", "whole degrees", 1.0f,
     -DECL_INCLINATION_LIMIT, DECL_INCLINATION_LIMIT},
    {DECL_QUANTITY_HORIZONTAL, "horizontal", "nT", "units of 10 nT", DECL_INTENSITY_SCALE, 0,
     DECL_INTENSITY_LIMIT},
    {DECL_QUANTITY_TOTAL, "total", "nT", "units of 10 nT", DECL_INTENSITY_SCALE, 0,
     DECL_INTENSITY_LIMIT},
};

const quantity_info DECLINATION_RATE = {DECL_QUANTITY_DECLINATION_RATE, "declination rate",
                                        "arcminutes a year", "whole arcminutes a year", 1.0f,
                                        -DECL_RATE_LIMIT, DECL_RATE_LIMIT};

const char QUANTITY_NAMES[] = QUANTITY_NAMES_TEXT;

const quantity_info *quantity_named(const char *name) {
    for (const quantity_info &q : QUANTITIES)
        if (std::strcmp(q.name, name) == 0)
            return &q;
    return nullptr;
}

const quantity_info &quantity_of(int quantity) {
    if (quantity == DECL_QUANTITY_DECLINATION_RATE)
        return DECLINATION_RATE;
    for (const quantity_info &q : QUANTITIES)
        if (q.quantity == quantity)
            return q;
    return QUANTITIES[0];
}
