// The approximate declination at any point, interpolated bilinearly between
// the four grid nodes around it.
#ifndef DECLINATION_LOOKUP_H
#define DECLINATION_LOOKUP_H

#include "table_format.h"

// Latitude and longitude in degrees; beyond +-90 and +-180 they are clamped.
// Interpolates along longitude in the southern and northern row of the cell,
// then along latitude. Longitude does not wrap: column 72 (180) is a node of
// its own. At latitude 90 or longitude 180 the neighbours outside the grid
// carry no weight and are not read. Nodes more than half a turn apart (179
// beside -179) are interpolated the short way round, and the result lies
// within -180..180.
// A NaN latitude or longitude gives NaN, and the table is not read.
float lookup_declination(const table_view &table, float latitude, float longitude);

// The same for the table built into the tool.
float lookup_declination(float latitude, float longitude);

#endif
