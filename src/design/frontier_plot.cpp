/*
 * Draws the whole picture in one pass over the output stream: background and title, the axes of
 * both panels, the points and labels of each panel, then the legend. The panels share the p95
 * scale and differ only in what runs across, so a panel index, 0 for bytes and 1 for cycles, goes
 * through the helpers and picks range, edge and value. Marks, grid lines and labels get their
 * places from the same two mapping functions and therefore agree. SVG paints later elements over
 * earlier ones, so the order of calls is also the stacking order.
 */
#include "frontier_plot.h"

#include <cmath>
#include <cstring>

// The picture: two panels side by side, the legend below them.
static const double WIDTH = 1000, HEIGHT = 530, TOP = 56, BOTTOM = 426, PANEL = 400;
// The panels span 80 to 480 and 570 to 970; the gaps to the left of each hold the p95 tick labels
// and the upright title.
static const double LEFT[2] = {80, 570};
// p95 from 0.01 to 10 degrees, bytes from 100 to 10000, time from 100 to 10^6.
static const double P95_LOW = 0.01, P95_HIGH = 10;
// Each low bound must stay above zero and below its high one, since x_of takes logarithms of their
// ratio and divides by the result.
static const double X_LOW[2] = {100, 100}, X_HIGH[2] = {10000, 1e6};

// Indexed by plot_kind, so the order must follow that enum.
static const char *const COLOURS[] = {"#1f77b4", "#2ca02c", "#d62728", "#555555"};

static double clamp(double v, double low, double high) {
    return v < low ? low : v > high ? high : v;
}

static double x_of(int panel, double v) {
    double f = std::log(clamp(v, X_LOW[panel], X_HIGH[panel]) / X_LOW[panel]) /
               std::log(X_HIGH[panel] / X_LOW[panel]);
    return LEFT[panel] + PANEL * f;
}

static double y_of(double p95) {
    double f = std::log(clamp(p95, P95_LOW, P95_HIGH) / P95_LOW) / std::log(P95_HIGH / P95_LOW);
    return BOTTOM - (BOTTOM - TOP) * f;
}

static double value_of(const plot_point &p, int panel) {
    return panel == 0 ? p.bytes : p.cycles;
}

// On the frontier: no other design of ours is as small (or as fast) and
// more accurate, or smaller and as accurate.
static bool on_frontier(const plot_point points[], int count, int i, int panel) {
    const plot_point &a = points[i];
    for (int k = 0; k < count; ++k) {
        const plot_point &b = points[k];
        if (k == i || b.kind == PLOT_PEER)
            continue;
        double va = value_of(a, panel), vb = value_of(b, panel);
        // Against a design of 500 bytes and p95 0.2, one of 500 and 0.1 wins by the first half,
        // one of 400 and 0.2 by the second. Two designs equal in both values do not beat each
        // other, so both stay.
        if ((vb <= va && b.p95 < a.p95) || (vb < va && b.p95 <= a.p95))
            return false;
    }
    return true;
}

// The kind is tested first, so whole_rows changes the mark of the two table kinds only. The
// triangle is drawn from its apex by relative steps, 8 wide and 7 high, which puts the point near
// its middle.
static void write_mark(FILE *svg, const plot_point &p, double x, double y) {
    const char *colour = COLOURS[p.kind];
    if (p.kind == PLOT_MODEL)
        std::fprintf(svg, "<path d=\"M%.1f %.1fl4 7h-8z\" fill=\"%s\"/>\n", x, y - 4.5, colour);
    else if (p.kind == PLOT_PEER)
        std::fprintf(svg, "<rect x=\"%.1f\" y=\"%.1f\" width=\"7\" height=\"7\" fill=\"%s\"/>\n", x - 3.5,
                     y - 3.5, colour);
    else if (p.whole_rows)
        std::fprintf(svg, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3\" fill=\"white\" stroke=\"%s\"/>\n", x, y,
                     colour);
    else
        std::fprintf(svg, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3\" fill=\"%s\"/>\n", x, y, colour);
}

