#include "frontier.h"

#include "design_choice.h"
#include "design_grid.h"
#include "device_cost.h"
#include "lookup_error.h"
#include "quantity.h"
#include "table_packer.h"

#include "error_figures.h"
#include "sphere_points.h"

#include <cmath>
#include <cstring>
#include <vector>

// A peer's design: the project's own table of the model's whole-degree values on
// the 5-degree grid (packed), a 10-degree grid of whole degrees as a plain
// 16-bit array, and one of the model's values as floats (19 x 36 nodes).
struct peer_design {
    const char *name;
    int bytes;
    design_figures figures;
};

// The AVR cycles of one run of the device benchmark (docs/designs.md, "On
// the devices", commit a6933de) for the designs it has a line for; 0 for
// the others.
static long avr_cycles(const design_choice &c) {
    if (c.form != DECL_FORM_DIFFERENCES)
        return 0;
    if (!c.design.whole_rows && c.design.step == 5 && c.design.divisions == 4)
        return 3434;  // --budget 2048
    if (c.design.whole_rows && c.design.step == 6 && c.design.divisions == 2)
        return 5211;  // --budget 1100
    return 0;
}

// The 10-degree float grid: the model's values at the nodes, interpolated
// bilinearly in double, declination the short way round.
static double float_grid_lookup(const double nodes[19][37], double lat, double lon) {
    double y = (lat + 90) / 10, x = (lon + 180) / 10;
    int r = static_cast<int>(y), c = static_cast<int>(x);
    if (r > 17)
        r = 17;
    if (c > 35)
        c = 35;
    double s = y - r, t = x - c;
    double a = nodes[r][c], b = a + wrap_degrees(nodes[r][c + 1] - a),
           d0 = a + wrap_degrees(nodes[r + 1][c] - a), d1 = a + wrap_degrees(nodes[r + 1][c + 1] - a);
    return wrap_degrees((1 - s) * ((1 - t) * a + t * b) + s * ((1 - t) * d0 + t * d1));
}

static void peers(const field_at_date &field, long points, peer_design out[3]) {
    static node_grid grid;
    static packed_table packed;
    decl_table view;
    sample_design(field, DECL_QUANTITY_DECLINATION, DEFAULT_DESIGN, &grid);
    pack_quantity(grid, DECL_QUANTITY_DECLINATION, &packed, &view, DEFAULT_DESIGN);
    out[0] = peer_design{
        "5-degree grid of the model's whole degrees (today's table), packed",
                         table_flash(view, TARGET_ATMEGA2560), {}};
    measure_design(view, field, points, &out[0].figures);
    const table_design ten{10, 1};
    sample_design(field, DECL_QUANTITY_DECLINATION, ten, &grid);
    pack_quantity(grid, DECL_QUANTITY_DECLINATION, &packed, &view, ten);
    out[1] = peer_design{"10-degree grid of whole degrees, plain 16-bit", 19 * 36 * 2, {}};
    measure_design(view, field, points, &out[1].figures);
    // The float grid's figures through a table of quarter degrees would
    // round its nodes; it is measured on its own lookup instead.
    static double nodes[19][37];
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
        bands[latitude_band(lat)].push_back(error);
        if (e.h >= DECL_UNRELIABLE_NT)
            compass.push_back(error);
    }
    error_figures b0 = figures_of(&bands[0]), b1 = figures_of(&bands[1]), b2 = figures_of(&bands[2]),
                  c = figures_of(&compass);
    f = design_figures{b0.median, b0.p95, b0.p99, b0.max, b1.p95, b2.p95, c.p95};
}

static void row(checked_output *out, const char *name, int bytes, long cycles, const design_figures &f) {
    char cycles_text[16] = "-";
    if (cycles > 0)
        std::snprintf(cycles_text, sizeof cycles_text, "%ld", cycles);
    out_printf(out, "%6d %7s %7.3f %7.3f %7.3f %7.3f %7.3f %7.3f %7.3f  %s\n", bytes, cycles_text, f.median,
               f.p95, f.p99, f.max, f.p95_high, f.p95_polar, f.p95_compass, name);
}

