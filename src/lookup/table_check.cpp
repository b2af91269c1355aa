// decl_check: what the table builder guarantees of every table it writes.
#include "bounds_read.h"
#include "form_link.h"
#include "model_read.h"
#include "quantity_range.h"

bool range_of(uint8_t quantity, quantity_range *range) {
    switch (quantity) {
    case DECL_QUANTITY_DECLINATION:
        *range = quantity_range{-DECL_DECLINATION_LIMIT, DECL_DECLINATION_LIMIT, 1.0f};
        return true;
    case DECL_QUANTITY_INCLINATION:
        *range = quantity_range{-DECL_INCLINATION_LIMIT, DECL_INCLINATION_LIMIT, 1.0f};
        return true;
    case DECL_QUANTITY_HORIZONTAL:
    case DECL_QUANTITY_TOTAL:
        *range = quantity_range{0, DECL_INTENSITY_LIMIT, DECL_INTENSITY_SCALE};
        return true;
    case DECL_QUANTITY_DECLINATION_RATE:
        *range = quantity_range{-DECL_RATE_LIMIT, DECL_RATE_LIMIT, 1.0f};
        return true;
    default: return false;
    }
}

// The grid's members as read_grid takes them, and those it does not read
// when the step is 0 held to 0.
static bool read_checked_grid(const decl_table *table, grid_geometry *grid) {
    if (!read_grid(table, grid))
        return false;
    return read_u8(&table->grid.step) != 0 ||
           (read_i16(&table->grid.first_latitude) == 0 && read_i16(&table->grid.first_longitude) == 0);
}

// The nodes as their form holds them, by the form's own check. On a device
// the table must name its form's code, and the check is reached by a weak
// reference: it is there where a table brought the form in (form_code.h).
#if DECL_FORMS_AT_LINK
decl_error check_compressed_table(const decl_table *table, const grid_geometry &grid) __attribute__((weak));
decl_error check_packed_table(const decl_table *table, const grid_geometry &grid) __attribute__((weak));
decl_error check_difference_table(const decl_table *table, const grid_geometry &grid) __attribute__((weak));
#define LINKED(function) (&(function) != nullptr)
#else
#define LINKED(function) true
#endif

static decl_error check_nodes(const decl_table *table) {
    uint8_t form = read_u8(&table->form);
    grid_geometry grid;
    if (form != DECL_FORM_PACKED && form != DECL_FORM_COMPRESSED && form != DECL_FORM_DIFFERENCES)
        return DECL_ERROR_FORM;
#if DECL_FORMS_AT_LINK
    if (code_of_form(table) == nullptr)
        return DECL_ERROR_FORM;
#endif
    if (!read_checked_grid(table, &grid))
        return DECL_ERROR_DESIGN;
    if (form == DECL_FORM_PACKED)
        return LINKED(check_packed_table) ? check_packed_table(table, grid) : DECL_ERROR_FORM;
    if (form == DECL_FORM_DIFFERENCES)
        return LINKED(check_difference_table) ? check_difference_table(table, grid) : DECL_ERROR_FORM;
    return LINKED(check_compressed_table) ? check_compressed_table(table, grid) : DECL_ERROR_FORM;
}

// A model-form table, by the model's check, there on a device where a
// table named the form's code and decl_check is called (model_code.cpp).
static decl_error check_model(const decl_table *table) {
#if DECL_FORMS_AT_LINK
    if (code_of_form(table) == nullptr || &check_model_table == nullptr)
        return DECL_ERROR_FORM;
#endif
    return check_model_table(table);
}

decl_error decl_check(const decl_table *table) {
    if (!flash_in_reach())
        return DECL_ERROR_PLACEMENT;
    if (read_u8(&table->form) == DECL_FORM_BOUNDS)
        return check_bounds(table);
    if (is_model_form(table)) {
        decl_error error = check_model(table);
        return error != DECL_OK ? error : check_bounds(table);
    }
    decl_error error = check_nodes(table);
    return error != DECL_OK ? error : check_bounds(table);
}