static void write_axes(FILE *svg, int panel, const char *x_title) {
    const double left = LEFT[panel], right = left + PANEL;
    std::fprintf(svg,
                 "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"none\" stroke=\"black\"/>\n", left,
                 TOP, PANEL, BOTTOM - TOP);
    static const double P95_TICKS[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10};
    for (double t : P95_TICKS) {
        std::fprintf(svg, "<line x1=\"%g\" y1=\"%.1f\" x2=\"%g\" y2=\"%.1f\" stroke=\"#dddddd\"/>\n", left,
                     y_of(t), right, y_of(t));
        // Text is placed by its baseline; the 4 added to y brings the figure level with its grid
        // line.
        std::fprintf(svg, "<text x=\"%g\" y=\"%.1f\" text-anchor=\"end\">%g</text>\n", left - 4, y_of(t) + 4,
                     t);
    }
    static const double BYTE_TICKS[] = {100, 200, 500, 1000, 2000, 5000, 10000};
    static const double TIME_TICKS[] = {100, 1000, 10000, 100000, 1000000};
    const double *ticks = panel == 0 ? BYTE_TICKS : TIME_TICKS;
    // These counts are the lengths of the two tick arrays and must change with them.
    int count = panel == 0 ? 7 : 5;
    for (int i = 0; i < count; ++i) {
        double x = x_of(panel, ticks[i]);
        std::fprintf(svg, "<line x1=\"%.1f\" y1=\"%g\" x2=\"%.1f\" y2=\"%g\" stroke=\"#dddddd\"/>\n", x, TOP, x,
                     BOTTOM);
        std::fprintf(svg, "<text x=\"%.1f\" y=\"%g\" text-anchor=\"middle\">%g</text>\n", x, BOTTOM + 15,
                     ticks[i]);
    }
    std::fprintf(svg, "<text x=\"%g\" y=\"%g\" text-anchor=\"middle\">%s</text>\n", left + PANEL / 2,
                 BOTTOM + 32, x_title);
    std::fprintf(svg,
                 "<text x=\"%g\" y=\"%g\" transform=\"rotate(-90 %g %g)\" text-anchor=\"middle\">p95 "
                 "|latitude| &lt;= 60, degrees (log)</text>\n",
                 left - 42, (TOP + BOTTOM) / 2, left - 42, (TOP + BOTTOM) / 2);
}

// A label's box, so that no label is drawn over another: the chosen one's
// first, then the frontier's in order.
struct label_box {
    // Top is the smaller number, as y grows downwards.
    double left, top, right, bottom;
};

// The comparisons are strict, so boxes that merely share an edge do not count as overlapping.
static bool overlaps(const label_box boxes[], int count, const label_box &b) {
    for (int i = 0; i < count; ++i)
        if (b.left < boxes[i].right && boxes[i].left < b.right && b.top < boxes[i].bottom &&
            boxes[i].top < b.bottom)
            return true;
    return false;
}

// Places a label up and to the right of its point, or to the left where it would pass the panel's
// edge, and records its box in boxes for the labels that follow.
static void write_label(FILE *svg, const plot_point &p, double x, double y, int panel, label_box boxes[],
                        int *boxed) {
    char text[80];
    std::snprintf(text, sizeof text, "%s%s", p.chosen ? "chosen: " : "", p.name);
    // An estimate of 5.2 units a character at font size 9, as no font is measured here. A text of
    // 18 characters counts as 93.6 wide, so in panel 0 it flips to the left once x passes 480 - 6
    // - 93.6 = 380.4.
    const double width = 5.2 * static_cast<double>(std::strlen(text));
    const bool left = x + 6 + width > LEFT[panel] + PANEL;
    label_box b = {left ? x - 6 - width : x + 6, y - 13, left ? x - 6 : x + 6 + width, y - 3};
    // A label without room is dropped, except the chosen design's, which is drawn in any case.
    if (!p.chosen && (overlaps(boxes, *boxed, b) || *boxed >= 256))
        return;
    // The chosen label can get here with a full array, hence the second test. The 256 is the size
    // of the array in write_panel, and the two must agree.
    if (*boxed < 256)
        boxes[(*boxed)++] = b;
    std::fprintf(svg, "<text x=\"%.1f\" y=\"%.1f\" font-size=\"9\"%s>%s</text>\n", left ? x - 6 : x + 6, y - 5,
                 left ? " text-anchor=\"end\"" : "", text);
}

