#include "calculator_files.h"

#include "quantity.h"

#include "atomic_file.h"
#include "table_format.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char CALCULATOR_INPUT_FILE[] = "geomag70_input.txt";
const char CALCULATOR_OUTPUT_FILE[] = "geomag70_output_1.txt";
const char CALCULATOR_INPUT_DATE[] = BUILTIN_DATE_TEXT;
const char POLE_ROW_LATITUDE[] = "89.99";

int format_input_line(char *out, int out_size, const char *date, short latitude, short longitude) {
    char latitude_text[16];
    if (latitude == 90 || latitude == -90)
        std::snprintf(latitude_text, sizeof latitude_text, "%s%s", latitude < 0 ? "-" : "",
                      POLE_ROW_LATITUDE);
    else
        std::snprintf(latitude_text, sizeof latitude_text, "%hd", latitude);
    int n =
        std::snprintf(out, out_size, "%s D " TABLE_HEIGHT_TEXT " %s %hd\n", date, latitude_text, longitude);
    return n >= 0 && n < out_size ? n : -1;
}

bool write_input_file(const char *path, char *why, int why_size) {
    atomic_file file;
    if (!atomic_file_open(&file, path)) {
        std::snprintf(why, why_size, "%s: cannot create: %s", path, std::strerror(errno));
        return false;
    }
    char line[64];
    for (short lat = -90; lat <= 90; lat += GRID_STEP)
        for (short lon = -180; lon <= 180; lon += GRID_STEP)
            if (format_input_line(line, sizeof line, CALCULATOR_INPUT_DATE, lat, lon) > 0)
                std::fputs(line, file.stream);
    if (!atomic_file_commit(&file)) {
        std::snprintf(why, why_size, "%s: cannot write: %s", path, std::strerror(errno));
        return false;
    }
    return true;
}

bool build_input_file() {
    char why[ATOMIC_PATH_SIZE + 100];
    if (write_input_file(CALCULATOR_INPUT_FILE, why, sizeof why))
        return true;
    std::fprintf(stderr, "declination: %s\n", why);
    return false;
}

double round_half_up(double x) {
    return std::floor(x + 0.5);
}

// Finds ch in [p, end); end when absent.
static const char *find_char(const char *p, const char *end, char ch) {
    while (p < end && *p != ch)
        ++p;
    return p;
}

// Parses [p, end) as leading spaces, an optional sign and at least one digit,
// with nothing after. Values beyond limit are reported as too large (the
// digits stop counting there, so no text can overflow).
enum class number_text { ok, not_a_number, too_large };

static number_text parse_whole(const char *p, const char *end, bool allow_plus, int limit, bool *negative,
                               int *value) {
    while (p < end && *p == ' ')
        ++p;
    *negative = false;
    if (p < end && (*p == '-' || (allow_plus && *p == '+'))) {
        *negative = *p == '-';
        ++p;
    }
    if (p == end)
        return number_text::not_a_number;
    int v = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9')
            return number_text::not_a_number;
        if (v <= limit)
            v = v * 10 + (*p - '0');
    }
    *value = v;
    return v > limit ? number_text::too_large : number_text::ok;
}

// An angle as the calculator writes it, "%4dd %2.0fm", from p on (leading
// spaces skipped): whole degrees, rounded half up, in *degrees_out, and *p
// moved past the "m".
static line_problem read_angle(const char **at, const char *end, double *degrees_out) {
    const char *p = *at;
    while (p < end && *p == ' ')
        ++p;
    // Degrees: everything up to the "d", read whole with its sign.
    const char *d = find_char(p, end, 'd');
    if (d == end)
        return line_problem::no_degree_mark;
    if (d - p > 4)
        return line_problem::degree_text_too_long;
    bool degrees_negative;
    int degrees;
    switch (parse_whole(p, d, false, 180, &degrees_negative, &degrees)) {
    case number_text::ok: break;
    case number_text::not_a_number: return line_problem::no_degree_digits;
    case number_text::too_large: return line_problem::degrees_too_large;
    }

    // Minutes: after the "d" and the space behind it, up to the "m".
    if (d + 1 < end && d[1] != ' ')
        return line_problem::no_space_after_degree_mark;
    const char *minute_text = d + 2 <= end ? d + 2 : end;
    const char *m = find_char(minute_text, end, 'm');
    if (m == end)
        return line_problem::no_minute_mark;
    bool minutes_negative;
    int minutes;
    switch (parse_whole(minute_text, m, true, 60, &minutes_negative, &minutes)) {
    case number_text::ok: break;
    case number_text::not_a_number: return line_problem::minutes_not_a_number;
    case number_text::too_large: return line_problem::minutes_too_large;
    }
    if (minutes_negative && degrees != 0)
        return line_problem::minus_on_minutes;

    // The sign is the degree text's; a value between 0 and -1 degree is
    // written with zero degrees and the minus on the minutes ("0d -0m" too).
    bool negative = degrees_negative || minutes_negative;
    double magnitude = degrees + minutes / 60.0;
    *degrees_out = round_half_up(negative ? -magnitude : magnitude);
    *at = m + 1;
    return line_problem::none;
}

