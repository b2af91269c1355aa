// Reading one calculator input line: DATE COORD ALT LAT LON, separated by
// white space. ALT is a unit letter (K km, M metres, F feet) and a number.
#include "calculator_files.h"
#include "calculator_format.h"
#include "reason.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Splits an input line into five texts and turns them into the numbers of a calculator_point.
// parse_input_line copies the fields, checks their count and total length, and only then reads
// them in order; the first bad field ends the work with a reason. The texts stay as typed, because
// the output line prints them again. A blank line has no fields and would be refused, so callers
// test for it with blank_input_line first.
static constexpr int INPUT_FIELDS = 5;
static constexpr double KM_PER_METRE = 0.001;
static constexpr double KM_PER_FOOT = 0.0003048;


static bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The whole text is one finite decimal number.
static bool parse_number(const char *text, double *value) {
    char *end;
    // strtod would skip leading white space, so that is refused here. The empty text left after
    // the letter of a bare "K" fails here as well.
    if (text[0] == '\0' || is_space(text[0]))
        return false;
    *value = std::strtod(text, &end);
    return *end == '\0' && std::isfinite(*value);
}

// Kilometres per unit of an altitude's unit letter; 0 for none of them.
static double altitude_unit_km(char letter) {
    // No unit has the factor 0, so it can serve as the mark for an unknown letter.
    switch (letter) {
    case 'K': return 1.0;
    case 'M': return KM_PER_METRE;
    case 'F': return KM_PER_FOOT;
    default: return 0.0;
    }
}

bool blank_input_line(const char *line, int length) {
    for (int i = 0; i < length; i++)
        if (!is_space(line[i]))
            return false;
    return true;
}

bool parse_input_line(const char *line, int length, calculator_point *point, char *why, int why_size) {
    // Listed in the order of the input fields, so the running count picks the buffer.
    char *texts[INPUT_FIELDS] = {point->date_text, point->coord_text, point->altitude_text,
                                 point->latitude_text, point->longitude_text};
    // A NUL would end the field texts early and hide what follows it.
    if (std::memchr(line, '\0', length) != nullptr)
        return fail(why, why_size, "the line holds a NUL character");
    int count = 0, total = 0;
    for (int i = 0; i < length;) {
        if (is_space(line[i])) {
            i++;
            continue;
        }
        int start = i;
        while (i < length && !is_space(line[i]))
            i++;
        int size = i - start;
        total += size;
        // A field not copied here still adds to count and total, so one of the two checks after
        // the loop refuses the line before an unfilled text is read.
        if (count < INPUT_FIELDS && size <= CALCULATOR_FIELDS_MAX) {
            std::memcpy(texts[count], line + start, size);
            texts[count][size] = '\0';
        }
        count++;
    }
    if (count != INPUT_FIELDS)
        return fail(why, why_size, "expected 5 fields (DATE COORD ALT LAT LON), found %d", count);
    if (total > CALCULATOR_FIELDS_MAX)
        return fail(why, why_size, "the fields are %d characters long together, more than %d", total,
                    CALCULATOR_FIELDS_MAX);

    if (!read_plain_decimal(point->date_text, (int)std::strlen(point->date_text), &point->year))
        return fail(why, why_size, "date \"%s\" is not a decimal year", point->date_text);

    const char *coord = point->coord_text;
    if (std::strlen(coord) != 1 || (coord[0] != 'D' && coord[0] != 'C'))
        return fail(why, why_size, "coordinate system \"%s\" is not D (geodetic) or C (geocentric)", coord);
    point->coord = coord[0];

    const char *altitude = point->altitude_text;
    double scale = altitude_unit_km(altitude[0]);
    double amount;
    if (scale == 0.0 || !parse_number(altitude + 1, &amount))
        return fail(why, why_size, "altitude \"%s\" is not K, M or F followed by a number", altitude);
    // F1000 becomes 1000 * 0.0003048 = 0.3048 km.
    point->altitude_km = amount * scale;
    // Only a distance from the centre has to be positive; a geodetic height may be zero or
    // negative.
    if (point->coord == 'C' && !(point->altitude_km > 0.0))
        return fail(why, why_size, "distance from the Earth's centre \"%s\" is not positive", altitude);

    if (!parse_number(point->latitude_text, &point->latitude))
        return fail(why, why_size, "latitude \"%s\" is not a number", point->latitude_text);
    if (point->latitude < -90.0 || point->latitude > 90.0)
        return fail(why, why_size, "latitude %s is outside -90..90", point->latitude_text);

    if (!parse_number(point->longitude_text, &point->longitude))
        return fail(why, why_size, "longitude \"%s\" is not a number", point->longitude_text);
    // Takes longitudes counted as -180..180 as well as 0..360, and keeps the value as given.
    if (point->longitude < -360.0 || point->longitude > 360.0)
        return fail(why, why_size, "longitude %s is outside -360..360", point->longitude_text);
    return true;
}
