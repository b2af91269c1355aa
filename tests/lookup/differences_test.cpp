// The second-difference form: every node decodes to the grid it was made
// from and the lookup answers as from the packed form of the same grid;
// decl_check refuses what the encoder never writes, and no walk of a
// damaged table leaves its counts (the arrays below are exactly as long as
// the counts say, for AddressSanitizer).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "form_code.h"
#include "lookup.h"
#include "quantity.h"
#include "table_packer.h"

namespace {

// Smooth nodes with a turn through the half turn in one row, in the
// design's units; or, with noisy, anything within the range.
node_grid grid_for(const table_design &d, bool noisy, int limit) {
    node_grid grid{};
    uint32_t state = 99;
    for (int r = 0; r < d.rows(); r++)
        for (int c = 0; c < d.columns(); c++) {
            int lon = -180 + d.step * (c % (d.columns() - 1)), lat = -90 + d.step * r;
            long v = std::lround((30 * std::sin(lon * M_PI / 180) * std::cos(lat * M_PI / 90) + lat / 4.0) *
                                 d.divisions);
            if (r == d.rows() / 3)
                v = lon * d.divisions;  // round the whole turn
            if (r == d.rows() / 3 + 1)  // round it twice
                v = (2 * lon + 540) % 360 * d.divisions - 180 * d.divisions;
            if (noisy) {
                state = state * 1103515245u + 12345u;
                v = static_cast<long>((state >> 8) % (2 * limit + 1)) - limit;
            }
            grid.value[r][c] = static_cast<int16_t>(v);
        }
    for (int r = 0; d.whole_rows && r < d.rows(); r++)  // the first meridian again, as whole rows hold it
        grid.value[r][d.columns() - 1] = grid.value[r][0];
    return grid;
}

TEST(Differences, EveryNodeDecodesAndTheLookupIsThePackedOnes) {
    struct grid_case {
        table_design design;
        int quantity;
        bool noisy;
    } cases[] = {
        {{5, 4}, DECL_QUANTITY_DECLINATION, false},
        {{5, 4}, DECL_QUANTITY_DECLINATION, true},
        {{6, 1}, DECL_QUANTITY_DECLINATION, false},
        {{10, 2}, DECL_QUANTITY_DECLINATION, true},
        {{6, 4}, DECL_QUANTITY_INCLINATION, true},
        {{5, 1}, DECL_QUANTITY_DECLINATION_RATE, false},
        {{90, 1}, DECL_QUANTITY_DECLINATION, false},
        // Rows of one section each: a walk across the whole row.
        {{6, 2, true}, DECL_QUANTITY_DECLINATION, false},
        {{5, 4, true}, DECL_QUANTITY_DECLINATION, true},
        {{5, 1, true}, DECL_QUANTITY_DECLINATION, false},
        {{10, 4, true}, DECL_QUANTITY_INCLINATION, true},
    };
    for (const grid_case &g : cases) {
        const table_design &d = g.design;
        SCOPED_TRACE(testing::Message()
                     << "step " << d.step << ", divisions " << d.divisions << ", quantity " << g.quantity
                     << (g.noisy ? ", noisy" : "") << (d.whole_rows ? ", whole rows" : ""));
        int limit = g.quantity == DECL_QUANTITY_DECLINATION   ? 180 * d.divisions
                    : g.quantity == DECL_QUANTITY_INCLINATION ? 90 * d.divisions
                                                              : 1800;
        node_grid grid = grid_for(d, g.noisy, limit);
        static packed_table differences, packed;
        decl_table view, packed_view;
        ASSERT_TRUE(pack_differences(grid, g.quantity, &differences, &view, d));
        // The packed table in sections: another walk, and another east node
        // in the last cell than whole rows' own.
        ASSERT_TRUE(
            pack_quantity(grid, g.quantity, &packed, &packed_view, table_design{d.step, d.divisions}));
        ASSERT_EQ(view.form, DECL_FORM_DIFFERENCES);
        ASSERT_EQ(view.packed.section_offsets == nullptr, d.whole_rows);
        ASSERT_EQ(decl_check(&view), DECL_OK);
        ASSERT_EQ(decl_check(&packed_view), DECL_OK);
        int wrong = 0;
        for (int16_t r = 0; r < d.rows(); r++)
            for (int16_t c = 0; c < d.columns(); c++)
                wrong += decl_node(&view, r, c) != grid.value[r][c];
        EXPECT_EQ(wrong, 0);
        if (g.quantity != DECL_QUANTITY_DECLINATION_RATE) {
            for (float lat = -90.0f; lat <= 90.0f; lat += 7.3f)
                for (float lon = -180.0f; lon <= 180.0f; lon += 11.9f) {
                    float a, b;
                    ASSERT_EQ(decl_try_value(&view, lat, lon, &a), DECL_OK) << lat << " " << lon;
                    ASSERT_EQ(decl_try_value(&packed_view, lat, lon, &b), DECL_OK) << lat << " " << lon;
                    EXPECT_EQ(a, b) << lat << " " << lon;
                }
        } else {
            // A rate table is looked up through the declination table it
            // carries to a date: both forms of the rates carry a table of
            // the same design alike.
            static packed_table declination;
            decl_table table;
            ASSERT_TRUE(pack_quantity(node_grid{}, DECL_QUANTITY_DECLINATION, &declination, &table,
                                      table_design{d.step, 1}));
            table = table_of(table, DECL_QUANTITY_DECLINATION, 2020.0f, 0.0f, 0.0f);
            view = table_of(view, DECL_QUANTITY_DECLINATION_RATE, 2020.0f, 2020.0f, 2025.0f);
            packed_view = table_of(packed_view, DECL_QUANTITY_DECLINATION_RATE, 2020.0f, 2020.0f, 2025.0f);
            ASSERT_EQ(decl_check_rates(&table, &view), DECL_OK);
            ASSERT_EQ(decl_check_rates(&table, &packed_view), DECL_OK);
            for (float lat = -90.0f; lat <= 90.0f; lat += 7.3f)
                for (float lon = -180.0f; lon <= 180.0f; lon += 11.9f) {
                    float a, b;
                    ASSERT_EQ(decl_try_lookup_at(&table, &view, lat, lon, 2021.5f, &a), DECL_OK)
                        << lat << " " << lon;
                    ASSERT_EQ(decl_try_lookup_at(&table, &packed_view, lat, lon, 2021.5f, &b), DECL_OK)
                        << lat << " " << lon;
                    EXPECT_EQ(a, b) << lat << " " << lon;
                }
        }
        if (!g.noisy && g.quantity == DECL_QUANTITY_DECLINATION) {
            EXPECT_LT(packed_size(differences), packed_size(packed));
        }
    }
}

TEST(Differences, BeyondWhatTheFormHoldsIsRefused) {
    table_design d{5, 4};
    node_grid grid = grid_for(d, false, 720);
    static packed_table t;
    decl_table view;
    grid.value[3][3] = 721;  // beyond the half turn
    EXPECT_FALSE(pack_differences(grid, DECL_QUANTITY_DECLINATION, &t, &view, d));
    grid = node_grid{};
    grid.value[3][3] = 3000;  // 30000 nT: beyond +-2047
    EXPECT_FALSE(pack_differences(grid, DECL_QUANTITY_HORIZONTAL, &t, &view, table_design{5, 1}));
    // Second differences beyond 12 bits: rates that swing from end to end.
    grid.value[3][3] = 0;
    for (int c = 0; c < GRID_COLS; c++)
        grid.value[10][c] = static_cast<int16_t>(c % 2 ? 1800 : -1800);
    EXPECT_FALSE(pack_differences(grid, DECL_QUANTITY_DECLINATION_RATE, &t, &view, table_design{5, 1}));
}

// A table of the form with arrays of exactly their counts' length.
struct difference_copy {
    std::vector<uint16_t> row_offsets;
    std::vector<uint8_t> section_offsets, bytes;
    decl_table view;
    int16_t rows;

