// parse_input_line on any bytes, taken as one line of the given length. A
// line it reads holds a point within the ranges it promises, and the
// point's answer from a small model either prints within the line's limit
// or is told as unprintable; a line it refuses has a reason.
#include "calculator_format.h"
#include "fuzz_support.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

// Records of 80 characters, as the calculator's format has them.
static const char MODEL[] =
    "   T2000  2000.00  2  1  0 1999.50 2005.00    -1.0  600.0             T2000    0\n"
    " 1  0  -29000.0       0.0      10.0       0.0                         T2000    1\n"
    " 1  1   -1500.0    5000.0       5.0     -20.0                         T2000    2\n"
    " 2  0   -2400.0       0.0      -5.0       0.0                         T2000    3\n"
    " 2  1    3000.0   -2700.0       1.0       1.0                         T2000    4\n"
    " 2  2    1600.0    -600.0       1.0       1.0                         T2000    5\n";

// The model is written out and parsed on the first call, then kept for the rest of the process. A
// failure ends in fuzz_fail, which aborts, so a caller only ever gets a loaded model.
static const field_model &model() {
    static field_model m;
    static bool loaded = false;
    if (!loaded) {
        std::string path = std::string(scratch_dir()) + "/model.cof";
        char why[256];
        // The size less one keeps the string's closing NUL out of the file.
        if (!write_whole_file(path, MODEL, sizeof MODEL - 1) ||
            !load_field_model(path.c_str(), &m, why, sizeof why))
            fuzz_fail("model", why);
        loaded = true;
    }
    return m;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > INT_MAX)
        return 0;
    calculator_point point;
    char why[256] = "";
    // The input carries no closing NUL of its own, so the length is the parser's only bound.
    if (!parse_input_line(reinterpret_cast<const char *>(data), static_cast<int>(size), &point, why,
                          sizeof why)) {
        if (why[0] == '\0')
            fuzz_fail("refusal", "no reason given");
        return 0;
    }
    if (point.coord != 'D' && point.coord != 'C')
        fuzz_fail("coordinate system", point.coord_text);
    // Written as a negated range so that a NaN fails too: both comparisons with it are false,
    // whereas testing for below -90 or above 90 would let it through.
    if (!(point.latitude >= -90.0 && point.latitude <= 90.0))
        fuzz_fail("latitude", point.latitude_text);
    if (!(point.longitude >= -180.0 && point.longitude <= 180.0))
        fuzz_fail("longitude", point.longitude_text);
    if (!std::isfinite(point.year) || !std::isfinite(point.altitude_km))
        fuzz_fail("date or altitude", point.date_text);
    // The limit is on the five texts' lengths added together, without separators; a sum equal to
    // it passes.
    const size_t fields = std::strlen(point.date_text) + std::strlen(point.coord_text) +
                          std::strlen(point.altitude_text) + std::strlen(point.latitude_text) +
                          std::strlen(point.longitude_text);
    if (fields > CALCULATOR_FIELDS_MAX)
        fuzz_fail("fields", "longer together than the limit");

    static calculator_model prepared;
    prepare_calculator_model(model(), point.year, &prepared);
    char out[CALCULATOR_LINE_MAX + 1];
    // A negative n is the unprintable case, and out is then not looked at. Otherwise n leaves out
    // the NUL, so n equal to CALCULATOR_LINE_MAX still fits the buffer, which has one byte more.
    int n = format_output_line(out, sizeof out, point, evaluate_calculator_point(prepared, point));
    if (n > CALCULATOR_LINE_MAX || (n >= 0 && std::strlen(out) != static_cast<size_t>(n)))
        fuzz_fail("output line", "longer than its limit or not its length");
    return 0;
}
