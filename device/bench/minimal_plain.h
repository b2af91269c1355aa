// The benchmark's minimal plain lookup (minimal_plain.cpp).
#ifndef DEVICE_MINIMAL_PLAIN_H
#define DEVICE_MINIMAL_PLAIN_H

// The declination in degrees from the built-in table's plain grid.
float minimal_plain_lookup(float latitude, float longitude);

#endif
