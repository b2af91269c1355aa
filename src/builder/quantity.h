// The quantities a table can hold, as the programs name them, with their
// units and ranges.
#ifndef DECLINATION_QUANTITY_H
#define DECLINATION_QUANTITY_H

#include "table_format.h"

struct quantity_info {
    int quantity;            // enum decl_quantity
    const char *name;        // as --quantity takes it: "declination"
    const char *enumerator;  // as a header writes it: "DECL_QUANTITY_DECLINATION"
    const char *title;       // what a table of it is: "magnetic declination"
    const char *unit;        // of decl_value: "degrees" or "nT"
    const char *stored;      // what a node holds, for texts that describe a table: "units of 10 nT"
    float scale;             // the unit per stored unit
    int least, most;         // a node's range in stored units
    char column;             // the field calculator's output column, the model's element: 'D', 'I', 'H', 'F'
    int column_after_i;      // how many columns after I it stands (H 1, F 5); 0 for D and I
};

constexpr int QUANTITY_COUNT = 4;
extern const quantity_info QUANTITIES[QUANTITY_COUNT];

// The rate table's quantity, which --quantity does not name: make_table
// --rates writes it beside a declination table.
extern const quantity_info DECLINATION_RATE;

// The quantity of that name, or nullptr.
const quantity_info *quantity_named(const char *name);

// The quantity's description (the rate table's too), or nullptr for a
// quantity not known.
const quantity_info *quantity_known(int quantity);

// The quantity's description; declination's for a quantity not known.
const quantity_info &quantity_of(int quantity);

// The one constructor of a table description: the arrays of a form (the
// view_of a table's text or of a packed table) as a table of quantity, its
// scale the quantity's, of date, valid over [valid_from, valid_until) (0
// and 0 for a table that says no validity).
decl_table table_of(decl_table arrays, int quantity, float date, float valid_from, float valid_until);

// "declination|inclination|horizontal|total", for usage lines; the macro
// for texts put together at compile time.
#define QUANTITY_NAMES_TEXT "declination|inclination|horizontal|total"
extern const char QUANTITY_NAMES[];

#endif
