/*
 * Draws a table as an SVG page of two panels side by side, its values on the left and the absolute
 * lookup error on the right. write_accuracy_map first samples table and model at the centre of
 * each cell and stores the results as small band numbers and true/false grids; the drawing helpers
 * then work from those grids and never see the table. level_of and colour_of are the two halves of
 * a colour_scale, value to band and band to colour. Output goes straight to the stream in paint
 * order, so what is written later covers what came before.
 */
#include "accuracy_map.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "lookup.h"
#include "lookup_error.h"
#include "zone_share.h"
#include "zone_word.h"

// Cells are one degree; row 0 is the northernmost, column 0 starts at 180 W.
constexpr int MAP_ROWS = 180;
constexpr int MAP_COLS = 360;

// Page layout in pixels. Cells are drawn in degree units and scaled.
constexpr int SCALE = 2;
constexpr int PANEL_W = MAP_COLS * SCALE;
constexpr int PANEL_H = MAP_ROWS * SCALE;
constexpr int LEFT = 80;
constexpr int GAP = 100;
constexpr int TOP = 76;
// The page comes to 80 + 2 * 720 + 100 + 30 = 1650 by 76 + 360 + 110 = 546 pixels. The 110 under
// the panels has to hold the axis labels and the legend, whose lowest text sits 58 + 28 = 86 below
// the panel edge; keep them in step when moving either.
constexpr int PAGE_W = LEFT + 2 * PANEL_W + GAP + 30;
constexpr int PAGE_H = TOP + PANEL_H + 110;
constexpr int LEGEND_W = 360;

struct rgb {
    int r, g, b;
};

// Values from low to high map to levels equal bands; a value outside the
// range takes the end band. Each band's colour is the anchors' blend at the
// band's middle.
struct colour_scale {
    // Blending reads two neighbouring anchors, so a scale needs at least two unless anchor_count
    // equals levels. The map keeps band numbers in int8_t, which limits levels to 127.
    const rgb *anchors;
    int anchor_count;
    int levels;
    double low, high;
};

// Both scales that use these anchors have an even number of levels and a range symmetric about
// zero, so zero is an edge between two bands and the pale middle anchor falls between them. With
// 30 levels from -30 to 30, zero itself opens band 15.
static const rgb DIVERGING[] = {
    {33, 102, 172}, {103, 169, 207}, {247, 247, 247}, {239, 138, 98}, {178, 24, 43}};
static const rgb SEQUENTIAL[] = {
    {255, 255, 204}, {254, 217, 118}, {253, 141, 60}, {227, 26, 28}, {128, 0, 38}};

// The heading-quality zones, one colour each: OK, CAUTION, UNRELIABLE.
static const rgb ZONE_COLOURS[] = {{230, 236, 240}, {253, 174, 97}, {178, 24, 43}};

// 2-degree bands, west blue and east red, saturating at 30 degrees.
static const colour_scale DECLINATION_SCALE = {DIVERGING, 5, 30, -30.0, 30.0};
// 0.1-degree bands of |error|, saturating at 2 degrees.
static const colour_scale ERROR_SCALE = {SEQUENTIAL, 5, 20, 0.0, 2.0};
// 10-degree bands of inclination, up blue and down red.
static const colour_scale INCLINATION_SCALE = {DIVERGING, 5, 18, -90.0, 90.0};
// 2500 nT bands of total intensity from 20000 to 70000 nT.
static const colour_scale TOTAL_SCALE = {SEQUENTIAL, 5, 20, 20000.0, 70000.0};
// 10 nT bands of |error|, saturating at 200 nT.
static const colour_scale INTENSITY_ERROR_SCALE = {SEQUENTIAL, 5, 20, 0.0, 200.0};
// A scale with one anchor a level is a set of categories.
static const colour_scale ZONE_SCALE = {ZONE_COLOURS, 3, 3, 0.0, 3.0};

