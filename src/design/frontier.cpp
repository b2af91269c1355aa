/*
 * Compares declination designs for one target by flash bytes, modelled lookup time and error, as a
 * text table and a plot. write_frontier gathers the grid designs and, if the request brings a
 * model, the model forms into one list, then finds the one the budget takes. Three fixed peers are
 * measured for comparison. Each entry is printed and queued as a plot point in the same pass, and
 * the plot is written once at the end. The large working arrays are static and refilled by every
 * call, so two calls must not overlap.
 */
#include "frontier.h"

#include "design_choice.h"
#include "design_grid.h"
#include "device_cost.h"
#include "lookup_error.h"
#include "quantity.h"
#include "table_packer.h"

#include "error_figures.h"
#include "frontier_plot.h"
#include "sphere_points.h"

#include <cmath>
#include <cstring>
#include <vector>

// A peer's design: the project's own table of the model's whole-degree values on
// the 5-degree grid (packed), a 10-degree grid of whole degrees as a plain
// 16-bit array, and one of the model's values as floats (19 x 36 nodes).
struct peer_design {
    const char *name;
    // The packed peer counts the target's flash with its struct; the two plain grids count their
    // array alone, the same on every target.
    int bytes;
    design_figures figures;
};

// The 10-degree float grid: the model's values at the nodes, interpolated
// bilinearly in double, declination the short way round.
static double float_grid_lookup(const double nodes[19][37], double lat, double lon) {
    double y = (lat + 90) / 10, x = (lon + 180) / 10;
    int r = static_cast<int>(y), c = static_cast<int>(x);
    // Latitude 90 gives y = 18 and r = 18; held to 17, s becomes 1 and the lookup ends on row 18,
    // the last, instead of reading past it. Longitude 180 likewise takes column 35 with t = 1.
    if (r > 17)
        r = 17;
    if (c > 35)
        c = 35;
    double s = y - r, t = x - c;
    // The other three corners are restated relative to a, the short way round: with a = 179 and an
    // eastern node of -179, the difference -358 wraps to 2 and b is 181, so halfway between them
    // lies 180, not 0. The blend can pass the half turn, hence the wrap of the result.
    double a = nodes[r][c], b = a + wrap_degrees(nodes[r][c + 1] - a),
           d0 = a + wrap_degrees(nodes[r + 1][c] - a), d1 = a + wrap_degrees(nodes[r + 1][c + 1] - a);
    return wrap_degrees((1 - s) * ((1 - t) * a + t * b) + s * ((1 - t) * d0 + t * d1));
}

static void peers(const field_at_date &field, long points, int target, peer_design out[3]) {
    // Both packed designs use this storage in turn, so the first must be sized and measured before
    // the second is packed over it.
    static node_grid grid;
    static packed_table packed;
    decl_table view;
    sample_design(field, DECL_QUANTITY_DECLINATION, DEFAULT_DESIGN, &grid);
    pack_quantity(grid, DECL_QUANTITY_DECLINATION, &packed, &view, DEFAULT_DESIGN);
    out[0] = peer_design{
        "5-degree grid of the model's whole degrees (today's table), packed",
                         table_flash(view, target), {}};
    measure_design(view, field, points, &out[0].figures);
    const table_design ten{10, 1};
    sample_design(field, DECL_QUANTITY_DECLINATION, ten, &grid);
    pack_quantity(grid, DECL_QUANTITY_DECLINATION, &packed, &view, ten);
    // 19 * 36 * 2 = 1368 bytes: the meridian at 180 is counted once. Only the size is that of a
    // plain array; the errors are measured through the packed view of the same nodes.
    out[1] = peer_design{"10-degree grid of whole degrees, plain 16-bit", 19 * 36 * 2, {}};
    measure_design(view, field, points, &out[1].figures);
    // The float grid's figures through a table of quarter degrees would
    // round its nodes; it is measured on its own lookup instead.
    static double nodes[19][37];
    // Column 36 repeats column 0 (36 % 36 = 0, longitude -180), so the last cell finds its eastern
    // nodes without wrapping the index.
    for (int r = 0; r < 19; ++r)
        for (int c = 0; c < 37; ++c)
            nodes[r][c] = evaluate_geodetic(field, -90 + 10 * r, -180 + 10 * (c % 36), ACCURACY_HEIGHT_KM).d;
    out[2] = peer_design{"10-degree grid of the model's values, plain float", 19 * 36 * 4, {}};
    // The same points and figures as measure_design, for a lookup of its own.
    design_figures &f = out[2].figures;
    std::vector<double> bands[3], compass;
    uint64_t state = SPHERE_POINTS_SEED;
    for (long i = 0; i < points; ++i) {
        double lat, lon;
        next_sphere_point(&state, &lat, &lon);
        field_elements e =
            evaluate_geodetic(field, static_cast<float>(lat), static_cast<float>(lon), ACCURACY_HEIGHT_KM);
        double error = std::fabs(wrap_degrees(float_grid_lookup(nodes, lat, lon) - e.d));
        // A point enters one latitude band and, where the field is strong enough for a compass,
        // the compass list too, which therefore cuts across the bands.
        bands[latitude_band(lat)].push_back(error);
        if (e.h >= DECL_UNRELIABLE_NT)
            compass.push_back(error);
    }
    error_figures b0 = figures_of(&bands[0]), b1 = figures_of(&bands[1]), b2 = figures_of(&bands[2]),
                  c = figures_of(&compass);
    // Filled by position, so the order must stay that of the fields of design_figures: four
    // figures for band 0, then the p95 alone of the other two bands and of the compass points.
    f = design_figures{b0.median, b0.p95, b0.p99, b0.max, b1.p95, b2.p95, c.p95};
}

