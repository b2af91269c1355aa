// Writing one calculator output line: the five input fields as they were
// typed, each followed by a space, then the field elements and their yearly
// rates in fixed columns. Where the calculator gives no value it writes
// "NaN" in a column of its own width.
#include "calculator_format.h"

#include <cmath>
#include <cstdio>

void format_angle(char *out, int out_size, double degrees) {
    int whole = (int)degrees;  // toward zero
    double minutes = (degrees - whole) * 60.0;
    if (whole != 0)
        minutes = std::fabs(minutes);
    std::snprintf(out, out_size, "%4dd %2.0fm", whole, minutes);
}

// The rates of declination and inclination are printed in minutes a year.
static constexpr double MINUTES = 60.0;

int format_output_line(char *out, int out_size, const calculator_point &point,
                       const calculator_answer &answer) {
    const field_elements &e = answer.now, &r = answer.rate;
    const double values[] = {e.x, e.y, e.z, e.h, e.f, e.d, e.i, r.x, r.y, r.z, r.h, r.f, r.d, r.i};
    for (double v : values)
        if (!std::isfinite(v))
            return -1;
    char declination[CALCULATOR_ANGLE_SIZE], inclination[CALCULATOR_ANGLE_SIZE];
    format_angle(declination, sizeof declination, e.d);
    format_angle(inclination, sizeof inclination, e.i);
    int n = std::snprintf(out, out_size, "%s %s %s %s %s ", point.date_text, point.coord_text,
                          point.altitude_text, point.latitude_text, point.longitude_text);
    if (n < 0 || n >= out_size)
        return -1;
    int more;
    if (answer.at_geographic_pole)
        more = std::snprintf(out + n, out_size - n,
                             " NaN        %s  %8.1f      NaN      NaN %8.1f %8.1f"
                             "      NaN  %7.1f     %8.1f      NaN      NaN %8.1f %8.1f",
                             inclination, e.h, e.z, e.f, r.i * MINUTES, r.h, r.z, r.f);
    else if (answer.no_declination)
        more = std::snprintf(out + n, out_size - n,
                             " NaN        %s  %8.1f %8.1f %8.1f %8.1f %8.1f"
                             "      NaN  %7.1f     %8.1f %8.1f %8.1f %8.1f %8.1f",
                             inclination, e.h, e.x, e.y, e.z, e.f, r.i * MINUTES, r.h, r.x, r.y, r.z, r.f);
    else
        more = std::snprintf(out + n, out_size - n,
                             " %s  %s  %8.1f %8.1f %8.1f %8.1f %8.1f"
                             " %7.1f   %7.1f     %8.1f %8.1f %8.1f %8.1f %8.1f",
                             declination, inclination, e.h, e.x, e.y, e.z, e.f, r.d * MINUTES, r.i * MINUTES,
                             r.h, r.x, r.y, r.z, r.f);
    if (more < 0 || more >= out_size - n || n + more > CALCULATOR_LINE_MAX)
        return -1;
    return n + more;
}