// What the map shows of each quantity: the table's value in the left panel
// (for horizontal intensity its zones, with the model's zone borders drawn
// over them), its error in the right.
struct map_style {
    const colour_scale *value_scale;
    // Distance between legend ticks in the scale's own unit. It should divide high - low evenly:
    // 10 over the 60 degrees of declination gives 6 intervals and 7 ticks.
    double value_step;
    // Titles and captions go into the SVG unescaped, which is what lets them use character
    // references for the minus sign. A bare ampersand or angle bracket here would break the
    // document.
    const char *value_title;
    const char *value_caption;
    const colour_scale *error_scale;
    double error_step;
    const char *error_caption;
};

static const map_style DECLINATION_STYLE = {
    &DECLINATION_SCALE,
    10.0,
    "Declination of the table (black: zero line)",
    "declination in degrees, west negative, east positive (ends saturate)",
    &ERROR_SCALE,
    0.5,
    "|lookup &#8722; model| in degrees (2 and above saturate)"};
static const map_style INCLINATION_STYLE = {&INCLINATION_SCALE,
                                            30.0,
                                            "Inclination of the table (black: magnetic equator)",
                                            "inclination in degrees, up negative, down positive",
                                            &ERROR_SCALE,
                                            0.5,
                                            "|lookup &#8722; model| in degrees (2 and above saturate)"};
// The left legend of this style comes from write_zone_legend, which brings its own words in place
// of a step and a caption.
static const map_style HORIZONTAL_STYLE = {
    &ZONE_SCALE,
    1.0,
    "Heading zones of the table (black: the model's borders at 6000 and 2000 nT)",
    "",
    &INTENSITY_ERROR_SCALE,
    50.0,
    "|lookup &#8722; model| in nT (200 and above saturate)"};
static const map_style TOTAL_STYLE = {&TOTAL_SCALE,
                                      10000.0,
                                      "Total intensity of the table",
                                      "total intensity in nT (ends saturate)",
                                      &INTENSITY_ERROR_SCALE,
                                      50.0,
                                      "|lookup &#8722; model| in nT (200 and above saturate)"};

// Any quantity without a case of its own is drawn with the declination style. The reference is to
// a static object, so it stays valid.
static const map_style &style_of(int quantity) {
    switch (quantity) {
    case DECL_QUANTITY_INCLINATION: return INCLINATION_STYLE;
    case DECL_QUANTITY_HORIZONTAL: return HORIZONTAL_STYLE;
    case DECL_QUANTITY_TOTAL: return TOTAL_STYLE;
    default: return DECLINATION_STYLE;
    }
}

static int level_of(const colour_scale &scale, double value) {
    double t = std::floor((value - scale.low) / (scale.high - scale.low) * scale.levels);
    // Written as a negated comparison because NaN fails every comparison; t < 0 would let it
    // through to the cast below.
    if (!(t >= 0))  // also NaN
        return 0;
    // The upper limit is tested while t is still a double, since casting a value too large for int
    // is undefined.
    return t >= scale.levels ? scale.levels - 1 : static_cast<int>(t);
}

// level must lie in 0 to levels - 1, as level_of returns it; it is not checked here.
static rgb colour_of(const colour_scale &scale, int level) {
    if (scale.anchor_count == scale.levels)
        return scale.anchors[level];
    // The band's middle, measured in anchor intervals. Band 0 of 30 over 5 anchors gives 0.5 / 30
    // * 4 = 0.067, so the colour lies 7 % of the way from the first anchor to the second: 38, 106,
    // 174 for DIVERGING.
    double t = (level + 0.5) / scale.levels * (scale.anchor_count - 1);
    int i = static_cast<int>(t);
    // Keeps i + 1 inside the anchors if t should ever reach the last one.
    if (i >= scale.anchor_count - 1)
        i = scale.anchor_count - 2;
    double f = t - i;
    const rgb &a = scale.anchors[i];
    const rgb &b = scale.anchors[i + 1];
    return {static_cast<int>(std::lround(a.r + f * (b.r - a.r))),
            static_cast<int>(std::lround(a.g + f * (b.g - a.g))),
            static_cast<int>(std::lround(a.b + f * (b.b - a.b)))};
}