    decl_table table() {
        decl_table v = view;
        v.packed = decl_packed{row_offsets.data(), section_offsets.empty() ? nullptr : section_offsets.data(),
                               bytes.data(), rows, static_cast<int16_t>(bytes.size())};
        return v;
    }
};

difference_copy copy_of(const packed_table &t, const decl_table &view) {
    const table_design &d = t.design;
    difference_copy c;
    c.row_offsets.assign(t.row_offsets, t.row_offsets + d.rows() + 1);
    c.section_offsets.assign(t.section_offsets, t.section_offsets + d.rows() * (packed_sections(d) - 1));
    c.bytes.assign(t.bytes, t.bytes + t.byte_count);
    c.view = view;
    c.rows = static_cast<int16_t>(d.rows());
    return c;
}

// Every node and a lookup in every cell, for AddressSanitizer to watch;
// and the cell as a device decodes it (both rows in one call), which gives
// the pairs of its two rows, the last row's twice.
void read_everything(decl_table view) {
    volatile float sink = 0;
    for (int16_t r = 0; r < 38; r++)
        for (int16_t c = 0; c < 74; c++) {
            sink = sink + decl_node(&view, r, c);
            sink = sink + decl_lookup(&view, -90.0f + 5 * r + 2.5f, -180.0f + 5 * c + 2.5f);
        }
    grid_geometry grid;
    difference_arrays a;
    if (!read_grid(&view, &grid) || !read_difference_arrays(&view, grid, &a))
        return;
    int wrong = 0;
    for (int16_t r = 0; r < grid.rows; r++)
        for (int16_t c = 0; c < grid.columns; c++) {
            int16_t cell[4], pairs[4];
            ASSERT_TRUE(difference_table_cell(&view, grid, r, c, cell));
            difference_node_pair(a, r, c, pairs);
            difference_node_pair(a, r < grid.rows - 1 ? static_cast<int16_t>(r + 1) : r, c, pairs + 2);
            wrong += !std::equal(cell, cell + 4, pairs);
        }
    EXPECT_EQ(wrong, 0);
}

TEST(Differences, CheckNamesWhatIsWrongAndNoWalkLeavesTheCounts) {
    table_design d{5, 4};
    node_grid grid = grid_for(d, false, 720);
    static packed_table t;
    decl_table view;
    ASSERT_TRUE(pack_differences(grid, DECL_QUANTITY_DECLINATION, &t, &view, d));
    const difference_copy good = copy_of(t, view);
    const int row7 = 7 * (packed_sections(d) - 1);
    const uint16_t row7_start = good.row_offsets[7];
    struct damage {
        const char *what;
        std::function<void(difference_copy &)> change;
        int error;
    } cases[] = {
        {"the last byte gone",
         [](difference_copy &c) {
             c.bytes.pop_back();
             c.row_offsets.back()--;
         },
         DECL_ERROR_DIFFERENCES},
        {"a byte more at the end",
         [](difference_copy &c) {
             c.bytes.push_back(0x77);
             c.row_offsets.back()++;
         },
         DECL_ERROR_DIFFERENCES},
        // A row's last section (9 columns) takes an odd number of nibbles.
        {"padding not 0", [](difference_copy &c) { c.bytes[c.row_offsets[8] - 1] |= 0x01; },
         DECL_ERROR_DIFFERENCES},
        {"a first node beyond the half turn", [&](difference_copy &c) { c.bytes[row7_start] = 0x7f; },
         DECL_ERROR_DIFFERENCES},
        {"section offsets out of order",
         [&](difference_copy &c) { std::swap(c.section_offsets[row7], c.section_offsets[row7 + 3]); },
         DECL_ERROR_OFFSETS},
        {"a section past its row", [&](difference_copy &c) { c.section_offsets[row7 + 3] = 250; },
         DECL_ERROR_OFFSETS},
        {"a row short",
         [](difference_copy &c) {
             c.rows--;
             c.row_offsets.pop_back();
             c.section_offsets.resize(c.section_offsets.size() - 4);
         },
         DECL_ERROR_SHAPE},
        {"another grid",
         [](difference_copy &c) {
             c.view.grid = decl_grid{6, 4, -90, -180};
         },
         DECL_ERROR_SHAPE},
        {"an eighth of a degree", [](difference_copy &c) { c.view.grid.node_divisions = 8; },
         DECL_ERROR_DESIGN},
        {"no bytes", [](difference_copy &c) { c.bytes.clear(); }, DECL_ERROR_OFFSETS},
        // Read as whole rows, a section's first node is taken for codes.
        {"section offsets gone", [](difference_copy &c) { c.section_offsets.clear(); },
         DECL_ERROR_DIFFERENCES},
    };
    {
        difference_copy c = good;
        ASSERT_EQ(decl_check(&(view = c.table())), DECL_OK);
    }
    for (const damage &dmg : cases) {
        SCOPED_TRACE(dmg.what);
        difference_copy c = good;
        dmg.change(c);
        decl_table damaged = c.table();
        EXPECT_EQ(decl_check(&damaged), dmg.error);
        read_everything(damaged);
    }
    // Offsets anywhere at all, and bytes that are all escapes.
    difference_copy wild = good;
    for (size_t i = 0; i < wild.row_offsets.size(); i++)
        wild.row_offsets[i] = static_cast<uint16_t>(i * 977 % 3000);
    for (uint8_t &o : wild.section_offsets)
        o = 251;
    read_everything(wild.table());
    difference_copy escapes = good;
    for (uint8_t &b : escapes.bytes)
        b = 0xff;
    EXPECT_EQ(decl_check(&(view = escapes.table())), DECL_ERROR_DIFFERENCES);
    read_everything(escapes.table());
}

}  // namespace
