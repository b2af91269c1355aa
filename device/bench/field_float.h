// The full degree-12 field model in single precision, for the benchmark:
// the model prepared once for a date on the host (device_data), evaluated
// here point by point as tools/field_calculator does in double.
#ifndef DEVICE_FIELD_FLOAT_H
#define DEVICE_FIELD_FLOAT_H

// Declination in degrees at a geodetic latitude and longitude, 100 m up.
float field_declination(float latitude, float longitude);

#endif
