// The words of a heading-quality zone (decl_zone) and of a field check
// (decl_field_check), as the programs print them.
#ifndef DECLINATION_ZONE_WORD_H
#define DECLINATION_ZONE_WORD_H

#include "declination.h"

inline const char *zone_word(int zone) {
    switch (zone) {
    case DECL_ZONE_OK: return "OK";
    case DECL_ZONE_CAUTION: return "CAUTION";
    case DECL_ZONE_UNRELIABLE: return "UNRELIABLE";
    default: return "?";
    }
}

// The word of a field check (decl_field_check).
inline const char *field_word(int field) {
    switch (field) {
    case DECL_FIELD_OK: return "FIELD_OK";
    case DECL_FIELD_F_OUT: return "F_OUT";
    case DECL_FIELD_I_OUT: return "I_OUT";
    case DECL_FIELD_BOTH_OUT: return "F_AND_I_OUT";
    default: return "FIELD_UNKNOWN";
    }
}

#endif
