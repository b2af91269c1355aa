/*
 * Draws two world maps side by side as one SVG page: the table's declination with its zero line,
 * and the absolute lookup error. Every one-degree cell is first sampled into arrays of colour
 * levels, and the writers then turn those arrays into markup. SVG paints in document order, so the
 * cells must be written before the lines that lie over them. Maps and legends take their colours
 * from the same scale functions, which keeps them in step. The stream stays the caller's to open,
 * check and close.
 */
#include "accuracy_map.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "lookup.h"
#include "lookup_error.h"

// Cells are one degree; row 0 is the northernmost, column 0 starts at 180 W.
constexpr int MAP_ROWS = 180;
constexpr int MAP_COLS = 360;

// Page layout in pixels. Cells are drawn in degree units and scaled.
constexpr int SCALE = 2;
constexpr int PANEL_W = MAP_COLS * SCALE;
constexpr int PANEL_H = MAP_ROWS * SCALE;
// LEFT and GAP leave room beside each panel for the latitude labels, which end 6 pixels from it,
// and the axis title 50 pixels from it.
constexpr int LEFT = 80;
constexpr int GAP = 100;
constexpr int TOP = 76;
constexpr int PAGE_W = LEFT + 2 * PANEL_W + GAP + 30;
// 76 + 360 + 110 = 546. The lowest text, the legend's tick labels, has its baseline at 494 + 28 =
// 522.
constexpr int PAGE_H = TOP + PANEL_H + 110;
constexpr int LEGEND_W = 360;

struct rgb {
    int r, g, b;
};

// Values from low to high map to levels equal bands; a value outside the
// range takes the end band. Each band's colour is the anchors' blend at the
// band's middle.
struct colour_scale {
    // At least two anchors are needed, since a colour is blended from two neighbours. levels must
    // stay within 127, because the cells' levels are stored as int8_t.
    const rgb *anchors;
    int anchor_count;
    int levels;
    double low, high;
};

static const rgb DIVERGING[] = {
    {33, 102, 172}, {103, 169, 207}, {247, 247, 247}, {239, 138, 98}, {178, 24, 43}};
static const rgb SEQUENTIAL[] = {
    {255, 255, 204}, {254, 217, 118}, {253, 141, 60}, {227, 26, 28}, {128, 0, 38}};

// 2-degree bands, west blue and east red, saturating at 30 degrees.
static const colour_scale DECLINATION_SCALE = {DIVERGING, 5, 30, -30.0, 30.0};
// 0.1-degree bands of |error|, saturating at 2 degrees.
static const colour_scale ERROR_SCALE = {SEQUENTIAL, 5, 20, 0.0, 2.0};

// A band includes its lower edge. On the declination scale -12.5 gives (17.5 / 60) * 30 = 8.75, so
// band 8, which runs from -14 to -12.
static int level_of(const colour_scale &scale, double value) {
    double t = std::floor((value - scale.low) / (scale.high - scale.low) * scale.levels);
    if (!(t >= 0))  // also NaN
        return 0;
    // The comparison is made in double before the cast, so a huge value is never converted to an
    // int that cannot hold it.
    return t >= scale.levels ? scale.levels - 1 : static_cast<int>(t);
}

// Places the band's middle on the anchors, taken as evenly spaced, and blends the two around it.
// Level 0 of the error scale gives 0.5 / 20 * 4 = 0.1, a tenth of the way from the first anchor to
// the second: 255, 251, 195.
static rgb colour_of(const colour_scale &scale, int level) {
    double t = (level + 0.5) / scale.levels * (scale.anchor_count - 1);
    int i = static_cast<int>(t);
    // Keeps i + 1 inside the anchors.
    if (i >= scale.anchor_count - 1)
        i = scale.anchor_count - 2;
    double f = t - i;
    const rgb &a = scale.anchors[i];
    const rgb &b = scale.anchors[i + 1];
    return {static_cast<int>(std::lround(a.r + f * (b.r - a.r))),
            static_cast<int>(std::lround(a.g + f * (b.g - a.g))),
            static_cast<int>(std::lround(a.b + f * (b.b - a.b)))};
}

// Used for the page title and subtitle, which come from the caller. Panel titles and legend
// captions are printed as they are, so they may hold entities but must already be valid markup.
static void write_escaped(FILE *out, const char *text) {
    for (; *text != '\0'; ++text) {
        switch (*text) {
        case '&': std::fputs("&amp;", out); break;
        case '<': std::fputs("&lt;", out); break;
        case '>': std::fputs("&gt;", out); break;
        case '"': std::fputs("&quot;", out); break;
        default: std::fputc(*text, out);
        }
    }
}

// "60&#176;S", "0&#176;", "120&#176;E": whole degrees with a hemisphere.
static void write_degrees(FILE *out, int degrees, char positive, char negative) {
    if (degrees == 0)
        std::fputs("0&#176;", out);
    else
        std::fprintf(out, "%d&#176;%c", std::abs(degrees), degrees > 0 ? positive : negative);
}

