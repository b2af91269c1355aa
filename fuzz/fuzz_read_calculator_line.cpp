// read_calculator_line on any bytes, taken as one line of the given length
// (line ends and NUL bytes included). It either names a problem or gives a
// whole-degree value within -180..180, and read for another quantity a value
// within that one's range. libFuzzer hands over a buffer of exactly
// the input's size, so AddressSanitizer sees any read past the length.
#include "calculator_files.h"
#include "fuzz_support.h"
#include "quantity.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > INT_MAX)
        return 0;
    line_reading r = read_calculator_line(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const char *text = line_problem_text(r.problem);
    if (text == nullptr || std::strcmp(text, "unknown problem") == 0)
        fuzz_fail("problem", "not one of the known problems");
    if (r.problem == line_problem::none && (r.declination < -180 || r.declination > 180)) {
        char detail[64];
        std::snprintf(detail, sizeof detail, "%d is outside -180..180", r.declination);
        fuzz_fail("declination", detail);
    }
    // The same bytes read for the other quantities: each value within its range.
    for (const quantity_info &q : QUANTITIES) {
        line_reading other =
            read_calculator_line(reinterpret_cast<const char *>(data), static_cast<int>(size), q.quantity);
        if (other.problem == line_problem::none && (other.value < q.least || other.value > q.most)) {
            char detail[64];
            std::snprintf(detail, sizeof detail, "%d is outside %d..%d", other.value, q.least, q.most);
            fuzz_fail(q.name, detail);
        }
    }
    return 0;
}
