/*
 * Tries table designs, each a grid step, a node step and a stored form, and measures how far the
 * table's values lie from the model's. choose_design and every_design fit the nodes once for a
 * pair of steps, pack them in both forms and hand the table to measure_design. choose_design keeps
 * the best design under one limit, while every_design lists the figures of those it could pack.
 */
#include "design_choice.h"

#include "design_grid.h"
#include "error_figures.h"
#include "lookup_error.h"
#include "quantity.h"
#include "sphere_points.h"
#include "table_packer.h"

#include <cmath>
#include <cstdio>
#include <vector>

void measure_design(const table_view &table, const field_at_date &field, long points,
                    design_figures *figures) {
    std::vector<double> bands[LATITUDE_BANDS], compass;
    // Starting from the same seed gives every design the same points, so their figures differ by
    // design and not by sample.
    uint64_t state = SPHERE_POINTS_SEED;
    for (long i = 0; i < points; ++i) {
        double lat, lon;
        next_sphere_point(&state, &lat, &lon);
        // The model is evaluated at the same rounded position as the table, so rounding to float
        // does not count as table error.
        float la = static_cast<float>(lat), lo = static_cast<float>(lon);
        field_elements e = evaluate_geodetic(field, la, lo, ACCURACY_HEIGHT_KM);
        double error = decl_value(&table, la, lo) - model_value(e, table.quantity);
        // Declinations of 179 and -179 degrees are 2 apart, not 358, so the difference is wrapped
        // before its absolute value is taken.
        if (table.quantity == DECL_QUANTITY_DECLINATION)
            error = wrap_degrees(error);
        bands[latitude_band(lat)].push_back(std::fabs(error));
        // A second tally over all latitudes, limited to points whose horizontal intensity reaches
        // DECL_UNRELIABLE_NT.
        if (e.h >= DECL_UNRELIABLE_NT)
            compass.push_back(std::fabs(error));
    }
    error_figures f[LATITUDE_BANDS];
    for (int b = 0; b < LATITUDE_BANDS; ++b)
        f[b] = figures_of(&bands[b]);
    error_figures c = figures_of(&compass);
    *figures = design_figures{f[0].median, f[0].p95, f[0].p99, f[0].max, f[1].p95, f[2].p95, c.p95};
}

// The grid steps and node steps a choice looks at.
static const int STEPS[] = {5, 6, 9, 10, 15, 18, 30};
static const int DIVISIONS[] = {1, 2, 4};

// Better by accuracy: p95 for |latitude| <= 60, then 60..80, then fewer bytes.
static bool more_accurate(const design_choice &a, const design_choice &b) {
    if (a.figures.p95 != b.figures.p95)
        return a.figures.p95 < b.figures.p95;
    if (a.figures.p95_high != b.figures.p95_high)
        return a.figures.p95_high < b.figures.p95_high;
    return a.bytes < b.bytes;
}

// With budget set, limit is a size in bytes and the most accurate table within it wins. Otherwise
// limit is the largest accepted p95 for |latitude| <= 60, and the smallest table that meets it
// wins. When none does, the result is false and choice receives the nearest miss.
bool choose_design(const field_at_date &field, int quantity, bool budget, double limit, long points,
                   design_choice *choice) {
    static node_grid grid;
    static packed_table packed;
    bool found = false, any = false;
    design_choice nearest = {};
    for (int step : STEPS)
        for (int divisions : DIVISIONS) {
            table_design design{step, divisions};
            const quantity_info &q = quantity_of(quantity);
            // The values to store grow with the divisions: a range of -180 to 180 at 4 divisions
            // needs -720 to 720.
            if (!packed_holds(q.least * divisions, q.most * divisions))
                continue;
            fit_design(field, quantity, design, &grid);
            for (int form : {DECL_FORM_PACKED, DECL_FORM_DIFFERENCES}) {
                table_view view;
                bool made = pack_in_form(grid, quantity, form, &packed, &view, design);
                if (!made || decl_check(&view) != DECL_OK)
                    continue;
                design_choice c = {design, form, packed_size(packed), {}};
                if (budget) {
                    // Over the budget only the bytes matter: the nearest is the smallest.
                    if (!any || c.bytes < nearest.bytes)
                        nearest = c;
                    any = true;
                    if (c.bytes > limit)
                        continue;
                    measure_design(view, field, points, &c.figures);
                    if (!found || more_accurate(c, *choice))
                        *choice = c;
                    found = true;
                    continue;
                }
                // A larger table can no longer win, so measuring it is spared; one of equal size
                // may still win by accuracy.
                if (found && c.bytes > choice->bytes)
                    continue;
                measure_design(view, field, points, &c.figures);
                if (!any || more_accurate(c, nearest))
                    nearest = c;
                any = true;
                // With a limit of 0.5, a table of 3000 bytes at 0.45 replaces one of 4000 bytes at
                // 0.30.
                if (c.figures.p95 <= limit && (!found || c.bytes < choice->bytes ||
                                               (c.bytes == choice->bytes && more_accurate(c, *choice)))) {
                    *choice = c;
                    found = true;
                }
            }
        }
    // In budget mode the nearest was not measured and its figures are zero. If no design could be
    // packed, the whole choice is zero.
    if (!found)
        *choice = nearest;
    return found;
}

void describe_design(const design_choice &c, int quantity, char *text, int text_size) {
    const quantity_info &q = quantity_of(quantity);
    bool degrees = quantity == DECL_QUANTITY_DECLINATION || quantity == DECL_QUANTITY_INCLINATION;
    // A scale of 1 with 4 divisions is printed as a node step of 0.25.
    std::snprintf(text, text_size, "%d-degree grid, fitted %g-%s nodes, %s, %d bytes", c.design.step,
                  static_cast<double>(q.scale) / c.design.divisions, degrees ? "degree" : q.unit,
                  c.form == DECL_FORM_DIFFERENCES ? "second differences" : "packed", c.bytes);
}

// The results follow the loops, with the packed form before the differences. Room for 7 * 3 * 2 =
// 42 entries holds every combination; designs past max are left out without notice, so a result
// equal to max may not be the full list.
int every_design(const field_at_date &field, int quantity, long points, design_choice out[], int max) {
    static node_grid grid;
    static packed_table packed;
    int count = 0;
    const quantity_info &q = quantity_of(quantity);
    for (int step : STEPS)
        for (int divisions : DIVISIONS) {
            table_design design{step, divisions};
            if (!packed_holds(q.least * divisions, q.most * divisions))
                continue;
            fit_design(field, quantity, design, &grid);
            for (int form : {DECL_FORM_PACKED, DECL_FORM_DIFFERENCES}) {
                table_view view;
                bool made = pack_in_form(grid, quantity, form, &packed, &view, design);
                if (!made || count >= max)
                    continue;
                out[count] = design_choice{design, form, packed_size(packed), {}};
                measure_design(view, field, points, &out[count].figures);
                ++count;
            }
        }
    return count;
}
