// The on-target checks of a table among other flash data (ATmega2560):
// FILLER_BYTES of the firmware's own flash data (far_filler.cpp), linked
// ahead of the packed built-in table, take the flash past 0x10000.
//
// As PROGMEM data (by default) the filler lies behind the tables, which
// stay in the low 64 KiB where the core reads them: every node, the check
// and every lookup must be the host's, with or without avr_low_flash.ld on
// the link line. With FILLER_IN_TABLES the filler is DECL_FLASH data
// itself and the tables end past the line: with the script the link is
// refused (a test builds it); without it (PLACEMENT_REFUSED) every call
// must refuse every table as out of the core's reach, and none may read
// a table or jump through one.
#include <avr/pgmspace.h>

#include "check_support.h"

#include "far_filler.h"

#include "builtin_packed.h"

// Keeps the filler in the firmware.
static volatile uint8_t sink;

static uint32_t far_end(uint32_t start, uint32_t size) {
    return start + size;
}

#if defined(PLACEMENT_REFUSED)
// Every call on the table, and on the table as its own rates and bounds:
// the placement's code from each status call, NaN, 0 or the unknown verdict
// from the others.
static void check_refusals() {
    const decl_table *t = &builtin_packed;
    float answer = 0.0f;
    int16_t node = 1;
    const struct {
        const char *what;
        int code;
    } codes[] = {
        {"decl_check", decl_check(t)},
        {"decl_check_rates", decl_check_rates(t, t)},
        {"decl_try_lookup", decl_try_lookup(t, 45.5f, -122.7f, &answer)},
        {"decl_try_value", decl_try_value(t, 45.5f, -122.7f, &answer)},
        {"decl_try_lookup_at", decl_try_lookup_at(t, t, 45.5f, -122.7f, 2013.0f, &answer)},
        {"decl_try_node", decl_try_node(t, 10, 10, &node)},
        {"decl_try_uncertainty", decl_try_uncertainty(t, t, t, 45.5f, -122.7f, &answer)},
    };
    for (const auto &c : codes) {
        lookups++;
        if (c.code != DECL_ERROR_PLACEMENT)
            fail(c.what, c.code, DECL_ERROR_PLACEMENT);
    }
    const struct {
        const char *what;
        float value;
    } values[] = {
        {"decl_lookup", decl_lookup(t, 45.5f, -122.7f)},
        {"decl_value", decl_value(t, 45.5f, -122.7f)},
        {"decl_lookup_at", decl_lookup_at(t, t, 45.5f, -122.7f, 2013.0f)},
    };
    for (const auto &v : values) {
        lookups++;
        if (v.value == v.value)
            fail(v.what, static_cast<int32_t>(v.value), 0);
    }
    lookups = static_cast<int16_t>(lookups + 3);
    if (decl_node(t, 10, 10) != 0 || node != 0)
        fail("decl_node", decl_node(t, 10, 10), node);
    if (decl_zone(t, 45.5f, -122.7f) != DECL_ZONE_UNRELIABLE)
        fail("decl_zone", decl_zone(t, 45.5f, -122.7f), DECL_ZONE_UNRELIABLE);
    if (decl_field_check(t, t, 45.5f, -122.7f, 50000.0f, 60.0f) != DECL_FIELD_UNKNOWN)
        fail("decl_field_check", decl_field_check(t, t, 45.5f, -122.7f, 50000.0f, 60.0f), DECL_FIELD_UNKNOWN);
}
#endif

int main() {
    sink = static_cast<uint8_t>(pgm_read_byte(&filler_0[sink]) + pgm_read_byte(&filler_1[sink]) +
                                pgm_read_byte(&filler_2[sink]) + pgm_read_byte(&filler_3[sink]));
    // Where the linker put them.
    uint32_t ends[4] = {far_end(pgm_get_far_address(filler_0), FILLER_PART),
                        far_end(pgm_get_far_address(filler_1), FILLER_PART),
                        far_end(pgm_get_far_address(filler_2), FILLER_PART),
                        far_end(pgm_get_far_address(filler_3), FILLER_PART)};
    uint32_t filler_end = 0;
    for (int16_t i = 0; i < 4; i++)
        if (ends[i] > filler_end)
            filler_end = ends[i];
    uint32_t bytes_end = far_end(pgm_get_far_address(builtin_packed_bytes), sizeof builtin_packed_bytes);
    uint32_t struct_end = far_end(pgm_get_far_address(builtin_packed), sizeof builtin_packed);
    uint32_t code_end = far_end(pgm_get_far_address(decl_packed_code), 3);
    uint32_t table_end = bytes_end > struct_end ? bytes_end : struct_end;
#if defined(PLACEMENT_REFUSED)
    // The table, its arrays or the form's code past the line.
    if (table_end <= 0x10000ul && code_end <= 0x10000ul)
        fail("table and code below 64 KiB", static_cast<int32_t>(table_end), static_cast<int32_t>(code_end));
    check_refusals();
#else
    if (filler_end <= 0x10000ul)
        fail("filler below 64 KiB", static_cast<int32_t>(filler_end), 0);
    if (table_end > 0x10000ul || code_end > 0x10000ul)
        fail("table past 64 KiB", static_cast<int32_t>(table_end), static_cast<int32_t>(code_end));
    check_table("far packed check", &builtin_packed, DECL_OK);
    check_grid("far packed node", &builtin_packed, builtin_grid);
    check_column("far packed lookup", CALL_LOOKUP, &builtin_packed, CHECK_BUILTIN);
#endif

    out_text("far flash checks: ");
    out_int(FILLER_BYTES);
#if defined(FILLER_IN_TABLES)
    out_text(" bytes of DECL_FLASH data up to ");
#else
    out_text(" bytes of PROGMEM data up to ");
#endif
    out_int(static_cast<int32_t>(filler_end));
    out_text(", the table's struct up to ");
    out_int(static_cast<int32_t>(struct_end));
    out_text(", its bytes up to ");
    out_int(static_cast<int32_t>(bytes_end));
    out_text(", the form's code up to ");
    out_int(static_cast<int32_t>(code_end));
    finish_checks("");
}
