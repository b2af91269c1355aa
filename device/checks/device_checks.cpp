// The on-target checks of the declination table in both forms: the core on
// this target decodes every node of the built-in table and of today's, in
// the compressed and the packed form, as the host does, answers every
// lookup as the host does, refuses damaged tables as the host does, and
// gives every status call's code to a caller built with -ffast-math.
// One line per failure and a summary; status 0 when all hold.
#include "builtin_packed.h"
#include "check_support.h"
#include "damaged_tables.h"
#include "today_packed.h"

static_assert(DAMAGED_TABLES == DAMAGED_TABLE_COUNT, "the host worked out every damaged table");

static const decl_table damaged_packed[] DECL_FLASH = {
    DAMAGED_PACKED_TABLES(builtin_packed, static_cast<int16_t>(sizeof builtin_packed_bytes))};
static_assert(sizeof damaged_packed / sizeof damaged_packed[0] == DAMAGED_PACKED_COUNT &&
                  DAMAGED_PACKED_TABLES_COUNT == DAMAGED_PACKED_COUNT,
              "the host worked out every damaged packed table");

// The status calls from a caller built with -ffast-math
// (tests/lookup/fast_math_caller.c).
extern "C" int fast_math_failures(void);
extern "C" int fast_math_calls(void);

static void check_damaged(const char *what, const decl_table *table, int16_t i) {
    int code = decl_check(table);
    if (code == DECL_OK || code != read_i16(&damaged_expected[i][0]))
        fail(what, i, code);
    int16_t hash = static_cast<int16_t>(node_hash(table));
    if (hash != read_i16(&damaged_expected[i][1]))
        fail(what, i, hash);
}

int main() {
    check_grid("builtin node", &decl_builtin_table, builtin_grid);
    check_grid("today node", &today_table, today_grid);
    check_grid("builtin packed node", &builtin_packed, builtin_grid);
    check_grid("today packed node", &today_packed, today_grid);
    check_table("builtin check", &decl_builtin_table, DECL_OK);
    check_table("today check", &today_table, DECL_OK);
    check_table("builtin packed check", &builtin_packed, DECL_OK);
    check_table("today packed check", &today_packed, DECL_OK);

    check_column("builtin lookup", CALL_LOOKUP, &decl_builtin_table, CHECK_BUILTIN);
    check_column("today lookup", CALL_LOOKUP, &today_table, CHECK_TODAY);
    check_column("builtin packed lookup", CALL_LOOKUP, &builtin_packed, CHECK_BUILTIN);
    check_column("today packed lookup", CALL_LOOKUP, &today_packed, CHECK_TODAY);

    int16_t refused = static_cast<int16_t>(fast_math_failures());
    if (refused != 0)
        fail("fast-math caller", refused, fast_math_calls());
    lookups = static_cast<int16_t>(lookups + fast_math_calls());

    for (int16_t i = 0; i < DAMAGED_TABLE_COUNT; i++)
        check_damaged("damaged", &damaged_tables[i], i);
    for (int16_t i = 0; i < DAMAGED_PACKED_COUNT; i++)
        check_damaged("damaged packed", &damaged_packed[i], static_cast<int16_t>(DAMAGED_TABLE_COUNT + i));

    out_text("checks: ");
    out_int(4 * DECL_GRID_ROWS * DECL_GRID_COLS);
    out_text(" nodes of two tables in two forms, ");
    out_int(DAMAGED_TABLE_COUNT + DAMAGED_PACKED_COUNT);
    out_text(" damaged tables");
    finish_checks("");
}
