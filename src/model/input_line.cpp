// Reading one calculator input line: DATE COORD ALT LAT LON, separated by
// white space; the rest of the line is not read. DATE is a decimal year or
// YEAR,MONTH,DAY; COORD a word beginning with D or C in either case; ALT a
// unit letter (K km, M metres, F feet) and a number; LAT and LON decimal
// degrees or DEG,MIN,SEC.
#include "calculator_format.h"
#include "reason.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static constexpr int INPUT_FIELDS = 5;
static constexpr double KM_PER_METRE = 0.001;
static constexpr double KM_PER_FOOT = 0.0003048;

static bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

static bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// How much of a number the text may hold.
enum number_shape {
    WHOLE,      // digits
    DECIMAL,    // digits with at most one point among or around them
    SCIENTIFIC  // a decimal and an exponent "e" or "E", signed or not
};

// [text, end) is one finite number of the shape, with a sign in front
// when signed; its value in *value.
static bool read_number(const char *text, const char *end, number_shape shape, bool signed_, double *value) {
    const char *s = text;
    if (signed_ && s < end && (*s == '+' || *s == '-'))
        s++;
    int digits = 0, points = 0;
    for (; s < end && (is_digit(*s) || *s == '.'); s++) {
        if (*s == '.')
            points++;
        else
            digits++;
    }
    if (digits == 0 || points > (shape == WHOLE ? 0 : 1))
        return false;
    if (s < end && (*s == 'e' || *s == 'E') && shape == SCIENTIFIC) {
        s++;
        if (s < end && (*s == '+' || *s == '-'))
            s++;
        const char *exponent = s;
        while (s < end && is_digit(*s))
            s++;
        if (s == exponent)
            return false;
    }
    if (s != end || end - text >= CALCULATOR_FIELD_SIZE)
        return false;
    char copy[CALCULATOR_FIELD_SIZE];
    std::memcpy(copy, text, end - text);
    copy[end - text] = '\0';
    *value = std::strtod(copy, nullptr);
    return std::isfinite(*value);
}

// Up to three comma-separated parts of a token; their count, or 0 for more.
static int split_commas(const char *text, const char *parts[4]) {
    int count = 1;
    parts[0] = text;
    for (const char *s = text; *s != '\0'; s++) {
        if (*s != ',')
            continue;
        if (count == 3)
            return 0;
        parts[count++] = s + 1;
    }
    parts[count] = text + std::strlen(text) + 1;  // one past the last part's end
    return count;
}