// Goes over the points twice, so that the chosen label claims its box before the frontier's names
// compete for room. The count of boxes restarts at zero for each panel, although the array itself
// is static.
static void write_panel(FILE *svg, const plot_point points[], int count, int panel) {
    static label_box boxes[256];
    int boxed = 0;
    for (int i = 0; i < count; ++i)
        if (points[i].chosen && (panel == 0 || points[i].cycles > 0))
            write_label(svg, points[i], x_of(panel, value_of(points[i], panel)), y_of(points[i].p95), panel, boxes,
                        &boxed);
    for (int i = 0; i < count; ++i) {
        const plot_point &p = points[i];
        // Without this a point of unknown time would be clamped to 100 cycles and drawn on the
        // left edge. The label pass above makes the same test.
        if (panel == 1 && p.cycles <= 0)
            continue;
        double x = x_of(panel, value_of(p, panel)), y = y_of(p.p95);
        write_mark(svg, p, x, y);
        if (p.chosen)
            std::fprintf(svg,
                         "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"8\" fill=\"none\" stroke=\"black\" "
                         "stroke-width=\"2\"/>\n",
                         x, y);
        // Names of the designs on the frontier where they find room; to
        // the left where the right edge is near.
        if (p.kind != PLOT_PEER && !p.chosen && on_frontier(points, count, i, panel))
            write_label(svg, p, x, y, panel, boxes, &boxed);
    }
}

void write_frontier_plot(FILE *svg, const plot_point points[], int count, const char *title, const char *unit) {
    std::fprintf(svg,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%g\" height=\"%g\" "
                 "font-family=\"sans-serif\" font-size=\"11\">\n"
                 "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
                 WIDTH, HEIGHT);
    std::fprintf(svg, "<text x=\"%g\" y=\"24\" text-anchor=\"middle\" font-size=\"14\">%s</text>\n", WIDTH / 2,
                 title);
    write_axes(svg, 0, "bytes in the device's flash (log)");
    char time_title[80];
    std::snprintf(time_title, sizeof time_title, "median decl_try_lookup, %s (log)", unit);
    write_axes(svg, 1, time_title);
    write_panel(svg, points, count, 0);
    write_panel(svg, points, count, 1);

    // The legend.
    static const char *const KINDS[] = {"table, second differences", "table, packed", "model form",
                                        "peer's design (bytes only)"};
    // k serves as the plot_kind of the sample mark, so KINDS must follow the enum's order. The
    // entries start at x = 90, 310, 530 and 750.
    for (int k = 0; k < 4; ++k) {
        double x = 90 + 220 * k, y = 480;
        plot_point p = {k, false, 0, 0, 0, "", false};
        write_mark(svg, p, x, y);
        std::fprintf(svg, "<text x=\"%g\" y=\"%g\">%s</text>\n", x + 10, y + 4, KINDS[k]);
    }
    std::fprintf(svg,
                 "<circle cx=\"90\" cy=\"505\" r=\"3\" fill=\"white\" stroke=\"%s\"/>\n"
                 "<text x=\"100\" y=\"509\">rings: rows held whole</text>\n"
                 "<circle cx=\"310\" cy=\"505\" r=\"8\" fill=\"none\" stroke=\"black\" stroke-width=\"2\"/>\n"
                 "<text x=\"322\" y=\"509\">the design chosen</text>\n"
                 "<text x=\"530\" y=\"509\">named: the designs no other beats in both</text>\n</svg>\n",
                 COLOURS[PLOT_DIFFERENCES]);
}
