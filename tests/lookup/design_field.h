// A smooth declination field in a design's stored units for the lookup
// tests, well away from the half turn except in the row below the north
// pole, which goes round the whole turn: nodes of every size and sign.
#ifndef DECLINATION_TESTS_DESIGN_FIELD_H
#define DECLINATION_TESTS_DESIGN_FIELD_H

#include <cmath>

#include "table_packer.h"

inline node_grid design_field(const table_design &d) {
    node_grid grid{};
    for (int r = 0; r < d.rows(); r++)
        for (int c = 0; c < d.columns(); c++) {
            double lat = -90 + d.step * r, lon = -180 + d.step * (c % (d.columns() - 1));
            double degrees = 40 * std::sin(lon * M_PI / 180) * std::cos(lat * M_PI / 180) + lat / 3;
            if (r == d.rows() - 2)
                degrees = lon;  // round the whole turn
            grid.value[r][c] = static_cast<int16_t>(std::lround(degrees * d.divisions));
        }
    return grid;
}

#endif
