#include "rate_grid.h"

#include "model_grid.h"

#include <cmath>
#include <cstdio>

bool rate_grid(const calculator_model &field, const char *date_text, node_grid *rates, FILE *warnings,
               char *why, int why_size) {
    for (int r = 0; r < GRID_ROWS; ++r)
        for (int c = 0; c < GRID_COLS; ++c) {
            calculator_point point;
            if (!grid_point(r, c, date_text, &point, why, why_size))
                return false;
            // Where the calculator leaves dD out (at a magnetic pole) the
            // model's own difference is taken, as for the table's node.
            double minutes = evaluate_calculator_point(field, point).rate.d * 60.0;
            double rounded = std::round(minutes);
            if (!std::isfinite(rounded)) {
                std::snprintf(why, why_size, "latitude %d longitude %d: no declination rate", row_latitude(r),
                              column_longitude(c));
                return false;
            }
            if (std::fabs(rounded) > DECL_RATE_LIMIT) {
                // Only right at a magnetic pole, where no declination holds.
                rounded = rounded < 0 ? -DECL_RATE_LIMIT : DECL_RATE_LIMIT;
                std::fprintf(warnings,
                             "make_table: warning: latitude %d longitude %d: the declination rate "
                             "of %.1f arcminutes a year lies beyond the rate table's %d; the rate "
                             "table takes %.0f\n",
                             row_latitude(r), column_longitude(c), minutes, DECL_RATE_LIMIT, rounded);
            }
            rates->value[r][c] = static_cast<int16_t>(rounded);
        }
    return true;
}
