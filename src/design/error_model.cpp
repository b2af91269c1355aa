#include "error_model.h"

#include <cctype>
#include <cstring>

#include "declination.h"

struct published_errors {
    const char *model;
    float d, d_h;  // degrees, degrees times nT
    float i;       // degrees
    float f, h;    // nT
};

// The publishers' error models (X, Y and Z are not quantities of a table).
static const published_errors PUBLISHED[] = {
    {"WMM2025", 0.26f, 5417.0f, 0.20f, 138.0f, 133.0f},
    {"WMM2020", 0.26f, 5625.0f, 0.21f, 145.0f, 128.0f},
    {"WMM2015", 0.24f, 5432.0f, 0.22f, 152.0f, 133.0f},
};

const char PUBLISHED_MODELS[] = "WMM2015, WMM2020, WMM2025";

// The name without its dashes, in capitals; false when longer than any listed.
static bool plain_name(const char *name, char *plain, size_t size) {
    size_t n = 0;
    for (; *name != '\0'; ++name) {
        if (*name == '-')
            continue;
        if (n + 1 >= size)
            return false;
        plain[n++] = static_cast<char>(std::toupper(static_cast<unsigned char>(*name)));
    }
    plain[n] = '\0';
    return true;
}

bool published_model_error(const char *model_name, int quantity, model_error_terms *terms) {
    char plain[16];
    if (!plain_name(model_name, plain, sizeof plain))
        return false;
    for (const published_errors &p : PUBLISHED) {
        if (std::strcmp(p.model, plain) != 0)
            continue;
        switch (quantity) {
        case DECL_QUANTITY_DECLINATION: *terms = {p.d, p.d_h}; return true;
        case DECL_QUANTITY_INCLINATION: *terms = {p.i, 0.0f}; return true;
        case DECL_QUANTITY_HORIZONTAL: *terms = {p.h, 0.0f}; return true;
        case DECL_QUANTITY_TOTAL: *terms = {p.f, 0.0f}; return true;
        default: return false;
        }
    }
    return false;
}