static void row(checked_output *out, const char *name, int bytes, long cycles, const design_figures &f,
                bool chosen) {
    // A cost of 0 stands for no modelled time and prints as a dash.
    char cycles_text[24] = "-";
    if (cycles > 0)
        std::snprintf(cycles_text, sizeof cycles_text, "%ld", cycles);
    out_printf(out, "%6d %7s %7.3f %7.3f %7.3f %7.3f %7.3f %7.3f %7.3f %s %s\n", bytes, cycles_text, f.median,
               f.p95, f.p99, f.max, f.p95_high, f.p95_polar, f.p95_compass, chosen ? "*" : " ", name);
}

// "5/0.25 sd", "6/0.5 sd rows", "9/1 packed", "model 12/1": a design's
// name in the plot.
static void short_name(const design_choice &c, char *text, int size) {
    if (c.form == DECL_FORM_MODEL) {
        std::snprintf(text, size, "model %d/%g", c.degree, c.coefficient_step);
        return;
    }
    // The second number is the size of a stored unit in degrees: 4 divisions give 1 / 4 = 0.25.
    std::snprintf(text, size, "%d/%g %s%s", c.design.step, 1.0 / c.design.divisions,
                  c.form == DECL_FORM_DIFFERENCES ? "sd" : "packed", c.design.whole_rows ? " rows" : "");
}

void write_frontier(const field_at_date &field, long points, const frontier_request &request,
                    checked_output *out, FILE *svg) {
    static design_choice designs[200];
    static char names[200][32];
    const int target = request.target;
    int count = every_design(field, DECL_QUANTITY_DECLINATION, points, target, designs, 200);
    // Model forms go behind the grid designs, in what is left of the 200 places, before the choice
    // is made, so that both kinds compete for the budget.
    if (request.model != nullptr)
        count += every_model_design(*request.model, request.date, false, field, DECL_QUANTITY_DECLINATION, points,
                                    target, designs + count, 200 - count);
    int chosen = budget_choice(designs, count, request.budget, request.cycles);
    peer_design peer[3];
    peers(field, points, target, peer);
    out_printf(out,
               "frontier of declination designs on the %s, %ld points; bytes of its flash, the cost model's "
               "median decl_try_lookup in %s; degrees; |latitude| <= 60: median, p95, p99, max; p95 for "
               "60..80, above 80, H >= 2000 nT; the design --budget %g%s takes is marked *\n",
               target_title(target), points, target_unit(target), request.budget,
               request.cycles > 0 ? " within --cycles" : "");
    out_printf(out, " bytes  cycles  median     p95     p99     max  60..80   >80    H>=2000   design\n");
    // Room for a full list of designs and the three peers.
    static plot_point plotted[200 + 3];
    int plots = 0;
    char name[120];
    for (int i = 0; i < count; ++i) {
        describe_design(designs[i], DECL_QUANTITY_DECLINATION, name, sizeof name);
        row(out, name, designs[i].bytes, designs[i].cycles, designs[i].figures, i == chosen);
        // Each design has its own slot in names for its plot label, while name is overwritten on
        // every pass.
        short_name(designs[i], names[i], sizeof names[i]);
        plotted[plots++] = plot_point{designs[i].form == DECL_FORM_DIFFERENCES ? PLOT_DIFFERENCES
                                      : designs[i].form == DECL_FORM_MODEL       ? PLOT_MODEL
                                                                                 : PLOT_PACKED,
                                      designs[i].design.whole_rows,
                                      static_cast<double>(designs[i].bytes),
                                      static_cast<double>(designs[i].cycles),
                                      designs[i].figures.p95,
                                      names[i],
                                      i == chosen};
    }
    for (const peer_design &p : peer) {
        // Peers take no part in the choice: they are never marked, and their time is given as 0.
        row(out, p.name, p.bytes, 0, p.figures, false);
        plotted[plots++] = plot_point{PLOT_PEER, false, static_cast<double>(p.bytes), 0, p.figures.p95, p.name,
                                      false};
    }
    char title[160];
    std::snprintf(title, sizeof title, "%s: every design, bytes and time against p95; chosen: --budget %g%s",
                  target_title(target), request.budget, request.cycles > 0 ? " within --cycles" : "");
    write_frontier_plot(svg, plotted, plots, title, target_unit(target));
}
