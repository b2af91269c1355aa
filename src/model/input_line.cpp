// Reading one calculator input line: DATE COORD ALT LAT LON, separated by
// white space; the rest of the line is not read. The calculator reads each
// number by its start and drops what follows it; where that reading is not
// what was plainly meant (minutes dropped, a minus lost, a day that is not
// in its month), the point carries a note saying how it was read.
#include "calculator_format.h"
#include "calendar_date.h"
#include "reason.h"

#include <cctype>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static constexpr int INPUT_FIELDS = 5;
static constexpr double KM_PER_METRE = 0.001;
static constexpr double KM_PER_FOOT = 0.0003048;

// A whole part of DEG,MIN,SEC or YEAR,MONTH,DAY holds at most this many
// digits; more would overflow the calculator's integers.
static constexpr int WHOLE_DIGITS_MAX = 9;

static bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

static bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

static const char *sign_skipped(const char *s) {
    return *s == '+' || *s == '-' ? s + 1 : s;
}

// The length of the decimal number at the start of text: a sign, digits
// with at most one point among or around them, and an exponent when digits
// follow its "e"; 0 when there is none (no hexadecimal, "nan" or "inf").
// Its value in *value, 0 for none; infinite when it overflows.
static int number_start(const char *text, double *value) {
    const char *s = sign_skipped(text);
    int digits = 0;
    for (; is_digit(*s); s++)
        digits++;
    if (*s == '.')
        for (s++; is_digit(*s); s++)
            digits++;
    *value = 0.0;
    if (digits == 0)
        return 0;
    if (*s == 'e' || *s == 'E') {
        const char *exponent = sign_skipped(s + 1);
        if (is_digit(*exponent)) {
            while (is_digit(*exponent))
                exponent++;
            s = exponent;
        }
    }
    char copy[CALCULATOR_FIELD_SIZE];
    const int length = (int)(s - text);  // a field is shorter than the copy
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    *value = std::strtod(copy, nullptr);
    return length;
}

// The whole number at the start of [text, end), as the calculator's integer
// reading takes it: a sign and digits; 0 when there are none. Its length,
// or -1 when it has more digits than WHOLE_DIGITS_MAX.
static int whole_start(const char *text, const char *end, long *value) {
    const char *s = text < end ? sign_skipped(text) : text;
    long v = 0;
    int digits = 0;
    for (; s < end && is_digit(*s); s++, digits++)
        if (digits < WHOLE_DIGITS_MAX)
            v = v * 10 + (*s - '0');
    if (digits > WHOLE_DIGITS_MAX)
        return -1;
    if (digits == 0) {
        *value = 0;
        return 0;
    }
    *value = *text == '-' ? -v : v;
    return (int)(s - text);
}

static int count_commas(const char *text) {
    int n = 0;
    for (; *text != '\0'; text++)
        n += *text == ',';
    return n;
}

// The comma-separated parts of text as [part[i], part[i + 1] - 1); count
// of them in *count (commas plus one), at most 3 kept.
static void split_parts(const char *text, const char *part[4], int *count) {
    *count = 1;
    part[0] = text;
    for (const char *s = text; *s != '\0' && *count < 3; s++)
        if (*s == ',')
            part[(*count)++] = s + 1;
    part[*count] = text + std::strlen(text) + 1;
}

// Records the first note of a point; later ones are dropped.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
static void
note(calculator_point *point, const char *format, ...) {
    if (point->note[0] != '\0')
        return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(point->note, sizeof point->note, format, args);
    va_end(args);
}

