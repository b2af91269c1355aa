// decl_check: the tables the builder writes pass, and each broken rule is
// named by its own code.
#include <functional>

#include <gtest/gtest.h>

#include "lookup.h"
#include "table_fixture.h"

namespace {

TEST(TableCheck, BuilderTablesPass) {
    EXPECT_EQ(decl_check(&decl_builtin_table), DECL_OK);
    table_storage table = compress_grid(varied_grid());
    decl_table view = view_of(table);
    EXPECT_EQ(decl_check(&view), DECL_OK);
}

// Each case starts from a freshly built valid table, breaks it and expects one exact code. The
// first ten records belong to row 7, the first compressed row, so cases that edit records[0] to
// records[9] work on known runs: 9 * 8 + 1 = 73 columns.
TEST(TableCheck, EachBrokenRuleHasItsCode) {
    // Row 7 of the varied grid is flat: nine {0,0,7} and one {0,0,0}.
    struct damage {
        const char *what;
        // Array elements are edited in the storage, which the view points into; counts and header
        // fields are edited in the view, which copied them when it was made. A change must not
        // resize a vector, or the view's pointers and counts no longer match it.
        std::function<void(table_storage &, decl_table &)> change;
        int expected;
    } cases[] = {
        {"a form the core does not read", [](table_storage &, decl_table &v) { v.form = 9; },
         DECL_ERROR_FORM},
        {"an unknown quantity", [](table_storage &, decl_table &v) { v.quantity = 200; }, DECL_ERROR_FORM},
        {"another scale", [](table_storage &, decl_table &v) { v.scale = 10.0f; }, DECL_ERROR_FORM},
        {"a slot short", [](table_storage &, decl_table &v) { v.compressed.exception_slots = 9; },
         DECL_ERROR_SHAPE},
        {"a row short", [](table_storage &, decl_table &v) { v.compressed.compressed_rows = 26; },
         DECL_ERROR_SHAPE},
        {"magnitude 181", [](table_storage &t, decl_table &) { t.exceptions[2][5] = 181; },
         DECL_ERROR_MAGNITUDE},
        {"magnitude -1", [](table_storage &t, decl_table &) { t.exceptions[9][72] = -1; },
         DECL_ERROR_MAGNITUDE},
        {"low bits beside column 72", [](table_storage &t, decl_table &) { t.exception_signs[4][9] |= 1; },
         DECL_ERROR_SIGN_BYTE},
        {"a row of no records", [](table_storage &t, decl_table &) { t.row_lengths[3] = 0; },
         DECL_ERROR_ROW_LENGTH},
        {"records past the end", [](table_storage &t, decl_table &) { t.row_lengths[26] += 1; },
         DECL_ERROR_ROW_LENGTH},
        {"a first change of 1", [](table_storage &t, decl_table &) { t.records[0].magnitude = 1; },
         DECL_ERROR_FIRST_RECORD},
        {"run 8", [](table_storage &t, decl_table &) { t.records[1].run = 8; }, DECL_ERROR_RECORD},
        {"negative 2", [](table_storage &t, decl_table &) { t.records[1].negative = 2; }, DECL_ERROR_RECORD},
        {"magnitude 361", [](table_storage &t, decl_table &) { t.records[1].magnitude = 361; },
         DECL_ERROR_RECORD},
        {"column 72 shares a record",
         [](table_storage &t, decl_table &) {
             // Moves one column from the ninth record to the tenth: 8 * 8 + 7 + 2 is still 73, so
             // the column sum holds and only the rule that column 72 stands alone is broken.
             t.records[8].run = 6;
             t.records[9].run = 1;
         },
         DECL_ERROR_LAST_RECORD},
        {"72 columns", [](table_storage &t, decl_table &) { t.records[0].run = 6; }, DECL_ERROR_COLUMNS},
        {"74 columns", [](table_storage &t, decl_table &) { t.records[9].run = 1; }, DECL_ERROR_COLUMNS},
        {"a record beyond the last row", [](table_storage &, decl_table &v) { v.compressed.record_count++; },
         DECL_ERROR_EXTRA_RECORDS},
    };
    for (auto &c : cases) {
        table_storage table = compress_grid(varied_grid());
        table.records.push_back({0, 0, 0});  // a spare, counted only where a case says so
        // Taken after the push, which can move the records to a new block and leave an earlier
        // view's pointer dangling.
        decl_table view = view_of(table);
        // Uncounts the spare but keeps it allocated, so the lengthened last row claims a record
        // that lies beyond the count, not beyond the memory.
        view.compressed.record_count--;
        c.change(table, view);
        EXPECT_EQ(decl_check(&view), c.expected) << c.what;
    }
}

}  // namespace
