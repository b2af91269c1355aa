// The word of a heading-quality zone (decl_zone), as the programs print it.
#ifndef DECLINATION_ZONE_WORD_H
#define DECLINATION_ZONE_WORD_H

#include "declination.h"

inline const char *zone_word(int zone)
{
    switch (zone) {
    case DECL_ZONE_OK: return "OK";
    case DECL_ZONE_CAUTION: return "CAUTION";
    case DECL_ZONE_UNRELIABLE: return "UNRELIABLE";
    default: return "?";
    }
}

#endif