// For the caller's plain text only; the built-in titles already hold character references, which
// this would spoil. Bytes of multi-byte UTF-8 characters match no case and pass through unchanged,
// as the document declares that encoding.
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
    // The group's transform lets the paths use column and row numbers as coordinates. SVG's y
    // grows downwards, as the rows do from north to south. Crisp edges keep the background from
    // showing as hairlines between touching cells.
    std::fprintf(out, "<g transform=\"translate(%d %d) scale(%d)\" shape-rendering=\"crispEdges\">\n", x, TOP,
                 SCALE);
    // Scans the whole grid once for each band, so that a colour is written once and not with every
    // run. A cell whose level is outside 0 to levels - 1 would match no band and stay blank.
    for (int l = 0; l < scale.levels; ++l) {
        bool begun = false;
        for (int r = 0; r < MAP_ROWS; ++r) {
            for (int c = 0; c < MAP_COLS;) {
                if (level[r][c] != l) {
                    ++c;
                    continue;
                }
                int run = 1;
                while (c + run < MAP_COLS && level[r][c + run] == l)
                    ++run;
                // The path opens at the band's first run, so a band without cells leaves no empty
                // element behind.
                if (!begun) {
                    rgb k = colour_of(scale, l);
                    std::fprintf(out, "<path fill=\"#%02x%02x%02x\" d=\"", k.r, k.g, k.b);
                    begun = true;
                }
                // One closed rectangle, a cell high: a run of 3 from column 5 in row 10 becomes
                // "M5 10h3v1h-3z".
                std::fprintf(out, "M%d %dh%dv1h-%dz", c, r, run, run);
                c += run;
            }
        }
        if (begun)
            std::fputs("\"/>\n", out);
    }
    std::fputs("</g>\n", out);
}

