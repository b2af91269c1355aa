// The on-target checks of a core built with -ffast-math: every status
// call's code and every field check of a measurement that is not finite,
// from the caller built with -ffast-math too (tests/lookup/fast_math_caller.c).
#include "check_support.h"

extern "C" int fast_math_failures(void);
extern "C" int fast_math_calls(void);

int main() {
    int16_t refused = static_cast<int16_t>(fast_math_failures());
    if (refused != 0)
        fail("fast-math core", refused, fast_math_calls());
    lookups = static_cast<int16_t>(lookups + fast_math_calls());
    out_text("fast-math core checks: ");
    finish_checks("");
}
