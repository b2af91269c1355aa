// A true heading from a magnetometer's heading, over Serial.
//
// True north is magnetic north turned by the declination. decl_try_lookup_at
// carries the library's table to the year the device is in by the table of
// the nodes' yearly change (decl_table_world_rates), within the field model's
// years. decl_zone tells, from the horizontal field, where a compass
// cannot be trusted at all: near the magnetic poles the horizontal field is
// too weak to point anywhere. Both tables are checked once in setup().
#include <declination.h>
#include <declination_table.h>
#include <declination_horizontal.h>

const float latitude = 64.8f;     // degrees north
const float longitude = -147.7f;  // degrees east
const float year = 2027.0f;       // from the device's clock or a GNSS fix

bool tables_ok = false;

// The magnetometer's heading, degrees clockwise from magnetic north. A
// stand-in here: read the sensor and apply its tilt compensation instead.
float magnetic_heading()
{
    return 90.0f;
}

void setup()
{
    Serial.begin(9600);
    int check = decl_check_rates(&decl_table_world, &decl_table_world_rates);
    int zone_check = decl_check(&decl_table_horizontal);
    if (check != DECL_OK || zone_check != DECL_OK) {
        Serial.print(F("A table is damaged: decl_check_rates gives "));
        Serial.print(check);
        Serial.print(F(", decl_check of the zone table "));
        Serial.println(zone_check);
        return;
    }
    Serial.println(F("The tables pass decl_check_rates and decl_check."));
    tables_ok = true;
}

void loop()
{
    if (!tables_ok)
        return;
    float declination;
    int status = decl_try_lookup_at(&decl_table_world, &decl_table_world_rates, latitude, longitude, year,
                                    &declination);
    if (status != DECL_OK) {  // DECL_ERROR_YEAR: a year beyond the model's; DECL_ERROR_LATITUDE, ...
        Serial.print(F("No declination for that place and year: decl_try_lookup_at gives "));
        Serial.println(status);
        delay(1000);
        return;
    }
    float heading = magnetic_heading() + declination;
    if (heading < 0)
        heading += 360;
    if (heading >= 360)
        heading -= 360;
    Serial.print(F("True heading "));
    Serial.print(heading, 1);
    Serial.print(F(" degrees (declination "));
    Serial.print(declination, 2);
    Serial.print(F(")"));
    switch (decl_zone(&decl_table_horizontal, latitude, longitude)) {
    case DECL_ZONE_OK:
        Serial.println();
        break;
    case DECL_ZONE_CAUTION:
        Serial.println(F(", caution: the horizontal field is weak here"));
        break;
    default:
        Serial.println(F(", unreliable: a compass cannot be trusted here"));
        break;
    }
    delay(1000);
}
