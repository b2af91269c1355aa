// The on-target checks of table designs: fitted quarter-degree tables on
// the 5-degree and the 10-degree grid, each made by make_table in the
// packed and the second-difference form, the latter in sections and in
// whole rows. On this target every form of a design passes decl_check,
// holds the same nodes and answers every check point with the same bits; damaged tables of the
// second-difference form are refused with the codes the host gives them. The fine design with fitted rates on
// a 10-degree grid carries its table to every check point's year as the host does, within the host's
// tolerance, and rates on a step that is not a multiple of the table's are refused. One line per failure and
// a summary; status 0 when all hold.
#include <string.h>

#include "check_support.h"
#include "coarse_differences.h"
#include "coarse_packed.h"
#include "coarse_whole_rows.h"
#include "fine_differences.h"
#include "fine_packed.h"
#include "fine_rates_10.h"
#include "fine_whole_rows.h"

static void check_pair(const char *what, const decl_table *packed, const decl_table *differences) {
    check_table(what, packed, DECL_OK);
    check_table(what, differences, DECL_OK);
    // Rows and columns beyond a coarser grid give 0 in both.
    for (int16_t r = 0; r < DECL_GRID_ROWS; r++)
        for (int16_t c = 0; c < DECL_GRID_COLS; c++)
            if (decl_node(packed, r, c) != decl_node(differences, r, c))
                fail(what, r, c);
    for (int16_t i = 0; i < CHECK_POINTS; i++) {
        float latitude = read_float(&check_points[i][CHECK_LATITUDE]);
        float longitude = read_float(&check_points[i][CHECK_LONGITUDE]);
        float a = decl_lookup(packed, latitude, longitude), b = decl_lookup(differences, latitude, longitude);
        lookups++;
        if (memcmp(&a, &b, sizeof a) != 0)
            fail(what, i, static_cast<int32_t>((a - b) * 1e6f));
    }
}

// The fine table's arrays with one thing changed, and the code decl_check
// gives that on the host (tests/lookup/differences_test.cpp has more).
#define FINE_WITH(form, rows, bytes, count, step, divisions, latitude, longitude)                            \
    {                                                                                                        \
        form, DECL_QUANTITY_DECLINATION, 1.0f, 2026.97f, 0.0f, 0.0f, {},                                     \
            {fine_differences_row_offsets, fine_differences_section_offsets, bytes, rows, count}, {},        \
            {step, divisions, latitude, longitude},                                                          \
            (form) == DECL_FORM_PACKED ? &decl_packed_grid_code : &decl_differences_code                     \
    }
static const decl_table damaged[] DECL_FLASH = {
    FINE_WITH(DECL_FORM_DIFFERENCES, 37, fine_differences_bytes, sizeof fine_differences_bytes - 1, 0, 4, 0,
              0),
    FINE_WITH(DECL_FORM_DIFFERENCES, 36, fine_differences_bytes, sizeof fine_differences_bytes, 0, 4, 0, 0),
    FINE_WITH(DECL_FORM_DIFFERENCES, 37, fine_differences_bytes, sizeof fine_differences_bytes, 0, 2, 0, 0),
    FINE_WITH(DECL_FORM_DIFFERENCES, 37, fine_differences_bytes, sizeof fine_differences_bytes, 0, 8, 0, 0),
    FINE_WITH(DECL_FORM_DIFFERENCES, 37, fine_differences_bytes, sizeof fine_differences_bytes, 6, 4, -90,
              -180),
    FINE_WITH(DECL_FORM_PACKED, 37, fine_differences_bytes, sizeof fine_differences_bytes, 0, 4, 0, 0),
};
static const int16_t damaged_codes[] DECL_FLASH = {
    DECL_ERROR_OFFSETS, DECL_ERROR_SHAPE, DECL_ERROR_DIFFERENCES,
    DECL_ERROR_DESIGN,  DECL_ERROR_SHAPE, DECL_ERROR_LITERAL,
};
static_assert(sizeof damaged / sizeof damaged[0] == sizeof damaged_codes / sizeof damaged_codes[0],
              "a code each");

// The 10-degree rates said to lie on a 6-degree grid: not a multiple of
// the table's 5 degrees.
static const decl_table rates_on_6 DECL_FLASH = {
    DECL_FORM_PACKED,
    DECL_QUANTITY_DECLINATION_RATE,
    1.0f,
    2026.97f,
    2025.0f,
    2030.0f,
    {},
    {fine_rates_10_rates_row_offsets, fine_rates_10_rates_section_offsets, fine_rates_10_rates_bytes, 19,
     sizeof fine_rates_10_rates_bytes},
    {},
    {6, 0, -90, -180},
    &decl_packed_grid_code};

static void check_coarse_rates() {
    if (decl_check_rates(&fine_rates_10, &fine_rates_10_rates) != DECL_OK)
        fail("coarse rates pair", decl_check_rates(&fine_rates_10, &fine_rates_10_rates), 0);
    if (decl_check_rates(&fine_rates_10, &rates_on_6) != DECL_ERROR_RATES)
        fail("rates on another step", decl_check_rates(&fine_rates_10, &rates_on_6), 0);
    for (int16_t i = 0; i < CHECK_POINTS; i++) {
        float latitude = read_float(&check_points[i][CHECK_LATITUDE]);
        float longitude = read_float(&check_points[i][CHECK_LONGITUDE]);
        float year = read_float(&check_points[i][CHECK_YEAR]);
        float expected = read_float(&coarse_at[i]);
        float got = decl_lookup_at(&fine_rates_10, &fine_rates_10_rates, latitude, longitude, year);
        lookups++;
        if (expected != expected) {
            if (got == got)
                fail("coarse rates", i, -1);
            continue;
        }
        float difference = fabsf(got - expected);
        if (!(difference <= tolerance(expected)))
            fail("coarse rates", i, static_cast<int32_t>(difference * 1e6f));
        if (difference > worst_difference)
            worst_difference = difference;
    }
}

int main() {
    check_pair("fine", &fine_packed, &fine_differences);
    check_pair("coarse", &coarse_packed, &coarse_differences);
    check_pair("fine whole rows", &fine_packed, &fine_whole_rows);
    check_pair("coarse whole rows", &coarse_packed, &coarse_whole_rows);
    check_coarse_rates();
    const int16_t count = sizeof damaged / sizeof damaged[0];
    for (int16_t i = 0; i < count; i++) {
        int code = decl_check(&damaged[i]);
        if (code != read_i16(&damaged_codes[i]))
            fail("damaged", i, code);
        // Every node and a lookup in every cell: no read leaves the counts.
        for (int16_t r = 0; r < DECL_GRID_ROWS; r++)
            for (int16_t c = 0; c < DECL_GRID_COLS; c++) {
                decl_node(&damaged[i], r, c);
                decl_lookup(&damaged[i], -87.5f + 5 * r, -177.5f + 5 * c);
            }
    }
    out_text("design checks: two designs in three forms (second differences in sections and in whole rows), "
             "10-degree rates, ");
    out_int(count);
    out_text(" damaged tables");
    finish_checks("");
}
