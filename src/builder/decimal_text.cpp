/*
 * Vets every character by hand before strtod sees the text, so the C library's wider number syntax
 * never gets through.
 */
#include "decimal_text.h"

#include <cstdlib>
#include <cstring>

bool read_plain_decimal(const char *text, int length, double *value) {
    constexpr int MOST = 31;
    if (length <= 0 || length > MOST)
        return false;
    int i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    int digits = 0, points = 0;
    for (int k = i; k < length; ++k) {
        if (text[k] >= '0' && text[k] <= '9')
            ++digits;
        else if (text[k] == '.')
            ++points;
        else
            return false;
    }
    if (digits == 0 || points > 1)
        return false;
    // strtod needs a terminating NUL, which the caller's text need not have at length; the extra
    // byte holds it.
    char copy[MOST + 1];
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    *value = std::strtod(copy, nullptr);
    return true;
}

bool read_decimal_year(const char *text, double *year) {
    size_t length = std::strlen(text);
    // Comparing as size_t first keeps the cast to int from overflowing.
    return length < 32 && read_plain_decimal(text, static_cast<int>(length), year);
}
