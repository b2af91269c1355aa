// The library's footprint: decl_lookup at sixteen points over Serial, and
// (FOOTPRINT_LIBRARY 0) the same sketch printing a number it computes
// from each point without the library.
#if FOOTPRINT_LIBRARY
#include <declination.h>
#include <declination_table.h>
#endif

static const float points[16][2] PROGMEM = {
    {45.5f, -122.7f}, {-33.9f, 18.4f}, {51.5f, -0.1f},    {35.7f, 139.7f}, {-77.8f, 166.7f}, {64.8f, -147.7f},
    {0.0f, 0.0f},     {-90.0f, 0.0f},  {89.9f, 179.9f},   {12.5f, 180.0f}, {40.0f, -160.0f}, {-20.0f, 60.0f},
    {72.3f, -40.1f},  {-54.8f, -68.3f}, {19.4f, -99.1f}, {-64.0f, 137.0f},
};

void setup()
{
    Serial.begin(9600);
    for (int i = 0; i < 16; i++) {
        float latitude = pgm_read_float(&points[i][0]);
        float longitude = pgm_read_float(&points[i][1]);
#if FOOTPRINT_LIBRARY
        Serial.println(decl_lookup(&decl_table_world, latitude, longitude), 2);
#else
        Serial.println(latitude * 0.25f - longitude / 8.0f, 2);
#endif
    }
}

void loop()
{
}
