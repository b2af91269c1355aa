// The status calls beside the float ones: every code decided on the bits
// of the arguments and the table's bytes, then the float call, which can
// no longer refuse. The float calls themselves are left as they are, so
// they cost what they did.
#include <math.h>

#include "rates_pair.h"

// What the point and the form say, for a table whose quantity the call
// answers for; NaN in *out with any code but DECL_OK.
static decl_error refusal(const decl_table *table, float latitude, float longitude, float *out)
{
    decl_error error = point_error(latitude, longitude);
    grid_geometry grid;
    if (error == DECL_OK && !is_read_form(table))
        error = DECL_ERROR_FORM;
    if (error == DECL_OK && !read_grid(table, &grid))
        error = DECL_ERROR_DESIGN;
    if (error != DECL_OK)
        *out = NAN;
    return error;
}

decl_error decl_try_lookup(const decl_table *table, float latitude, float longitude, float *degrees)
{
    if (read_u8(&table->quantity) != DECL_QUANTITY_DECLINATION) {
        *degrees = NAN;
        return DECL_ERROR_QUANTITY;
    }
    decl_error error = refusal(table, latitude, longitude, degrees);
    if (error == DECL_OK)
        *degrees = decl_lookup(table, latitude, longitude);
    return error;
}

decl_error decl_try_value(const decl_table *table, float latitude, float longitude, float *value)
{
    switch (read_u8(&table->quantity)) {
    case DECL_QUANTITY_DECLINATION:
    case DECL_QUANTITY_INCLINATION:
    case DECL_QUANTITY_HORIZONTAL:
    case DECL_QUANTITY_TOTAL:
        break;
    default:
        *value = NAN;
        return DECL_ERROR_QUANTITY;
    }
    decl_error error = refusal(table, latitude, longitude, value);
    if (error == DECL_OK)
        *value = decl_value(table, latitude, longitude);
    return error;
}

decl_error decl_try_node(const decl_table *table, int16_t row, int16_t column, int16_t *node)
{
    *node = 0;
    grid_geometry grid;
    if (!read_grid(table, &grid))
        return DECL_ERROR_DESIGN;
    if (row < 0 || row >= grid.rows || column < 0 || column >= grid.columns)
        return DECL_ERROR_GRID;
    if (!is_read_form(table))
        return DECL_ERROR_FORM;
    *node = decl_node(table, row, column);
    return DECL_OK;
}

// What decl_lookup_at still refuses once every argument has passed (nodes
// moved beyond a float) is a year the rates cannot carry the table to.
decl_error decl_try_lookup_at(const decl_table *table, const decl_table *rates, float latitude,
                              float longitude, float year, float *degrees)
{
    decl_error error = DECL_OK;
    if (read_u8(&table->quantity) != DECL_QUANTITY_DECLINATION)
        error = DECL_ERROR_QUANTITY;
    else if (!pair_matches(table, rates))
        error = DECL_ERROR_RATES;
    else if (!within_years(year, read_float(&rates->valid_from), read_float(&rates->valid_until)))
        error = DECL_ERROR_YEAR;
    else
        error = point_error(latitude, longitude);
    if (error == DECL_OK && !(is_read_form(table) && is_read_form(rates)))
        error = DECL_ERROR_FORM;
    if (error != DECL_OK) {
        *degrees = NAN;
        return error;
    }
    *degrees = decl_lookup_at(table, rates, latitude, longitude, year);
    return is_finite_bits(*degrees) ? DECL_OK : DECL_ERROR_YEAR;
}
