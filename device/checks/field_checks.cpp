// The on-target checks of the other quantities and of the rates: today's
// inclination and horizontal intensity tables pass decl_check and answer
// decl_value as the host does, decl_zone tells the host's zone, and
// decl_lookup_at carries today's table by its rates as the host does (NaN
// outside the rates' validity). One line per failure and a summary; status
// 0 when all hold.
#include "check_support.h"
#include "node_hash.h"

static void check_zones() {
    for (int16_t i = 0; i < CHECK_POINTS; i++) {
        int zone = decl_zone(&horizontal_table, read_float(&check_points[i][CHECK_LATITUDE]),
                             read_float(&check_points[i][CHECK_LONGITUDE]));
        if (zone != static_cast<int>(read_float(&check_points[i][CHECK_ZONE])))
            fail("zone", i, zone);
    }
    // Only a table of H tells the zone.
    if (decl_zone(&inclination_table, 0.0f, 0.0f) != DECL_ZONE_UNRELIABLE)
        fail("zone of inclination", 0, 0);
}

int main() {
    check_table("inclination check", &inclination_table, DECL_OK);
    check_table("horizontal check", &horizontal_table, DECL_OK);
    check_table("rates check", &today_rates, DECL_OK);
    check_table("packed rates check", &today_rates_packed, DECL_OK);
    if (node_hash(&today_rates_packed) != node_hash(&today_rates))
        fail("packed rates nodes", 0, 0);
    if (decl_check_rates(&today_table, &today_rates) != DECL_OK)
        fail("rates pair", decl_check_rates(&today_table, &today_rates), 0);
    if (decl_check_rates(&today_table, &inclination_table) != DECL_ERROR_RATES)
        fail("rates of another quantity", 0, 0);

    check_column("today value", CALL_VALUE, &today_table, CHECK_TODAY);
    check_column("inclination", CALL_VALUE, &inclination_table, CHECK_INCLINATION);
    check_column("horizontal", CALL_VALUE, &horizontal_table, CHECK_HORIZONTAL);
    check_column("lookup at", CALL_AT, &today_table, CHECK_AT, &today_rates);
    check_column("lookup at, packed rates", CALL_AT, &today_table, CHECK_AT, &today_rates_packed);
    check_zones();
    // decl_lookup is declination's alone.
    float refused = decl_lookup(&inclination_table, 0.0f, 0.0f);
    if (refused == refused)
        fail("lookup of inclination", 0, 0);

    out_text("field checks: inclination, horizontal intensity and rates, ");
    out_int(CHECK_POINTS);
    out_text(" zones");
    finish_checks("");
}
