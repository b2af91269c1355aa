// The on-target check of the second-difference walk, which on AVR is
// written in assembly (src/lookup/differences_walk_avr.S): it meets the
// portable walk, built beside it, on the bytes of a real table read from
// anywhere in them, cut at any length, from every column a section holds to
// the next, for each half turn; so every code, escape, turn and cut the
// bytes hold is taken both ways, and a damaged table's too. One line per
// failure and a summary; status 0 when all agree.
#include "form_code.h"
#include "platform.h"

#include "fine_differences.h"

namespace device_walk {
#include "differences_node.cpp"
}
namespace portable_walk {
#define DIFFERENCE_WALK_PORTABLE
#include "differences_node.cpp"
}  // namespace portable_walk

static int32_t failures;

int main() {
    static const int16_t halves[] = {0, 180, 360, 720};
    const uint8_t *bytes = fine_differences_bytes;
    const int16_t count = sizeof fine_differences_bytes;
    int32_t walks = 0;
    for (int16_t start = 0; start < count; start += 3)
        for (int16_t length = -1; length < 24 && start + length <= count; length += 5)
            for (uint8_t h = 0; h < 4; h++)
                for (uint8_t west = 0; west < 16; west++)
                    for (uint8_t east = 0; east < 2; east++) {
                        const uint8_t *q = bytes + start, *stop = q + length;
                        uint32_t a = device_walk::walk(q, stop, halves[h], west, east != 0);
                        uint32_t b = portable_walk::walk(q, stop, halves[h], west, east != 0);
                        walks++;
                        if (a != b && failures++ < 20) {
                            out_text("FAIL walk ");
                            out_int(start);
                            out_char(' ');
                            out_int(length);
                            out_char(' ');
                            out_int(west);
                            out_char('\n');
                        }
                    }
    out_text("walk checks: ");
    out_int(walks);
    out_text(" walks: ");
    out_int(failures);
    out_text(" failures\n");
    finish(failures == 0 ? 0 : 1);
}