// The panel at x: one path per colour band, made of the horizontal runs of
// cells in it.
static void write_cells(FILE *out, int x, const int8_t level[MAP_ROWS][MAP_COLS], const colour_scale &scale) {
    // Inside the group one unit is one cell, so columns and rows serve directly as path
    // coordinates.
    std::fprintf(out, "<g transform=\"translate(%d %d) scale(%d)\" shape-rendering=\"crispEdges\">\n",
                 x, TOP, SCALE);
    for (int l = 0; l < scale.levels; ++l) {
        bool begun = false;
        for (int r = 0; r < MAP_ROWS; ++r) {
            for (int c = 0; c < MAP_COLS;) {
                if (level[r][c] != l) {
                    ++c;
                    continue;
                }
                // Cells 10 to 13 of row 5 become one rectangle, "M10 5h4v1h-4z". A run ends at the
                // row's end at the latest.
                int run = 1;
                while (c + run < MAP_COLS && level[r][c + run] == l)
                    ++run;
                // The path is opened at the band's first run, so a band without cells writes
                // nothing.
                if (!begun) {
                    rgb k = colour_of(scale, l);
                    std::fprintf(out, "<path fill=\"#%02x%02x%02x\" d=\"", k.r, k.g, k.b);
                    begun = true;
                }
                std::fprintf(out, "M%d %dh%dv1h-%dz", c, r, run, run);
                c += run;
            }
        }
        if (begun)
            std::fputs("\"/>\n", out);
    }
    std::fputs("</g>\n", out);
}

// The cell edges between east and west declination over the panel at x:
// the zero line, stepwise.
static void write_zero_line(FILE *out, int x, const bool east[MAP_ROWS][MAP_COLS]) {
    std::fprintf(out, "<g transform=\"translate(%d %d) scale(%d)\">\n", x, TOP, SCALE);
    std::fputs("<path fill=\"none\" stroke=\"#000\" stroke-width=\"0.6\" "
               "stroke-linecap=\"square\" d=\"",
               out);
    for (int r = 0; r < MAP_ROWS; ++r) {
        for (int c = 0; c < MAP_COLS; ++c) {
            // Each inner edge is tested once, from the cell to its left or above it. If columns 10
            // and 11 differ in row 5, the line is "M11 5v1". The last column is not compared with
            // the first, so no line is drawn along the 180 degree meridian.
            if (c + 1 < MAP_COLS && east[r][c] != east[r][c + 1])
                std::fprintf(out, "M%d %dv1", c + 1, r);
            if (r + 1 < MAP_ROWS && east[r][c] != east[r + 1][c])
                std::fprintf(out, "M%d %dh1", c, r + 1);
        }
    }
    std::fputs("\"/>\n</g>\n", out);
}

// Frame, 30-degree graticule, axis labels and title of the panel at x.
static void write_axes(FILE *out, int x, const char *title) {
    std::fprintf(out,
                 "<g transform=\"translate(%d %d) scale(%d)\" fill=\"none\" stroke=\"#000\">\n"
                 "<path stroke-opacity=\"0.25\" stroke-width=\"0.3\" d=\"",
                 x, TOP, SCALE);
    // Counted from the north edge, so 30 is the parallel 60 N. The panel's own edges are left to
    // the frame.
    for (int lat = 30; lat < 180; lat += 30)
        std::fprintf(out, "M0 %dh%d", lat, MAP_COLS);
    for (int lon = 30; lon < 360; lon += 30)
        std::fprintf(out, "M%d 0v%d", lon, MAP_ROWS);
    std::fprintf(out, "\"/>\n<rect width=\"%d\" height=\"%d\" stroke-width=\"0.5\"/>\n</g>\n",
                 MAP_COLS, MAP_ROWS);

    for (int lat = -90; lat <= 90; lat += 30) {
        // The extra 4 pixels lower the baseline so that the text sits about level with its
        // parallel: 60 N is at 76 + 60 + 4 = 140.
        std::fprintf(out, "<text x=\"%d\" y=\"%d\" text-anchor=\"end\">", x - 6,
                     TOP + (90 - lat) * SCALE + 4);
        write_degrees(out, lat, 'N', 'S');
        std::fputs("</text>\n", out);
    }
    for (int lon = -180; lon <= 180; lon += 60) {
        std::fprintf(out, "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">",
                     x + (lon + 180) * SCALE, TOP + PANEL_H + 16);
        write_degrees(out, lon, 'E', 'W');
        std::fputs("</text>\n", out);
    }
    std::fprintf(out,
                 "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">longitude</text>\n"
                 "<text transform=\"translate(%d %d) rotate(-90)\" "
                 "text-anchor=\"middle\">latitude</text>\n"
                 "<text x=\"%d\" y=\"%d\" font-size=\"14\" font-weight=\"bold\">%s</text>\n",
                 x + PANEL_W / 2, TOP + PANEL_H + 32, x - 50, TOP + PANEL_H / 2, x, TOP - 8,
                 title);
}

