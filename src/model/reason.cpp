/*
 * Formats a refusal reason, cut to fit why_size, and returns false.
 */
#include "reason.h"

#include <cstdarg>
#include <cstdio>

bool fail(char *why, int why_size, const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(why, why_size, format, args);
    va_end(args);
    return false;
}
