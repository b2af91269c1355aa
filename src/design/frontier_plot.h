// The frontier as a picture: every design's p95 on a log axis against its
// bytes in one panel and against its median lookup on the device in the
// other, each family in its own mark, the designs on the frontier named and
// the chosen one ringed, every label inside the picture.
#ifndef DESIGN_FRONTIER_PLOT_H
#define DESIGN_FRONTIER_PLOT_H

#include <cstdio>

enum plot_kind { PLOT_DIFFERENCES, PLOT_PACKED, PLOT_MODEL, PLOT_PEER };

struct plot_point {
    int kind;          // enum plot_kind
    bool whole_rows;   // a table of whole rows: a ring
    double bytes;      // in the device's flash
    double cycles;     // the median lookup; 0: not known (a peer)
    double p95;        // |latitude| <= 60
    const char *name;  // a short name, for the designs on the frontier
    bool chosen;
};

// The SVG of points into svg; title names the model, date and device, unit
// the device's ("cycles", "instructions").
void write_frontier_plot(FILE *svg, const plot_point points[], int count, const char *title,
                         const char *unit);

#endif
