// The core as a device builds it (DECL_FORMS_AT_LINK): a table is read
// through the form's code it names, and this program, whose one table is
// packed, holds none of the compressed form's code.
#include <cmath>

#include <gtest/gtest.h>

#include "declination.h"
#include "today_packed.h"

// Weak references, 0 where nothing defined them.
bool read_compressed_arrays(const decl_table *, struct compressed_arrays *) __attribute__((weak));
decl_error check_compressed_table(const decl_table *) __attribute__((weak));
extern "C" const decl_form_code decl_compressed_code __attribute__((weak));
bool read_other_grid(const decl_table *, uint8_t, uint8_t, struct grid_geometry *) __attribute__((weak));

namespace {

TEST(FormsAtLink, OnlyTheNamedFormIsLinked) {
    EXPECT_EQ(&read_compressed_arrays, nullptr);
    EXPECT_EQ(&check_compressed_table, nullptr);
    EXPECT_EQ(&decl_compressed_code, nullptr);
    EXPECT_EQ(&read_other_grid, nullptr);  // the one table is of the 5-degree grid
    EXPECT_EQ(decl_check(&today_packed), DECL_OK);
    EXPECT_NEAR(decl_lookup(&today_packed, 45.5f, -122.7f), 15.0f, 1.5f);
    EXPECT_NE(decl_node(&today_packed, 27, 11), 0);
}

// A table that names no code, or another form's, and a compressed table
// in a program without the compressed form: each a form the calls do not
// read.
TEST(FormsAtLink, AFormWithoutItsCodeIsRefused) {
    decl_table unnamed = today_packed;
    unnamed.form_code = nullptr;
    decl_table other = today_packed;
    other.form = DECL_FORM_COMPRESSED;
    decl_table compressed{};
    compressed.form = DECL_FORM_COMPRESSED;
    compressed.quantity = DECL_QUANTITY_DECLINATION;
    compressed.scale = 1.0f;
    for (const decl_table *table : {&unnamed, &other, &compressed}) {
        EXPECT_EQ(decl_check(table), DECL_ERROR_FORM);
        EXPECT_TRUE(std::isnan(decl_lookup(table, 45.5f, -122.7f)));
        EXPECT_EQ(decl_node(table, 27, 11), 0);
        float degrees = 0;
        EXPECT_EQ(decl_try_lookup(table, 45.5f, -122.7f, &degrees), DECL_ERROR_FORM);
        int16_t node = 1;
        EXPECT_EQ(decl_try_node(table, 27, 11, &node), DECL_ERROR_FORM);
    }
}

// A table of another grid, in a program whose tables link no reading of
// other grids: a grid no call reads.
TEST(FormsAtLink, AGridWithoutItsCodeIsRefused) {
    decl_table six = today_packed;
    six.grid.step = 6;
    six.grid.first_latitude = -90;
    six.grid.first_longitude = -180;
    EXPECT_EQ(decl_check(&six), DECL_ERROR_DESIGN);
    EXPECT_TRUE(std::isnan(decl_lookup(&six, 45.5f, -122.7f)));
    EXPECT_EQ(decl_node(&six, 27, 11), 0);
}

}  // namespace