// YEAR,MONTH,DAY: the year plus the days up to and including the day over
// the days of its year, so that January 1 is year + 1/365 (1/366 in a leap
// year) and December 31 is year + 1. Each part is read as a whole number
// by its start, and a part left out counts as 0; the day is not held to its
// month (February 30 is March 1 or 2). A month outside 1..12 is refused.
static bool read_calendar_date(calculator_point *point, char *why, int why_size) {
    const char *text = point->date_text;
    if (count_commas(text) > 2)
        return fail(why, why_size, "date \"%s\" has more parts than YEAR,MONTH,DAY", text);
    const char *part[4];
    int count;
    split_parts(text, part, &count);
    long value[3] = {0, 0, 0};
    bool whole = count == 3;  // every part given, and nothing after its digits
    for (int i = 0; i < count; i++) {
        const char *end = part[i + 1] - 1;
        const int n = whole_start(part[i], end, &value[i]);
        if (n < 0)
            return fail(why, why_size, "date \"%s\": a part has more than %d digits", text, WHOLE_DIGITS_MAX);
        if (n == 0 && i < 2)
            return fail(why, why_size, "date \"%s\": the %s is not a number", text,
                        i == 0 ? "year" : "month");
        whole = whole && n == end - part[i];
    }
    if (count < 2)
        return fail(why, why_size, "date \"%s\" is not YEAR,MONTH,DAY", text);
    const long year = value[0], month = value[1], day = value[2];
    if (month < 1 || month > 12)
        return fail(why, why_size, "date \"%s\": month %ld is not 1..12", text, month);
    const int day_of_year = calendar_day_of_year(year, (int)month, day);
    point->year = calendar_decimal_year(year, (int)month, day);
    if (!whole || day < 1 || day > days_in_month(year, (int)month))
        note(point, "date \"%s\" is read as day %d of %ld, %.6f", text, day_of_year, year, point->year);
    return true;
}

// DATE: YEAR,MONTH,DAY when it holds a comma, else a decimal year read by
// its start. A minus after the start makes the calculator read a range of
// dates, which an input file cannot give; it is refused.
static bool read_date(calculator_point *point, char *why, int why_size) {
    const char *text = point->date_text;
    if (std::strchr(text + 1, '-') != nullptr)
        return fail(
            why, why_size,
            "date \"%s\": a minus after its start makes it a range of dates, which a line cannot give "
            "(write the date without the minus)",
            text);
    if (std::strchr(text, ',') != nullptr)
        return read_calendar_date(point, why, why_size);
    const int n = number_start(text, &point->year);
    if (n == 0)
        return fail(why, why_size, "date \"%s\" is not a decimal year or YEAR,MONTH,DAY", text);
    if (!std::isfinite(point->year))
        return fail(why, why_size, "date \"%s\" is too large", text);
    if (text[n] != '\0')
        note(point, "date \"%s\" is read as %.*s, its number's start", text, n, text);
    return true;
}

// Kilometres per unit of an altitude's unit letter, in either case; 0 for
// none of them.
static double altitude_unit_km(char letter) {
    switch (std::toupper((unsigned char)letter)) {
    case 'K': return 1.0;
    case 'M': return KM_PER_METRE;
    case 'F': return KM_PER_FOOT;
    default: return 0.0;
    }
}

// ALT: a unit letter and a number, read by its start (none reads as 0). The
// calculator takes a geocentric distance in km whatever its unit letter
// says; only K, which means what it says, is read for C.
static bool read_altitude(calculator_point *point, char *why, int why_size) {
    const char *text = point->altitude_text;
    const double scale = altitude_unit_km(text[0]);
    if (scale == 0.0)
        return fail(why, why_size, "altitude \"%s\" does not begin with a unit letter K, M or F", text);
    if (point->coord == 'C' && scale != 1.0)
        return fail(why, why_size,
                    "distance from the Earth's centre \"%s\" is not in km: write it as K and a number", text);
    double amount;
    const int n = number_start(text + 1, &amount);
    if (!std::isfinite(amount))
        return fail(why, why_size, "altitude \"%s\" is too large", text);
    if (n == 0)
        note(point, "altitude \"%s\" has no number after its unit letter and is read as 0", text);
    else if (text[1 + n] != '\0')
        note(point, "altitude \"%s\" is read as %.*s, its number's start", text, n + 1, text);
    point->altitude_km = amount * scale;
    if (point->coord == 'C' && !(point->altitude_km > 0.0))
        return fail(why, why_size, "distance from the Earth's centre \"%s\" is not positive", text);
    return true;
}

// A number followed by a hemisphere letter ("45N", "120w") would be read as
// the plain number, south and west with the wrong sign.
static bool has_hemisphere_letter(const char *text) {
    const size_t length = std::strlen(text);
    if (length < 2 || !(is_digit(text[length - 2]) || text[length - 2] == '.'))
        return false;
    const char last = (char)std::toupper((unsigned char)text[length - 1]);
    return last == 'N' || last == 'S' || last == 'E' || last == 'W';
}