void write_frontier(const field_at_date &field, long points, checked_output *out, FILE *svg) {
    static design_choice designs[128];
    int count = every_design(field, DECL_QUANTITY_DECLINATION, points, TARGET_ATMEGA2560, designs, 128);
    peer_design peer[3];
    peers(field, points, peer);
    out_printf(
        out,
        "frontier of declination tables, %ld points; degrees; |latitude| <= 60: median, p95, p99, max; "
        "p95 for 60..80, above 80, H >= 2000 nT\n",
        points);
    out_printf(out, " bytes  cycles  median     p95     p99     max  60..80   >80    H>=2000  design\n");
    char name[120];
    for (int i = 0; i < count; ++i) {
        describe_design(designs[i], DECL_QUANTITY_DECLINATION, name, sizeof name);
        row(out, name, designs[i].bytes, avr_cycles(designs[i]), designs[i].figures);
    }
    for (const peer_design &p : peer)
        row(out, p.name, p.bytes, 0, p.figures);

    // The plot: bytes (0..4000) against p95 (0..1 degree, log would hide the
    // differences that matter), ours as dots, the peers as squares.
    const double width = 640, height = 400, left = 60, bottom = 350, top = 20, right = 620;
    auto x_of = [&](double bytes) { return left + (right - left) * (bytes > 4000 ? 4000 : bytes) / 4000; };
    auto y_of = [&](double p95) { return bottom - (bottom - top) * (p95 > 1 ? 1 : p95); };
    std::fprintf(
        svg,
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" font-family=\"sans-serif\" "
        "font-size=\"11\">\n<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
        width, height);
    std::fprintf(svg, "<line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" stroke=\"black\"/>\n", left, bottom,
                 right, bottom);
    std::fprintf(svg, "<line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" stroke=\"black\"/>\n", left, bottom,
                 left, top);
    for (int b = 0; b <= 4000; b += 1000)
        std::fprintf(svg, "<text x=\"%g\" y=\"%g\" text-anchor=\"middle\">%d</text>\n", x_of(b), bottom + 15,
                     b);
    for (int k = 0; k <= 10; k += 2)
        std::fprintf(svg, "<text x=\"%g\" y=\"%g\" text-anchor=\"end\">%.1f</text>\n", left - 5,
                     y_of(k / 10.0) + 4, k / 10.0);
    std::fprintf(svg, "<text x=\"%g\" y=\"%g\" text-anchor=\"middle\">table bytes on the device</text>\n",
                 (left + right) / 2, bottom + 35);
    std::fprintf(
        svg,
        "<text x=\"15\" y=\"%g\" transform=\"rotate(-90 15 %g)\" text-anchor=\"middle\">p95 |latitude| "
        "&lt;= 60, degrees</text>\n",
        (top + bottom) / 2, (top + bottom) / 2);
    for (int i = 0; i < count; ++i) {
        const char *colour = designs[i].form == DECL_FORM_DIFFERENCES ? "#1f77b4" : "#2ca02c";
        // Whole rows: a ring of the form's colour.
        char paint[64];
        std::snprintf(paint, sizeof paint,
                      designs[i].design.whole_rows ? "fill=\"white\" stroke=\"%s\"" : "fill=\"%s\"", colour);
        std::fprintf(svg,
                     "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3\" %s><title>%d bytes, p95 "
                     "%.3f</title></circle>\n",
                     x_of(designs[i].bytes), y_of(designs[i].figures.p95), paint, designs[i].bytes,
                     designs[i].figures.p95);
    }
    for (const peer_design &p : peer)
        std::fprintf(
            svg,
            "<rect x=\"%.1f\" y=\"%.1f\" width=\"7\" height=\"7\" fill=\"#d62728\"><title>%s</title></rect>\n"
            "<text x=\"%.1f\" y=\"%.1f\">%s</text>\n",
            x_of(p.bytes) - 3.5, y_of(p.figures.p95) - 3.5, p.name, x_of(p.bytes) + 6,
            y_of(p.figures.p95) + 4, p.name);
    std::fprintf(svg,
                 "<text x=\"%g\" y=\"%g\">dots: fitted designs (blue: second differences, green: packed; "
                 "rings: whole rows); squares: peers' designs</text>\n</svg>\n",
                 left + 10, top + 10);
}
