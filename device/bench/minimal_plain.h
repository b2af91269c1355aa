// The benchmark's minimal plain lookup (minimal_plain.cpp).
#ifndef DEVICE_MINIMAL_PLAIN_H
#define DEVICE_MINIMAL_PLAIN_H

// The declination in degrees from the built-in table's plain grid.
float minimal_plain_lookup(float latitude, float longitude);

// The same, refusing a latitude beyond -90..90 or a coordinate that is not
// finite (NaN) and wrapping the longitude (checked_minimal_plain.cpp).
float checked_minimal_plain_lookup(float latitude, float longitude);

// The same for the plain grid of the budget table the firmware is built
// with (minimal_design.cpp).
float minimal_design_lookup(float latitude, float longitude);

#endif