// The cell edges between true and false cells over the panel at x, such as
// the zero line between east and west declination, stepwise.
static void write_border_line(FILE *out, int x, const bool east[MAP_ROWS][MAP_COLS]) {
    std::fprintf(out, "<g transform=\"translate(%d %d) scale(%d)\">\n", x, TOP, SCALE);
    std::fputs("<path fill=\"none\" stroke=\"#000\" stroke-width=\"0.6\" "
               "stroke-linecap=\"square\" d=\"",
               out);
    for (int r = 0; r < MAP_ROWS; ++r) {
        for (int c = 0; c < MAP_COLS; ++c) {
            // Each cell looks only at its right and lower neighbours, so a shared edge is drawn
            // once. True at column 4 and false at column 5 of row 10 gives "M5 10v1". The first
            // and last columns are not compared, though they meet on the globe, because on the map
            // they are the panel's two sides.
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
    // Counts degrees from the top edge, not latitude: the line at 30 is 60 N. The edges at 0 and
    // 180 are left to the frame.
    for (int lat = 30; lat < 180; lat += 30)
        std::fprintf(out, "M0 %dh%d", lat, MAP_COLS);
    for (int lon = 30; lon < 360; lon += 30)
        std::fprintf(out, "M%d 0v%d", lon, MAP_ROWS);
    std::fprintf(out, "\"/>\n<rect width=\"%d\" height=\"%d\" stroke-width=\"0.5\"/>\n</g>\n", MAP_COLS,
                 MAP_ROWS);

    // Labels stand outside the scaled group, in page pixels, so that SCALE does not enlarge the
    // text. Latitude 60 lands at 76 + 30 * 2 + 4 = 140, the 4 lowering the baseline so the text
    // looks centred on its line.
    for (int lat = -90; lat <= 90; lat += 30) {
        std::fprintf(out, "<text x=\"%d\" y=\"%d\" text-anchor=\"end\">", x - 6,
                     TOP + (90 - lat) * SCALE + 4);
        write_degrees(out, lat, 'N', 'S');
        std::fputs("</text>\n", out);
    }
    // Labelled at every second graticule line. Both ends are the same meridian and read 180 W and
    // 180 E.
    for (int lon = -180; lon <= 180; lon += 60) {
        std::fprintf(out, "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">", x + (lon + 180) * SCALE,
                     TOP + PANEL_H + 16);
        write_degrees(out, lon, 'E', 'W');
        std::fputs("</text>\n", out);
    }
    std::fprintf(out,
                 "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">longitude</text>\n"
                 "<text transform=\"translate(%d %d) rotate(-90)\" "
                 "text-anchor=\"middle\">latitude</text>\n"
                 "<text x=\"%d\" y=\"%d\" font-size=\"14\" font-weight=\"bold\">%s</text>\n",
                 x + PANEL_W / 2, TOP + PANEL_H + 32, x - 50, TOP + PANEL_H / 2, x, TOP - 8, title);
}

// A bar of the scale's bands under the panel at x, with ticks at every step
// from low to high and a caption above.
static void write_legend(FILE *out, int x, const colour_scale &scale, double step, const char *caption) {
    // Centres the bar under the panel: 720 - 360 leaves 180 pixels on either side.
    int bar_x = x + (PANEL_W - LEGEND_W) / 2;
    int bar_y = TOP + PANEL_H + 58;
    std::fprintf(out, "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">%s</text>\n", x + PANEL_W / 2,
                 bar_y - 6, caption);
    // Kept as a double because LEGEND_W need not be a multiple of levels; here the bands are 12 to
    // 20 pixels wide.
    double band_w = static_cast<double>(LEGEND_W) / scale.levels;
    for (int l = 0; l < scale.levels; ++l) {
        rgb k = colour_of(scale, l);
        std::fprintf(out,
                     "<rect x=\"%.1f\" y=\"%d\" width=\"%.1f\" height=\"12\" "
                     "fill=\"#%02x%02x%02x\"/>\n",
                     bar_x + l * band_w, bar_y, band_w, k.r, k.g, k.b);
    }
    std::fprintf(out,
                 "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"12\" fill=\"none\" "
                 "stroke=\"#000\" stroke-width=\"0.5\"/>\n",
                 bar_x, bar_y, LEGEND_W);
    // Rounded, not truncated, so that a quotient just under a whole number does not lose the last
    // tick. Ticks are spread evenly over the bar while their labels count in steps from low, so
    // the two agree only if step divides the range.
    int ticks = static_cast<int>(std::lround((scale.high - scale.low) / step));
    for (int i = 0; i <= ticks; ++i) {
        double tx = bar_x + static_cast<double>(LEGEND_W) * i / ticks;
        std::fprintf(out,
                     "<path d=\"M%.1f %dv4\" stroke=\"#000\"/>"
                     "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%g</text>\n",
                     tx, bar_y + 12, tx, bar_y + 28, scale.low + i * step);
    }
}

// Three swatches with the zone words under the panel at x.
static void write_zone_legend(FILE *out, int x) {
    int bar_x = x + (PANEL_W - LEGEND_W) / 2;
    int bar_y = TOP + PANEL_H + 58;
    const char *meaning[] = {"H at least 6000 nT", "H below 6000 nT", "H below 2000 nT"};
    // z is zone number, colour index and argument of zone_word at once, so all three must keep the
    // same order. The swatches start 120 pixels apart. The limits in the words are plain text and
    // do not follow a change of the zone constants.
    for (int z = 0; z < 3; ++z) {
        int sx = bar_x + z * LEGEND_W / 3;
        rgb k = ZONE_COLOURS[z];
        std::fprintf(out,
                     "<rect x=\"%d\" y=\"%d\" width=\"14\" height=\"12\" fill=\"#%02x%02x%02x\" "
                     "stroke=\"#000\" stroke-width=\"0.5\"/>\n"
                     "<text x=\"%d\" y=\"%d\">%s</text>\n<text x=\"%d\" y=\"%d\">%s</text>\n",
                     sx, bar_y, k.r, k.g, k.b, sx + 20, bar_y + 10, zone_word(z), sx + 20, bar_y + 26,
                     meaning[z]);
    }
}

void write_accuracy_map(FILE *out, const decl_table &table, const field_at_date &field, const char *title,
                        const char *subtitle) {
    // Static because the four grids take about 250 KB together, much for a stack. Calls therefore
    // share them and must not overlap, for instance from two threads; one call after another is
    // fine, as the loop refills every grid it later draws.
    static int8_t value_level[MAP_ROWS][MAP_COLS];
    static int8_t error_level[MAP_ROWS][MAP_COLS];
    static bool east[MAP_ROWS][MAP_COLS];
    static bool weak[MAP_ROWS][MAP_COLS];
    const map_style &style = style_of(table.quantity);
    const bool zones = table.quantity == DECL_QUANTITY_HORIZONTAL;
    for (int r = 0; r < MAP_ROWS; ++r) {
        for (int c = 0; c < MAP_COLS; ++c) {
            // Cell centres, from 89.5 down to -89.5 and from -179.5 up to 179.5, so no sample
            // falls on a pole or on the 180 degree meridian. Halves like these are exact in float,
            // so the casts lose nothing.
            double lat = 89.5 - r;
            double lon = -179.5 + c;
            float flat = static_cast<float>(lat), flon = static_cast<float>(lon);
            double v = decl_value(&table, flat, flon);
            if (zones) {
                // The model's zones, as two sets of cells to draw the borders of.
                int model = zone_of_intensity(evaluate_geodetic(field, flat, flon, ACCURACY_HEIGHT_KM).h);
                // The zone code itself is the band number, so the codes must run from 0 in the
                // order of ZONE_COLOURS. The fill shows the table's zone and the grids below the
                // model's; where a border strays from the colour change, the two disagree.
                value_level[r][c] = static_cast<int8_t>(decl_zone(&table, flat, flon));
                // A true/false grid can separate only two sets, so three zones need two: the edge
                // of the OK cells is the 6000 nT border, the edge of the UNRELIABLE cells the 2000
                // nT one.
                east[r][c] = model == DECL_ZONE_OK;
                weak[r][c] = model == DECL_ZONE_UNRELIABLE;
            } else {
                value_level[r][c] = static_cast<int8_t>(level_of(*style.value_scale, v));
                // Zero counts as east, just as level_of puts it in the first band above the
                // middle, so the line follows the change from blue to red.
                east[r][c] = v >= 0;
            }
            // The sign is dropped because the error scales start at 0. An error of 0.27 degrees
            // gives 0.27 / 2 * 20 = 2.7, band 2.
            double e = std::fabs(lookup_error(table, field, lat, lon));
            error_level[r][c] = static_cast<int8_t>(level_of(*style.error_scale, e));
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
    // Only these two strings come from the caller, so only they are escaped.
    write_escaped(out, title);
    std::fprintf(out, "</text>\n<text x=\"%d\" y=\"44\">", LEFT);
    write_escaped(out, subtitle);
    std::fputs("</text>\n", out);

    // Cells first, then borders, then axes: the cells are opaque and would hide any line drawn
    // before them.
    write_cells(out, LEFT, value_level, *style.value_scale);
    // Total intensity has no sign change to show, so its panel gets no line.
    if (table.quantity != DECL_QUANTITY_TOTAL)
        write_border_line(out, LEFT, east);
    if (zones)
        write_border_line(out, LEFT, weak);
    write_cells(out, right, error_level, *style.error_scale);

    write_axes(out, LEFT, style.value_title);
    write_axes(out, right, "Lookup error against the model");
    if (zones)
        write_zone_legend(out, LEFT);
    else
        write_legend(out, LEFT, *style.value_scale, style.value_step, style.value_caption);
    write_legend(out, right, *style.error_scale, style.error_step, style.error_caption);
    std::fputs("</svg>\n", out);
}
