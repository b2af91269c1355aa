/*
 * Walks the seeded points, classifies each by the table and by the model and tallies both, so a
 * given number of points is the same sample on each run.
 */
#include "zone_share.h"

#include "lookup_error.h"
#include "sphere_points.h"

int zone_of_intensity(double h_nt) {
    // A NaN fails both comparisons and so counts as unreliable.
    if (h_nt >= DECL_CAUTION_NT)
        return DECL_ZONE_OK;
    return h_nt >= DECL_UNRELIABLE_NT ? DECL_ZONE_CAUTION : DECL_ZONE_UNRELIABLE;
}

zone_share measure_zone_share(const decl_table &table_of_h, const field_at_date &field, long points) {
    zone_share share = {};
    uint64_t state = SPHERE_POINTS_SEED;
    for (long i = 0; i < points; ++i) {
        double lat, lon;
        next_sphere_point(&state, &lat, &lon);
        // Both sides get the same rounded coordinates, so no disagreement comes from the point
        // itself.
        float flat = static_cast<float>(lat), flon = static_cast<float>(lon);
        int table = decl_zone(&table_of_h, flat, flon);
        int model = zone_of_intensity(evaluate_geodetic(field, flat, flon, ACCURACY_HEIGHT_KM).h);
        ++share.points;
        ++share.table[table];
        ++share.model[model];
        if (table == model)
            ++share.agree;
    }
    return share;
}