// The next field of white-space separated text from *at on: [*field, *at).
static bool next_field(const char **at, const char *end, const char **field) {
    const char *p = *at;
    while (p < end && *p == ' ')
        ++p;
    *field = p;
    while (p < end && *p != ' ')
        ++p;
    *at = p;
    return p > *field;
}

// An intensity in nT as "%8.1f" writes it, in units of 10 nT rounded half
// up (16657.8 is 1666, 16655.0 is 1666, 16654.9 is 1665).
static line_problem read_intensity(const char *field, const char *end, int16_t *units) {
    double nt;
    if (!read_plain_decimal(field, static_cast<int>(end - field), &nt))
        return line_problem::intensity_not_a_number;
    double value = round_half_up(nt / 10.0);
    if (!(value >= 0 && value <= DECL_INTENSITY_LIMIT))
        return line_problem::out_of_range;
    *units = static_cast<int16_t>(value);
    return line_problem::none;
}

// The columns after the echo: D, I, H, X, Y, Z, F (then the rates).
line_reading read_calculator_line(const char *line, int length, int quantity) {
    line_reading r = {};
    const char *p = line;
    const char *end = line + (length > 0 ? length : 0);

    // The five input fields end at the fifth space crossed; a run of spaces
    // counts space by space.
    for (int i = 0; i < ECHO_FIELDS; ++i) {
        const char *space = find_char(p, end, ' ');
        if (space == end)
            return r.problem = line_problem::too_few_spaces, r;
        r.echo[i] = p;
        r.echo_length[i] = static_cast<int>(space - p);
        p = space + 1;
    }
    while (p < end && *p == ' ')
        ++p;
    r.column = "D";
    double degrees = 0;
    if (end - p >= 3 && std::memcmp(p, "NaN", 3) == 0) {
        if (quantity == DECL_QUANTITY_DECLINATION)
            return r.problem = line_problem::no_declination, r;
        p += 3;
    } else if ((r.problem = read_angle(&p, end, &degrees)) != line_problem::none) {
        return r;
    }
    if (quantity == DECL_QUANTITY_DECLINATION) {
        if (degrees > 180 || degrees < -180)
            return r.problem = line_problem::beyond_180, r;
        r.declination = r.value = static_cast<int16_t>(degrees);
        return r;
    }

    r.column = "I";
    if ((r.problem = read_angle(&p, end, &degrees)) != line_problem::none)
        return r;
    if (quantity == DECL_QUANTITY_INCLINATION) {
        if (degrees > DECL_INCLINATION_LIMIT || degrees < -DECL_INCLINATION_LIMIT)
            return r.problem = line_problem::out_of_range, r;
        r.value = static_cast<int16_t>(degrees);
        return r;
    }

    // H, then X, Y and Z, then F: the quantity says how far after I.
    const quantity_info &q = quantity_of(quantity);
    r.column = q.column == 'H' ? "H" : "F";
    const char *field = p;
    for (int k = 1; k <= q.column_after_i; ++k)
        if (!next_field(&p, end, &field))
            return r.problem = line_problem::no_column, r;
    r.problem = read_intensity(field, p, &r.value);
    return r;
}

const char *line_problem_text(line_problem problem) {
    switch (problem) {
    case line_problem::none: return "no problem";
    case line_problem::too_few_spaces: return "fewer than five spaces before the declination";
    case line_problem::no_degree_mark: return "no \"d\" after the degrees";
    case line_problem::no_minute_mark: return "no \"m\" after the \"d\"";
    case line_problem::no_degree_digits: return "the degrees are not a whole number";
    case line_problem::degree_text_too_long: return "the degree text is longer than four characters";
    case line_problem::degrees_too_large: return "the degrees are beyond 180";
    case line_problem::minutes_not_a_number: return "the minutes are not a whole number";
    case line_problem::minutes_too_large: return "the minutes are beyond 60";
    case line_problem::beyond_180: return "the declination rounds to more than 180 degrees";
    case line_problem::no_space_after_degree_mark: return "no space after the \"d\"";
    case line_problem::minus_on_minutes: return "a minus on the minutes of a whole degree";
    case line_problem::no_declination: return "no declination (NaN)";
    case line_problem::no_column: return "the line ends before the column";
    case line_problem::intensity_not_a_number: return "the intensity is not a decimal number";
    case line_problem::out_of_range: return "the value lies outside the quantity's range";
    }
    return "unknown problem";
}
