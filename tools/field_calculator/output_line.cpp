// Writing one calculator output line. The reader of these lines crosses five
// spaces, reads the degrees up to "d", skips "d" and one character and reads
// the minutes up to "m", so the input fields (which never hold white space)
// are joined by single spaces and the declination follows two spaces.
#include "calculator_format.h"

#include <cmath>
#include <cstdio>

void format_angle(char *out, int out_size, double degrees) {
    int whole = (int)degrees;  // toward zero
    int minutes = (int)std::lround(std::fabs(degrees - whole) * 60.0);
    if (minutes == 60) {
        whole += degrees < 0 ? -1 : 1;
        minutes = 0;
    }
    if (whole == 0 && degrees < 0)
        minutes = -minutes;
    std::snprintf(out, out_size, "%4dd %2dm", whole, minutes);
}

int format_output_line(char *out, int out_size, const calculator_point &point, const field_elements &field) {
    const double values[] = {field.x, field.y, field.z, field.h, field.f, field.d, field.i};
    for (double v : values)
        if (!std::isfinite(v))
            return -1;
    char declination[CALCULATOR_ANGLE_SIZE], inclination[CALCULATOR_ANGLE_SIZE];
    format_angle(declination, sizeof declination, field.d);
    format_angle(inclination, sizeof inclination, field.i);
    int n = std::snprintf(out, out_size, "%s %s %s %s %s  %s  %s %9.1f %9.1f %9.1f %9.1f %9.1f", point.date_text,
                          point.coord_text, point.altitude_text, point.latitude_text, point.longitude_text,
                          declination, inclination, field.h, field.x, field.y, field.z, field.f);
    if (n < 0 || n >= out_size || n > CALCULATOR_LINE_MAX)
        return -1;
    return n;
}
