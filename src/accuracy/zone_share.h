// How often a table of the horizontal intensity puts a point in the
// model's heading-quality zone.
#ifndef TABLE_ACCURACY_ZONE_SHARE_H
#define TABLE_ACCURACY_ZONE_SHARE_H

#include "field_model.h"
#include "table_format.h"

// The zone (enum decl_heading_zone) of a horizontal intensity in nT, by the same
// thresholds as decl_zone.
int zone_of_intensity(double h_nt);

struct zone_share {
    long points;
    long agree;     // points where the table's zone is the model's
    long table[3];  // points in each zone, by the table
    long model[3];  // and by the model
};

// Over points spread uniformly over the whole sphere (the seeded points of
// sphere_points.h, at the tables' height).
zone_share measure_zone_share(const decl_table &table_of_h, const field_at_date &field, long points);

#endif