// A bar of the scale's bands under the panel at x, with ticks at every step
// from low to high and a caption above.
static void write_legend(FILE *out, int x, const colour_scale &scale, double step,
                         const char *caption) {
    int bar_x = x + (PANEL_W - LEGEND_W) / 2;
    int bar_y = TOP + PANEL_H + 58;
    std::fprintf(out, "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">%s</text>\n",
                 x + PANEL_W / 2, bar_y - 6, caption);
    // A double, so that a level count that does not divide 360 still fills the bar. The two scales
    // here give bands of 12 and 18 pixels.
    double band_w = static_cast<double>(LEGEND_W) / scale.levels;
    for (int l = 0; l < scale.levels; ++l) {
        rgb k = colour_of(scale, l);
        std::fprintf(out,
                     "<rect x=\"%.1f\" y=\"%d\" width=\"%.1f\" height=\"12\" "
                     "fill=\"#%02x%02x%02x\"/>\n",
                     bar_x + l * band_w, bar_y, band_w, k.r, k.g, k.b);
    }
    std::fprintf(out, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"12\" fill=\"none\" "
                      "stroke=\"#000\" stroke-width=\"0.5\"/>\n",
                 bar_x, bar_y, LEGEND_W);
    // Rounded, since the quotient may fall just under a whole number. step must divide the range
    // evenly, because the ticks are spread evenly over the bar while the labels advance by step:
    // 60 / 10 gives 6 intervals and 7 ticks.
    int ticks = static_cast<int>(std::lround((scale.high - scale.low) / step));
    for (int i = 0; i <= ticks; ++i) {
        double tx = bar_x + static_cast<double>(LEGEND_W) * i / ticks;
        std::fprintf(out,
                     "<path d=\"M%.1f %dv4\" stroke=\"#000\"/>"
                     "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%g</text>\n",
                     tx, bar_y + 12, tx, bar_y + 28, scale.low + i * step);
    }
}

void write_accuracy_map(FILE *out, const table_view &table, const field_at_date &field,
                        const char *title, const char *subtitle) {
    // The arrays have 64,800 elements each and are static to stay off the stack. Each call refills
    // them completely, but two calls must not run at the same time.
    static int8_t declination_level[MAP_ROWS][MAP_COLS];
    static int8_t error_level[MAP_ROWS][MAP_COLS];
    static bool east[MAP_ROWS][MAP_COLS];
    for (int r = 0; r < MAP_ROWS; ++r) {
        for (int c = 0; c < MAP_COLS; ++c) {
            // Cells are sampled at their centres, from 89.5 down to -89.5 and from -179.5 up to
            // 179.5, so neither a pole nor the 180 degree meridian is looked up.
            double lat = 89.5 - r;
            double lon = -179.5 + c;
            double d = lookup_declination(table, static_cast<float>(lat), static_cast<float>(lon));
            declination_level[r][c] = static_cast<int8_t>(level_of(DECLINATION_SCALE, d));
            // Exactly zero counts as east, so the zero line runs on the west side of such a cell.
            east[r][c] = d >= 0;
            double e = std::fabs(lookup_error(table, field, lat, lon));
            error_level[r][c] = static_cast<int8_t>(level_of(ERROR_SCALE, e));
        }
    }

    const int right = LEFT + PANEL_W + GAP;
    std::fprintf(out,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                 "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"12\">\n"
                 "<rect width=\"100%%\" height=\"100%%\" fill=\"#fff\"/>\n"
                 "<text x=\"%d\" y=\"24\" font-size=\"16\" font-weight=\"bold\">",
                 PAGE_W, PAGE_H, PAGE_W, PAGE_H, LEFT);
    write_escaped(out, title);
    std::fprintf(out, "</text>\n<text x=\"%d\" y=\"44\">", LEFT);
    write_escaped(out, subtitle);
    std::fputs("</text>\n", out);

    write_cells(out, LEFT, declination_level, DECLINATION_SCALE);
    write_zero_line(out, LEFT, east);
    write_cells(out, right, error_level, ERROR_SCALE);

    write_axes(out, LEFT, "Declination of the table (black: zero line)");
    write_axes(out, right, "Lookup error against the model");
    write_legend(out, LEFT, DECLINATION_SCALE, 10.0,
                 "declination in degrees, west negative, east positive (ends saturate)");
    write_legend(out, right, ERROR_SCALE, 0.5,
                 "|lookup &#8722; model| in degrees (2 and above saturate)");
    std::fputs("</svg>\n", out);
}
