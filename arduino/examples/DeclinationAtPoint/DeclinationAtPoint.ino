// The magnetic declination at a point, over Serial.
//
// declination_table.h holds the library's world table, decl_table_world
// (every 5 degrees, in flash), for the date its comment gives;
// decl_try_lookup interpolates it and says by its code whether there is an
// answer (a NaN test is folded away under -ffast-math). The table is
// checked once in setup(), as any table should be before use.
#include <declination.h>
#include <declination_table.h>

const float latitude = 45.5f;     // degrees north
const float longitude = -122.7f;  // degrees east

void setup()
{
    Serial.begin(9600);
    int check = decl_check(&decl_table_world);
    if (check != DECL_OK) {
        Serial.print(F("The table is damaged: decl_check gives "));
        Serial.println(check);
        return;
    }
    Serial.println(F("The table passes decl_check."));

    float declination;
    int status = decl_try_lookup(&decl_table_world, latitude, longitude, &declination);
    if (status != DECL_OK) {  // DECL_ERROR_LATITUDE: beyond 90 degrees or not finite, ...
        Serial.print(F("No declination there: decl_try_lookup gives "));
        Serial.println(status);
        return;
    }
    Serial.print(F("Declination at "));
    Serial.print(latitude, 2);
    Serial.print(F(", "));
    Serial.print(longitude, 2);
    Serial.print(F(": "));
    Serial.print(declination, 2);
    Serial.println(F(" degrees (east positive)"));
}

void loop()
{
}
