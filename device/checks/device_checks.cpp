// The on-target checks: the core on this target decodes every node and
// answers every lookup as the host does, and refuses damaged tables as the
// host does. One line per failure and a summary; status 0 when all hold.
#include <math.h>

#include "damaged_tables.h"
#include "device_data.h"
#include "platform.h"
#include "table_read.h"
#include "today_table.h"

// Host and target both round to float, from double on the host and from
// float steps on the target, so they may differ in the last bit: within
// 1e-5 degree, or one float step where that is larger (2^-16 for values of
// 128 and more, 1.5e-5).
static float tolerance(float expected)
{
    return fabsf(expected) >= 128.0f ? 1.0f / 65536.0f : 1e-5f;
}

static_assert(DAMAGED_TABLES == DAMAGED_TABLE_COUNT, "the host worked out every damaged table");

static int16_t failures;

static void fail(const char *what, int32_t a, int32_t b)
{
    if (failures++ < 20) {
        out_text("FAIL ");
        out_text(what);
        out_char(' ');
        out_int(a);
        out_char(' ');
        out_int(b);
        out_char('\n');
    }
}

static void check_grid(const char *what, const decl_table *table, const int16_t (*grid)[DECL_GRID_COLS])
{
    for (int16_t r = 0; r < DECL_GRID_ROWS; r++)
        for (int16_t c = 0; c < DECL_GRID_COLS; c++)
            if (decl_node(table, r, c) != read_i16(&grid[r][c]))
                fail(what, r, c);
}

static float worst_difference;

static void check_lookups(const char *what, const decl_table *table, int16_t column)
{
    for (int16_t i = 0; i < CHECK_POINTS; i++) {
        float latitude = read_float(&check_points[i][0]);
        float longitude = read_float(&check_points[i][1]);
        float expected = read_float(&check_points[i][column]);
        float got = decl_lookup(table, latitude, longitude);
        if (expected != expected) {
            if (got == got)
                fail(what, i, -1);
            continue;
        }
        float difference = fabsf(got - expected);
        if (!(difference <= tolerance(expected)))
            fail(what, i, static_cast<int32_t>(difference * 1e6f));
        if (difference > worst_difference)
            worst_difference = difference;
    }
}

int main()
{
    check_grid("builtin node", &decl_builtin_table, builtin_grid);
    check_grid("today node", &today_table, today_grid);
    if (decl_check(&decl_builtin_table) != DECL_OK)
        fail("builtin check", decl_check(&decl_builtin_table), 0);
    if (decl_check(&today_table) != DECL_OK)
        fail("today check", decl_check(&today_table), 0);
    check_lookups("builtin lookup", &decl_builtin_table, 2);
    check_lookups("today lookup", &today_table, 3);
    for (int16_t i = 0; i < DAMAGED_TABLE_COUNT; i++) {
        int code = decl_check(&damaged_tables[i]);
        if (code == DECL_OK || code != read_i16(&damaged_expected[i][0]))
            fail("damaged check", i, code);
        int16_t hash = static_cast<int16_t>(node_hash(&damaged_tables[i]));
        if (hash != read_i16(&damaged_expected[i][1]))
            fail("damaged nodes", i, hash);
    }
    out_text("checks: ");
    out_int(2 * DECL_GRID_ROWS * DECL_GRID_COLS);
    out_text(" nodes, ");
    out_int(2 * CHECK_POINTS);
    out_text(" lookups (worst difference from the host ");
    out_float(worst_difference);
    out_text("), ");
    out_int(DAMAGED_TABLE_COUNT);
    out_text(" damaged tables: ");
    out_int(failures);
    out_text(" failures\n");
    finish(failures == 0 ? 0 : 1);
}
