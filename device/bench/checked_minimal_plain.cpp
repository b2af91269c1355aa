// The benchmark's checked minimal plain lookup: the minimal plain lookup
// (minimal_plain.cpp) as a careful firmware calls it, refusing a latitude
// beyond -90..90 or a coordinate that is not finite (NaN) and bringing a
// longitude beyond -180..180 back by whole turns (floorf, which unlike
// fmodf sets no errno): the second baseline the core's lookups are set
// against.
#include <math.h>

#include "minimal_plain.h"

float checked_minimal_plain_lookup(float latitude, float longitude) {
    if (!(latitude >= -90.0f && latitude <= 90.0f) || !(longitude - longitude == 0.0f))
        return NAN;
    if (longitude > 180.0f || longitude < -180.0f) {
        longitude -= 360.0f * floorf((longitude + 180.0f) * (1.0f / 360.0f));
    }
    return minimal_plain_lookup(latitude, longitude);
}
