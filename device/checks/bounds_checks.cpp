// The on-target checks of the error bounds: make_table's headers of
// today's tables with their bounds pass decl_check (and damaged bounds
// fail it), decl_try_uncertainty
// answers as the host does with the bound alone and with the table of H,
// and decl_field_check judges the model's own field, F 15 % low and I 5
// degrees high as the host does. One line per failure and a summary;
// status 0 when all hold.
#include "bounds_data.h"
#include "check_support.h"

#include "bounds_declination.h"
#include "bounds_horizontal.h"
#include "bounds_inclination.h"
#include "bounds_total.h"

// Bounds that break one rule each: no codes, no rows, a unit of 0, a
// model error below 0. decl_check names each DECL_ERROR_BOUNDS.
#define DAMAGED_BOUNDS(codes, unit, rows, model_error)                                                       \
    {                                                                                                        \
        DECL_FORM_BOUNDS, DECL_QUANTITY_DECLINATION, 1.0f, 2026.97f, 0.0f, 0.0f, {}, {},                     \
            {codes, unit, rows, 24, model_error, 0.0f}, {}, 0                                                \
    }
static const decl_table damaged_bounds[] DECL_FLASH = {
    DAMAGED_BOUNDS(0, 0.25f, 18, 0.26f),
    DAMAGED_BOUNDS(bounds_declination_error_codes, 0.25f, 0, 0.26f),
    DAMAGED_BOUNDS(bounds_declination_error_codes, 0.0f, 18, 0.26f),
    DAMAGED_BOUNDS(bounds_declination_error_codes, 0.25f, 18, -0.26f),
};

static float column(int16_t i, int16_t k) {
    return read_float(&bounds_points[i][k]);
}

// The status as the host's, and the answer within the tolerance (NaN where refused).
static void check_uncertainty(const char *what, int16_t i, const decl_table *table_of_H,
                              int16_t status_column) {
    float u;
    int status = decl_try_uncertainty(&bounds_declination, &bounds_declination_error, table_of_H,
                                      column(i, BOUNDS_LATITUDE), column(i, BOUNDS_LONGITUDE), &u);
    lookups++;
    if (status != static_cast<int>(column(i, status_column))) {
        fail(what, i, status);
        return;
    }
    float expected = column(i, status_column + 1);
    if (status != DECL_OK) {
        if (u == u)
            fail(what, i, -1);
        return;
    }
    // The host's H is interpolated in double, the target's in float.
    float difference = fabsf(u - expected);
    if (!(difference <= fabsf(expected) * 1e-5f + tolerance(expected)))
        fail(what, i, static_cast<int32_t>(difference * 1e6f));
    if (difference > worst_difference)
        worst_difference = difference;
}

static void check_field(const char *what, int16_t i, float f, float inclination, int16_t code_column) {
    int code = decl_field_check(&bounds_total, &bounds_inclination, column(i, BOUNDS_LATITUDE),
                                column(i, BOUNDS_LONGITUDE), f, inclination);
    lookups++;
    if (code != static_cast<int>(column(i, code_column)))
        fail(what, i, code);
}

int main() {
    const decl_table *const tables[] = {
        &bounds_declination, &bounds_declination_error, &bounds_inclination, &bounds_inclination_error,
        &bounds_horizontal,  &bounds_horizontal_error,  &bounds_total,       &bounds_total_error};
    for (int16_t t = 0; t < 8; t++)
        check_table("bounds check", tables[t], DECL_OK);
    for (int16_t t = 0; t < static_cast<int16_t>(sizeof damaged_bounds / sizeof damaged_bounds[0]); t++)
        check_table("damaged bounds", &damaged_bounds[t], DECL_ERROR_BOUNDS);
    // Bounds of another table, and a table of H that is not one.
    float u;
    if (decl_try_uncertainty(&bounds_declination, &bounds_total_error, 0, 0, 0, &u) != DECL_ERROR_BOUNDS)
        fail("bounds of another quantity", 0, 0);
    if (decl_try_uncertainty(&bounds_declination, &bounds_declination, &bounds_total, 0, 0, &u) !=
        DECL_ERROR_QUANTITY)
        fail("a table of H of another quantity", 0, 0);

    for (int16_t i = 0; i < BOUNDS_POINTS; i++) {
        check_uncertainty("bound alone", i, 0, BOUNDS_ALONE_STATUS);
        check_uncertainty("with H", i, &bounds_horizontal, BOUNDS_WITH_H_STATUS);
        float f = column(i, BOUNDS_MODEL_F), inclination = column(i, BOUNDS_MODEL_I);
        check_field("field", i, f, inclination, BOUNDS_FIELD);
        check_field("field F low", i, f * 0.85f, inclination, BOUNDS_FIELD_F_LOW);
        check_field("field I high", i, f, inclination + 5.0f, BOUNDS_FIELD_I_HIGH);
    }
    out_text("bounds checks: ");
    out_int(BOUNDS_POINTS);
    out_text(" points");
    finish_checks("");
}