// A decimal angle, read by its start. "DEG,MIN" is such a reading: the
// calculator takes the degrees and drops the minutes.
static bool read_decimal_angle(calculator_point *point, const char *name, const char *text, double *degrees,
                               char *why, int why_size) {
    const int n = number_start(text, degrees);
    if (!std::isfinite(*degrees))
        return fail(why, why_size, "%s \"%s\" is too large", name, text);
    if (n == 0)
        note(point, "%s \"%s\" has no number at its start and is read as 0", name, text);
    else if (text[n] == ',')
        note(point,
             "%s \"%s\" is read as %.*s: the calculator drops the minutes of DEG,MIN (write DEG,MIN,SEC)",
             name, text, n, text);
    else if (text[n] != '\0')
        note(point, "%s \"%s\" is read as %.*s, its number's start", name, text, n, text);
    return true;
}

// DEG,MIN,SEC, each part read as a whole number by its start (decimals
// dropped, a part left out counting as 0), then degrees plus minutes / 60
// plus seconds / 3600, all three subtracted when the degrees are below 0.
// The sign is the whole degrees', so "-0,30,0" is half a degree north or
// east.
static bool read_dms_angle(calculator_point *point, const char *name, const char *text, double *degrees,
                           char *why, int why_size) {
    const char *part[4];
    int count;
    split_parts(text, part, &count);
    long value[3];
    bool whole = true;
    for (int i = 0; i < 3; i++) {
        const char *end = part[i + 1] - 1;
        const int n = whole_start(part[i], end, &value[i]);
        if (n < 0)
            return fail(why, why_size, "%s \"%s\": a part has more than %d digits", name, text,
                        WHOLE_DIGITS_MAX);
        whole = whole && n == end - part[i];  // an empty part is 0 as written
    }
    const long deg = value[0], minutes = value[1], seconds = value[2];
    *degrees = deg < 0 ? deg - minutes / 60.0 - seconds / 3600.0 : deg + minutes / 60.0 + seconds / 3600.0;
    const bool lost_minus = deg == 0 && text[0] == '-' && (minutes != 0 || seconds != 0);
    if (!whole || lost_minus || minutes < 0 || minutes >= 60 || seconds < 0 || seconds >= 60)
        note(point, "%s \"%s\" is read as %ld,%ld,%ld, %.6f degrees%s", name, text, deg, minutes, seconds,
             *degrees, lost_minus ? " (the minus of -0 is lost)" : "");
    return true;
}

// LAT and LON: both decimal degrees or both DEG,MIN,SEC (two commas).
static bool read_position(calculator_point *point, char *why, int why_size) {
    const char *names[2] = {"latitude", "longitude"};
    const char *texts[2] = {point->latitude_text, point->longitude_text};
    double *values[2] = {&point->latitude, &point->longitude};
    bool dms[2];
    for (int i = 0; i < 2; i++) {
        if (has_hemisphere_letter(texts[i]))
            return fail(why, why_size,
                        "%s \"%s\" carries a hemisphere letter: write south and west as negative degrees",
                        names[i], texts[i]);
        const int commas = count_commas(texts[i]);
        if (commas > 2)
            return fail(why, why_size, "%s \"%s\" has more parts than DEG,MIN,SEC", names[i], texts[i]);
        dms[i] = commas == 2;
    }
    if (dms[0] != dms[1])
        return fail(
            why, why_size,
            "latitude \"%s\" and longitude \"%s\": one is DEG,MIN,SEC and the other not; the calculator "
            "takes both in one form",
            texts[0], texts[1]);
    for (int i = 0; i < 2; i++)
        if (!(dms[i] ? read_dms_angle(point, names[i], texts[i], values[i], why, why_size)
                     : read_decimal_angle(point, names[i], texts[i], values[i], why, why_size)))
            return false;
    if (point->latitude < -90.0 || point->latitude > 90.0)
        return fail(why, why_size, "latitude %s is outside -90..90", point->latitude_text);
    if (point->longitude < -180.0 || point->longitude > 180.0)
        return fail(why, why_size, "longitude %s is outside -180..180", point->longitude_text);
    return true;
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
    point->note[0] = '\0';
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

    if (!read_date(point, why, why_size))
        return false;
    const char *coord = point->coord_text;
    const char letter = (char)std::toupper((unsigned char)coord[0]);
    if (letter != 'D' && letter != 'C')
        return fail(why, why_size, "coordinate system \"%s\" is not D (geodetic) or C (geocentric)", coord);
    point->coord = letter;
    return read_altitude(point, why, why_size) && read_position(point, why, why_size);
}
