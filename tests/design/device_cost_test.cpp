// The cost model's input: the walk a lookup reads, from the section's
// start (whole rows: the row's) to both nodes of the cell; and its order:
// the same nodes in whole rows cost more than in sections on every device.
#include "design_grid.h"
#include "device_cost.h"
#include "table_packer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string MODEL_2025 = std::string(DATA_DIR) + "/WMM2025.COF";

// The 6-degree grid of the model's half degrees in second differences, in
// sections and in whole rows.
struct six_degree_tables {
    packed_table sections, whole;
    decl_table in_sections, in_whole;
};

const six_degree_tables &tables() {
    static six_degree_tables *t = [] {
        static six_degree_tables made;
        static field_model model;
        static field_at_date field;
        static node_grid grid;
        char why[256];
        if (!load_field_model(MODEL_2025.c_str(), &model, why, sizeof why))
            ADD_FAILURE() << why;
        prepare_field(model, 2026.97, &field);
        sample_design(field, DECL_QUANTITY_DECLINATION, table_design{6, 2}, &grid);
        EXPECT_TRUE(pack_differences(grid, DECL_QUANTITY_DECLINATION, &made.sections, &made.in_sections,
                                     table_design{6, 2, false}));
        EXPECT_TRUE(pack_differences(grid, DECL_QUANTITY_DECLINATION, &made.whole, &made.in_whole,
                                     table_design{6, 2, true}));
        return &made;
    }();
    return *t;
}

TEST(DeviceCost, AWholeRowIsWalkedFromItsStartASectionFromItsOwn) {
    const six_degree_tables &t = tables();
    // Column 0: both walk from the row's start.
    EXPECT_EQ(walk_units(t.in_whole, 10.5, -177), walk_units(t.in_sections, 10.5, -177));
    // Column 58, in the fourth section: the section's walk is short, the row's long.
    int east_sections = walk_units(t.in_sections, 10.5, 170), east_whole = walk_units(t.in_whole, 10.5, 170);
    EXPECT_GT(east_whole, 3 * east_sections);
    // Column 16 opens the second section: its walk starts over.
    EXPECT_LT(walk_units(t.in_sections, 10.5, -180 + 6 * 16 + 1), walk_units(t.in_sections, 10.5, -180 + 6 * 14 + 1));
    // Column 15 is its section's last: the next section's first node is read too.
    EXPECT_GE(walk_units(t.in_sections, 10.5, -180 + 6 * 15 + 1),
              walk_units(t.in_sections, 10.5, -180 + 6 * 14 + 1) + 3);
    // A longitude beyond the half turn wraps.
    EXPECT_EQ(walk_units(t.in_whole, 10.5, 170 - 360), east_whole);
}

TEST(DeviceCost, WholeRowsCostMoreOnEveryDeviceAndSaveFlash) {
    const six_degree_tables &t = tables();
    for (int target = 0; target < TARGETS; ++target) {
        SCOPED_TRACE(target_name(target));
        EXPECT_GT(median_lookup_cost(t.in_whole, target), median_lookup_cost(t.in_sections, target));
        EXPECT_LT(table_flash(t.in_whole, target), table_flash(t.in_sections, target));
        EXPECT_EQ(target_named(target_name(target)), target);
    }
    EXPECT_EQ(table_flash(t.in_whole, TARGET_ATMEGA2560), packed_size(t.whole) + struct_bytes(TARGET_ATMEGA2560));
    EXPECT_EQ(target_named("cortex-m3"), -1);
}

}  // namespace