static bool is_leap_year(long year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// YEAR,MONTH,DAY as a decimal year: the days before the day over the days
// of its year, so that January 1 is the year itself.
static bool read_calendar_date(const char *text, double *year) {
    static const int DAYS_BEFORE[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    static const int DAYS_IN[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const char *parts[4];
    double y, month, day;
    if (split_commas(text, parts) != 3 || !read_number(parts[0], parts[1] - 1, WHOLE, false, &y) ||
        !read_number(parts[1], parts[2] - 1, WHOLE, false, &month) ||
        !read_number(parts[2], parts[3] - 1, WHOLE, false, &day) || y > 9999.0 || month < 1.0 || month > 12.0)
        return false;
    const long whole_year = (long)y;
    const int m = (int)month - 1;
    const bool leap = is_leap_year(whole_year);
    if (day < 1.0 || day > DAYS_IN[m] + (m == 1 && leap ? 1 : 0))
        return false;
    const int day_of_year = DAYS_BEFORE[m] + (m > 1 && leap ? 1 : 0) + (int)day - 1;
    *year = y + day_of_year / (leap ? 366.0 : 365.0);
    return true;
}

enum angle_reading { ANGLE_READ, ANGLE_NOT_A_NUMBER, ANGLE_BAD_PARTS, ANGLE_SIGN_UNCLEAR };

// Decimal degrees, or DEG,MIN or DEG,MIN,SEC: whole degrees with the sign,
// minutes (whole when seconds follow) and seconds below 60 without one.
static angle_reading read_angle(const char *text, double *degrees) {
    const char *parts[4];
    const int count = split_commas(text, parts);
    if (count == 1)
        return read_number(text, text + std::strlen(text), SCIENTIFIC, true, degrees) ? ANGLE_READ
                                                                                      : ANGLE_NOT_A_NUMBER;
    double whole, minutes = 0.0, seconds = 0.0;
    if (count == 0 || !read_number(parts[0], parts[1] - 1, WHOLE, true, &whole) ||
        !read_number(parts[1], parts[2] - 1, count == 3 ? WHOLE : DECIMAL, false, &minutes) ||
        minutes >= 60.0 ||
        (count == 3 && (!read_number(parts[2], parts[3] - 1, DECIMAL, false, &seconds) || seconds >= 60.0)))
        return ANGLE_BAD_PARTS;
    // "-0,30" is half a degree south or west only when the minus is read as
    // the sign of the whole; such a position is refused.
    if (whole == 0.0 && text[0] == '-' && (minutes != 0.0 || seconds != 0.0))
        return ANGLE_SIGN_UNCLEAR;
    const double rest = minutes / 60.0 + seconds / 3600.0;
    *degrees = text[0] == '-' ? whole - rest : whole + rest;
    return ANGLE_READ;
}

// Why an angle cannot be read: a hemisphere letter ("45N", "120W") is
// named, as the calculator would read it as a plain number of the other
// sign or the same.
static bool refuse_angle(char *why, int why_size, const char *name, const char *text, angle_reading reading) {
    const size_t length = std::strlen(text);
    const char last = length > 1 ? (char)std::toupper((unsigned char)text[length - 1]) : '\0';
    if (reading == ANGLE_NOT_A_NUMBER && (last == 'N' || last == 'S' || last == 'E' || last == 'W'))
        return fail(why, why_size,
                    "%s \"%s\" carries a hemisphere letter: write south and west as negative degrees", name,
                    text);
    if (reading == ANGLE_SIGN_UNCLEAR)
        return fail(why, why_size,
                    "%s \"%s\": the minus of a position within a degree of 0 is not read as its sign; write "
                    "decimal degrees",
                    name, text);
    if (reading == ANGLE_BAD_PARTS)
        return fail(
            why, why_size,
            "%s \"%s\" is not DEG,MIN,SEC (whole degrees, then minutes and seconds from 0 to below 60)", name,
            text);
    return fail(why, why_size, "%s \"%s\" is not a number", name, text);
}

// Kilometres per unit of an altitude's unit letter; 0 for none of them.
static double altitude_unit_km(char letter) {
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
        if (size <= CALCULATOR_FIELDS_MAX) {
            std::memcpy(texts[count], line + start, size);
            texts[count][size] = '\0';
        }
        if (++count == INPUT_FIELDS)
            break;
    }
    if (count < INPUT_FIELDS)
        return fail(why, why_size, "expected 5 fields (DATE COORD ALT LAT LON), found %d", count);
    if (total > CALCULATOR_FIELDS_MAX)
        return fail(why, why_size, "the fields are %d characters long together, more than %d", total,
                    CALCULATOR_FIELDS_MAX);

    const char *date = point->date_text;
    if (!read_number(date, date + std::strlen(date), SCIENTIFIC, true, &point->year) &&
        !read_calendar_date(date, &point->year))
        return fail(why, why_size, "date \"%s\" is not a decimal year or YEAR,MONTH,DAY", date);

    const char *coord = point->coord_text;
    const char letter = (char)std::toupper((unsigned char)coord[0]);
    if (letter != 'D' && letter != 'C')
        return fail(why, why_size, "coordinate system \"%s\" is not D (geodetic) or C (geocentric)", coord);
    point->coord = letter;

    const char *altitude = point->altitude_text;
    double scale = altitude_unit_km(altitude[0]);
    double amount;
    if (scale == 0.0 ||
        !read_number(altitude + 1, altitude + std::strlen(altitude), SCIENTIFIC, true, &amount))
        return fail(why, why_size, "altitude \"%s\" is not K, M or F followed by a number", altitude);
    // The calculator takes a geocentric distance in km whatever its unit
    // letter says; only K, which means what it says, is read.
    if (point->coord == 'C' && altitude[0] != 'K')
        return fail(why, why_size,
                    "distance from the Earth's centre \"%s\" is not in km: write it as K and a number",
                    altitude);
    point->altitude_km = amount * scale;
    if (point->coord == 'C' && !(point->altitude_km > 0.0))
        return fail(why, why_size, "distance from the Earth's centre \"%s\" is not positive", altitude);

    angle_reading reading = read_angle(point->latitude_text, &point->latitude);
    if (reading != ANGLE_READ)
        return refuse_angle(why, why_size, "latitude", point->latitude_text, reading);
    if (point->latitude < -90.0 || point->latitude > 90.0)
        return fail(why, why_size, "latitude %s is outside -90..90", point->latitude_text);

    reading = read_angle(point->longitude_text, &point->longitude);
    if (reading != ANGLE_READ)
        return refuse_angle(why, why_size, "longitude", point->longitude_text, reading);
    if (point->longitude < -180.0 || point->longitude > 180.0)
        return fail(why, why_size, "longitude %s is outside -180..180", point->longitude_text);
    return true;
}
