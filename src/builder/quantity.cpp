/*
 * Maps a quantity's number or name to its row of facts and stamps those facts on a table. The
 * declination rate has a record outside QUANTITIES, so the searches by number test for it first,
 * while a loop over the array does not meet it.
 */
#include "quantity.h"

#include <cstring>

// Every fact of a quantity, in one place. The calculator's output line is
// "... D I H X Y Z F ...": H stands one column after I, F five.
const quantity_info QUANTITIES[QUANTITY_COUNT] = {
    {DECL_QUANTITY_DECLINATION, "declination", "DECL_QUANTITY_DECLINATION", "magnetic declination", "degrees",
     "whole degrees", 1.0f, -DECL_DECLINATION_LIMIT, DECL_DECLINATION_LIMIT, 'D', 0},
    {DECL_QUANTITY_INCLINATION, "inclination", "DECL_QUANTITY_INCLINATION", "magnetic inclination", "degrees",
     "whole degrees", 1.0f, -DECL_INCLINATION_LIMIT, DECL_INCLINATION_LIMIT, 'I', 0},
    {DECL_QUANTITY_HORIZONTAL, "horizontal", "DECL_QUANTITY_HORIZONTAL", "horizontal intensity", "nT",
     "units of 10 nT", DECL_INTENSITY_SCALE, 0, DECL_INTENSITY_LIMIT, 'H', 1},
    {DECL_QUANTITY_TOTAL, "total", "DECL_QUANTITY_TOTAL", "total intensity", "nT", "units of 10 nT",
     DECL_INTENSITY_SCALE, 0, DECL_INTENSITY_LIMIT, 'F', 5},
};

const quantity_info DECLINATION_RATE = {DECL_QUANTITY_DECLINATION_RATE,
                                        "declination rate",
                                        "DECL_QUANTITY_DECLINATION_RATE",
                                        "magnetic declination rate",
                                        "arcminutes a year",
                                        "whole arcminutes a year",
                                        1.0f,
                                        -DECL_RATE_LIMIT,
                                        DECL_RATE_LIMIT,
                                        'D',
                                        0};

const char QUANTITY_NAMES[] = QUANTITY_NAMES_TEXT;

// Matches the whole name, case included; "declination rate" gives null, as its record is not in
// the array.
const quantity_info *quantity_named(const char *name) {
    for (const quantity_info &q : QUANTITIES)
        if (std::strcmp(q.name, name) == 0)
            return &q;
    return nullptr;
}

// The one to ask whether a number is valid: quantity_of answers an unknown number with the
// declination row, which looks like a hit.
const quantity_info *quantity_known(int quantity) {
    if (quantity == DECL_QUANTITY_DECLINATION_RATE)
        return &DECLINATION_RATE;
    for (const quantity_info &q : QUANTITIES)
        if (q.quantity == quantity)
            return &q;
    return nullptr;
}

decl_table table_of(decl_table arrays, int quantity, float date, float valid_from, float valid_until) {
    const quantity_info &q = quantity_of(quantity);
    // Takes the number from the row and not from the argument, so that quantity and scale agree
    // even when an unknown number fell back to declination.
    arrays.quantity = static_cast<uint8_t>(q.quantity);
    arrays.scale = q.scale;
    arrays.date = date;
    arrays.valid_from = valid_from;
    arrays.valid_until = valid_until;
    return arrays;
}

const quantity_info &quantity_of(int quantity) {
    if (quantity == DECL_QUANTITY_DECLINATION_RATE)
        return DECLINATION_RATE;
    for (const quantity_info &q : QUANTITIES)
        if (q.quantity == quantity)
            return q;
    // A reference cannot be null, so an unknown number gets the first row; declination has to stay
    // first for this.
    return QUANTITIES[0];
}
