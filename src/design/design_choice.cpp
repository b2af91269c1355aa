/*
 * Searches table designs for the best one within a byte budget or an accuracy limit. One generator
 * fits nodes to a grid and packs them in several forms, another encodes model forms, and both hand
 * their candidates to a visitor that measures them against the field and keeps or drops them. The
 * fitted grid, the packed table and the encoded form live in static buffers that the next
 * candidate overwrites, so a visitor must copy what it keeps, and two searches must not run at the
 * same time.
 */
#include "design_choice.h"

#include "design_grid.h"
#include "model_form.h"
#include "device_cost.h"
#include "error_figures.h"
#include "lookup_error.h"
#include "quantity.h"
#include "sphere_points.h"
#include "table_packer.h"

#include <cmath>
#include <cstdio>
#include <vector>

// The points start from one fixed seed on each call, so two designs measured with the same count
// meet the same points and their figures can be compared directly.
void measure_design(const decl_table &table, const field_at_date &field, long points,
                    design_figures *figures) {
    std::vector<double> bands[LATITUDE_BANDS], compass;
    uint64_t state = SPHERE_POINTS_SEED;
    for (long i = 0; i < points; ++i) {
        double lat, lon;
        next_sphere_point(&state, &lat, &lon);
        // Table and model are both asked at the position rounded to float, so that this rounding
        // does not count as an error of the table.
        float la = static_cast<float>(lat), lo = static_cast<float>(lon);
        field_elements e = evaluate_geodetic(field, la, lo, ACCURACY_HEIGHT_KM);
        double error = decl_value(&table, la, lo) - model_value(e, table.quantity);
        // Declinations just either side of 180 degrees are close: 179.9 against -179.9 differs by
        // 359.8, which has to count as 0.2.
        if (table.quantity == DECL_QUANTITY_DECLINATION)
            error = wrap_degrees(error);
        bands[latitude_band(lat)].push_back(std::fabs(error));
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

// Better by accuracy: p95 for |latitude| <= 60, then 60..80, then rows in
// sections (the same nodes walked in a part of a row), then fewer bytes.
bool more_accurate(const design_choice &a, const design_choice &b) {
    // Exact comparison is meant to let ties through: the two sectionings of one grid share copied
    // figures, so it is the later tests that tell them apart. Two designs equal in everything
    // compared are not better than each other.
    if (a.figures.p95 != b.figures.p95)
        return a.figures.p95 < b.figures.p95;
    if (a.figures.p95_high != b.figures.p95_high)
        return a.figures.p95_high < b.figures.p95_high;
    if (a.design.whole_rows != b.design.whole_rows)
        return !a.design.whole_rows;
    return a.bytes < b.bytes;
}

// The tables of one grid, node step and form: rows in sections, then whole
// rows. Their nodes are the same, and so are their figures, measured once
// on one of them.
struct design_pair {
    // Filled from the front with the sectionings that could be packed, so choice[0] is the
    // whole-row table when the one in sections was refused.
    design_choice choice[2];
    int count;
    decl_table view;
    const node_grid *grid;
    bool measured;
};

static void measure_pair(design_pair *p, const field_at_date &field, long points) {
    // Both sectionings of a pair come here when they are considered, but only the first visit pays
    // for the measurement.
    if (!p->measured)
        measure_design(p->view, field, points, &p->choice[0].figures);
    p->measured = true;
    p->choice[1].figures = p->choice[0].figures;
}

// Calls visit(&pair) for every design a choice looks at whose tables the
// form holds and decl_check passes, its nodes fitted.
template<class F>
static void each_design(const field_at_date &field, int quantity, int target, F visit) {
    static node_grid grid;
    static packed_table packed;
    const quantity_info &q = quantity_of(quantity);
    for (int step : STEPS)
        for (int divisions : DIVISIONS) {
            // Nodes are counted in steps, so the range grows with the divisions: -90..90 at 4
            // divisions needs -360..360. Testing it first saves a fit that could not be packed.
            if (!packed_holds(q.least * divisions, q.most * divisions))
                continue;
            // One fit serves both forms and both sectionings, which differ only in how these nodes
            // are stored.
            fit_design(field, quantity, table_design{step, divisions}, &grid);
            for (int form : {DECL_FORM_PACKED, DECL_FORM_DIFFERENCES}) {
                design_pair pair = {};
            pair.grid = &grid;
                for (bool whole_rows : {false, true}) {
                    table_design design{step, divisions, whole_rows};
                    decl_table view;
                    if (!pack_in_form(grid, quantity, form, &packed, &view, design) ||
                        decl_check(&view) != DECL_OK)
                        continue;
                    pair.view = view;  // the last made, into packed: the same nodes as the first
                    pair.choice[pair.count++] = design_choice{
                        design, form, table_flash(view, target), median_lookup_cost(view, target), {}, 0, 0, false};
                }
                if (pair.count > 0)
                    visit(&pair);
            }
        }
}

// The coefficient steps a choice looks at, in nT.
static const double MODEL_STEPS[] = {1, 2, 4};

// Calls visit(choice, table) for each model form of every_model_design's,
// its bytes and cycles on target, not yet measured.
template<class F>
static void each_model_design(const field_model &model, double date, bool secular_variation, int quantity,
                              int target, F visit) {
    static model_form form;
    char why[200];
    // The degree comes from the block that covers the date, as blocks of one model may differ in
    // theirs.
    const int degree = model.block[field_block_for(model, date)].degree;
    for (int n = 1; n <= degree && n <= DECL_MODEL_MAX_DEGREE; ++n)
        for (double step : MODEL_STEPS) {
            model_form_options options;
            options.degree = n;
            options.step_nt = step;
            options.secular_variation = secular_variation;
            if (!encode_model_form(model, date, options, &form, why, sizeof why))
                continue;
            decl_table table = model_form_table(form, static_cast<uint8_t>(quantity));
            if (decl_check(&table) != DECL_OK)
                continue;
            design_choice c = {DEFAULT_DESIGN, DECL_FORM_MODEL, table_flash(table, target),
                               median_lookup_cost(table, target), {}, n, step, secular_variation};
            visit(&c, table);
        }
}

int every_model_design(const field_model &model, double date, bool secular_variation,
                       const field_at_date &field, int quantity, long points, int target, design_choice out[],
                       int max) {
    int count = 0;
    each_model_design(model, date, secular_variation, quantity, target, [&](design_choice *c, const decl_table &t) {
        // Once out is full, further forms are neither measured nor stored.
        if (count >= max)
            return;
        measure_design(t, field, points, &c->figures);
        out[count++] = *c;
    });
    return count;
}

int extra_bytes(const design_request &request, const table_design &design, const node_grid &grid) {
    int bytes = request.bounds_bytes > 0 ? arrays_flash(&request.bounds_bytes, 1, request.target) : 0;
    if (request.model == nullptr || !request.rates)
        return bytes;
    const int step = request.rate_step != 0 ? request.rate_step : design.step;
    // The rate grid's step must be a multiple of the table's: 30 degrees goes with a 10-degree
    // grid, 15 degrees does not.
    if (step % design.step != 0)
        return -1;
    static node_grid rates;
    static packed_table packed;
    decl_table view;
    const table_design rate_design = {step, 1};
    fit_design_rates(*request.model, request.from, request.date, request.until, grid, design, rate_design,
                     &rates);
    if (!pack_quantity(rates, DECL_QUANTITY_DECLINATION_RATE, &packed, &view, rate_design))
        return -1;
    return bytes + table_flash(view, request.target);
}

// The design's bytes with its rates and bounds, into c.bytes; false when
// it cannot carry them.
static bool add_extras(const design_request &request, const node_grid &grid, design_choice *c) {
    int extra = extra_bytes(request, c->design, grid);
    if (extra < 0)
        return false;
    c->bytes += extra;
    return true;
}

// The bytes a request's bounds add to a model form, which carries its own
// rates.
static int model_extras(const design_request &request) {
    return request.bounds_bytes > 0 ? arrays_flash(&request.bounds_bytes, 1, request.target) : 0;
}

bool choose_design(const field_at_date &field, int quantity, bool budget, double limit, long points,
                   const design_request &request, design_choice *choice, bool *too_slow) {
    // found: some candidate meets every condition. any: some candidate is within the cycles, so
    // nearest is set. fast: fastest is set.
    bool found = false, any = false, fast = false;
    design_choice nearest = {}, fastest = {};
    const node_grid *nearest_grid = nullptr;
    // A copy of the nearest design's nodes, needed after the search to fit its rates, when the
    // generator's own grid has long been overwritten.
    static node_grid kept;
    // One candidate: measure(&c) fills its figures, extras(&c) adds what
    // it carries (false: it cannot); grid its nodes (null: a model form).
    auto consider = [&](design_choice c, auto &&measure, auto &&extras, const node_grid *grid) {
        // Noted before the cycles are tested, so that there is an answer even when every candidate
        // is too slow.
        if (!fast || c.cycles < fastest.cycles)
            fastest = c;
        fast = true;
        if (request.cycles > 0 && c.cycles > request.cycles)
            return;
        if (budget) {
            // Over the budget only the bytes matter: the nearest is the
            // smallest (by its table; its extras are added at the end).
            if (!any || c.bytes < nearest.bytes) {
                nearest = c;
                if (grid != nullptr)
                    kept = *grid;
                nearest_grid = grid != nullptr ? &kept : nullptr;
            }
            any = true;
            // Extras only add bytes, so a table over the limit by itself can be dropped before the
            // costly measurement.
            if (c.bytes > limit)
                return;
            measure(&c);
            // The extras (a rate fit) only for a design that would be taken.
            if ((found && !more_accurate(c, *choice)) || !extras(&c) || c.bytes > limit)
                return;
            *choice = c;
            found = true;
            return;
        }
        // The choice's bytes include its extras, the candidate's do not yet: with 2000 bytes
        // chosen, a bare table of 2100 can only grow and is not measured. An equal size goes on,
        // since accuracy may decide it.
        if (found && c.bytes > choice->bytes)
            return;
        measure(&c);
        if (!any || more_accurate(c, nearest))
            nearest = c;
        any = true;
        // nearest was updated above, before this test, so a design that misses the limit can still
        // be reported as the most accurate.
        if (c.figures.p95 > limit || !extras(&c))
            return;
        // Compared again because the extras have now been added and may have made the candidate
        // larger than the choice.
        if (!found || c.bytes < choice->bytes || (c.bytes == choice->bytes && more_accurate(c, *choice))) {
            *choice = c;
            found = true;
        }
    };
    each_design(field, quantity, request.target, [&](design_pair *pair) {
        for (int i = 0; i < pair->count; ++i)
            consider(
                pair->choice[i],
                [&](design_choice *c) {
                    measure_pair(pair, field, points);
                    c->figures = pair->choice[i].figures;
                },
                [&](design_choice *c) { return add_extras(request, *pair->grid, c); }, pair->grid);
    });
    // Model forms come after the grids and compete with the choice found so far under the same
    // rules.
    if (request.model != nullptr)
        each_model_design(*request.model, request.date, request.rates, quantity, request.target,
                          [&](design_choice *m, const decl_table &table) {
                              consider(
                                  *m, [&](design_choice *c) { measure_design(table, field, points, &c->figures); },
                                  [&](design_choice *c) {
                                      c->bytes += model_extras(request);
                                      return true;
                                  },
                                  nullptr);
                          });
    *too_slow = !any;
    // For a budget, nearest was picked by its table alone; its extras are added here so that the
    // reported bytes cover the whole header. If add_extras cannot fit them, the bytes stay those
    // of the table.
    if (!found) {
        if (budget && nearest.form == DECL_FORM_MODEL)
            nearest.bytes += model_extras(request);
        else if (budget && nearest_grid != nullptr)
            add_extras(request, *nearest_grid, &nearest);
        *choice = any ? nearest : fastest;
    }
    return found;
}

void describe_design(const design_choice &c, int quantity, char *text, int text_size) {
    const quantity_info &q = quantity_of(quantity);
    if (c.form == DECL_FORM_MODEL) {
        std::snprintf(text, text_size, "model form to degree %d, coefficients in steps of %g nT%s, %d bytes in flash",
                      c.degree, c.coefficient_step, c.secular_variation ? " with secular variation" : "", c.bytes);
        return;
    }
    // Angles are worded "degree" to read as "0.25-degree nodes"; other quantities use their own
    // unit.
    bool degrees = quantity == DECL_QUANTITY_DECLINATION || quantity == DECL_QUANTITY_INCLINATION;
    std::snprintf(text, text_size, "%d-degree grid, fitted %g-%s nodes, %s%s, %d bytes in flash", c.design.step,
                  static_cast<double>(q.scale) / c.design.divisions, degrees ? "degree" : q.unit,
                  c.form == DECL_FORM_DIFFERENCES ? "second differences" : "packed",
                  c.design.whole_rows ? " in whole rows" : "", c.bytes);
}

int every_design(const field_at_date &field, int quantity, long points, int target, design_choice out[],
                 int max) {
    int count = 0;
    each_design(field, quantity, target, [&](design_pair *pair) {
        // The pair is measured before its choices are copied out, since the copies take the
        // figures along.
        measure_pair(pair, field, points);
        for (int i = 0; i < pair->count && count < max; ++i)
            out[count++] = pair->choice[i];
    });
    return count;
}

// Expects designs already measured. The test is strict, so of two equally good designs the earlier
// one stays, and bytes are compared as given, with no extras added.
int budget_choice(const design_choice designs[], int count, double budget, long cycles) {
    int best = -1;
    for (int i = 0; i < count; ++i)
        if (designs[i].bytes <= budget && (cycles == 0 || designs[i].cycles <= cycles) &&
            (best < 0 || more_accurate(designs[i], designs[best])))
            best = i;
    return best;
}
