// The packed form: every node decodes to the grid it was packed from, the
// lookup answers as from the compressed arrays of the same grid, decl_check
// refuses what the packer never writes, and no walk leaves the counts.
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "lookup.h"
#include "table_fixture.h"
#include "table_packer.h"

namespace {

node_grid builtin_grid() {
    node_grid grid;
    for (int16_t r = 0; r < GRID_ROWS; r++)
        for (int16_t c = 0; c < GRID_COLS; c++)
            grid.value[r][c] = static_cast<int16_t>(grid_node_declination(r, c));
    return grid;
}

// Grids at the edges of what a node may hold.
node_grid extreme_grid(int kind) {
    node_grid grid{};
    uint32_t state = 12345;
    for (int r = 0; r < GRID_ROWS; r++)
        for (int c = 0; c < GRID_COLS; c++) {
            int v = 0;
            switch (kind) {
            case 0: v = 77; break;                                                   // all equal
            case 1: v = (r + c) % 2 ? 180 : -180; break;                             // +-180 side by side
            case 2: v = c % 3 == 0 ? 180 : c % 3 == 1 ? -180 : 179; break;           // across the half turn
            case 3: v = r % 2 ? (c * 15) % 361 - 180 : 180 - (c * 15) % 361; break;  // changes of 15
            case 4: v = ((r * 73 + c) * 5) % 361 - 180; break;  // slopes through the wrap
            default:                                            // anything at all
                state = state * 1103515245u + 12345u;
                v = static_cast<int>((state >> 8) % 361) - 180;
            }
            grid.value[r][c] = static_cast<int16_t>(v);
        }
    return grid;
}

void expect_lossless(const node_grid &grid, const char *what) {
    static packed_table packed;
    ASSERT_TRUE(pack_grid(grid, &packed)) << what;
    decl_table view = view_of(packed, 0.0f);
    ASSERT_EQ(decl_check(&view), DECL_OK) << what;
    int wrong = 0;
    for (int16_t r = 0; r < GRID_ROWS; r++)
        for (int16_t c = 0; c < GRID_COLS; c++)
            if (grid_node_declination(view, r, c) != grid.value[r][c] && wrong++ < 5)
                ADD_FAILURE() << what << ": row " << r << " column " << c << " decodes to "
                              << grid_node_declination(view, r, c) << ", not " << grid.value[r][c];
}

TEST(PackedTable, EveryNodeDecodesToTheGrid) {
    expect_lossless(builtin_grid(), "built-in grid");
    expect_lossless(varied_grid(), "varied grid");
    const char *kinds[] = {"all equal",
                           "+-180 neighbours",
                           "across the half turn",
                           "changes beyond the nibble",
                           "slopes through the wrap",
                           "random"};
    for (int k = 0; k < 6; k++)
        expect_lossless(extreme_grid(k), kinds[k]);
}

TEST(PackedTable, BuiltInGridFitsItsBudget) {
    static packed_table packed;
    ASSERT_TRUE(pack_grid(builtin_grid(), &packed));
    EXPECT_LE(packed_size(packed), 2200);
    // One record byte per change where it fits: a flat grid is its nodes
    // and one byte for every eight columns after them.
    ASSERT_TRUE(pack_grid(extreme_grid(0), &packed));
    // Sections of 16 columns: the node, 8 and 7 columns; the last of 9: the
    // node and 8 columns.
    EXPECT_EQ(packed.byte_count, GRID_ROWS * (4 * (2 + 2) + 2 + 1));
}

TEST(PackedTable, NodeBeyondAHalfTurnIsRefused) {
    static packed_table packed;
    node_grid grid = extreme_grid(0);
    grid.value[20][30] = 181;
    EXPECT_FALSE(pack_grid(grid, &packed));
    // Whole rows are the second-difference form's alone.
    EXPECT_FALSE(pack_design(extreme_grid(0), table_design{GRID_STEP, 1, true}, true, &packed));
}

TEST(PackedTable, LookupAnswersAsTheCompressedArrays) {
    node_grid grids[] = {builtin_grid(), varied_grid(), extreme_grid(4)};
    for (const node_grid &grid : grids) {
        static packed_table packed;
        ASSERT_TRUE(pack_grid(grid, &packed));
        decl_table packed_view = view_of(packed, 0.0f);
        table_storage storage = compress_grid(grid);
        decl_table compressed_view = view_of(storage);
        for (int i = 0; i <= 4000; i++) {
            float lat = -90.0f + 180.0f * static_cast<float>(i) / 4000.0f;
            float lon = -200.0f + 400.0f * static_cast<float>((i * 7919) % 4001) / 4000.0f;
            float a = lookup_declination(packed_view, lat, lon);
            float b = lookup_declination(compressed_view, lat, lon);
            ASSERT_EQ(a, b) << lat << ", " << lon;
        }
        EXPECT_TRUE(std::isnan(lookup_declination(packed_view, 91.0f, 0.0f)));
    }
}

// A packed table in heap blocks of exactly its counts, so that any read
// past them shows under AddressSanitizer.
struct packed_copy {
    std::vector<uint16_t> row_offsets;
    std::vector<uint8_t> section_offsets;
    std::vector<uint8_t> bytes;
    decl_table view() const {
        decl_table v{};
        v.form = DECL_FORM_PACKED;
        v.quantity = DECL_QUANTITY_DECLINATION;
        v.scale = 1.0f;
        int rows = static_cast<int>(row_offsets.size()) - 1;
        // No section offsets: whole rows.
        int sectioned = section_offsets.empty()
                            ? rows
                            : static_cast<int>(section_offsets.size()) / (DECL_PACKED_SECTIONS - 1);
        v.packed = decl_packed{row_offsets.data(), section_offsets.empty() ? nullptr : section_offsets.data(),
                               bytes.data(), static_cast<int16_t>(std::max(0, std::min(rows, sectioned))),
                               static_cast<int16_t>(bytes.size())};
        return v;
    }
};

packed_copy copy_of(const node_grid &grid) {
    static packed_table packed;
    EXPECT_TRUE(pack_grid(grid, &packed));
    packed_copy copy;
    copy.row_offsets.assign(packed.row_offsets, packed.row_offsets + GRID_ROWS + 1);
    copy.section_offsets.assign(packed.section_offsets,
                                packed.section_offsets + GRID_ROWS * (DECL_PACKED_SECTIONS - 1));
    copy.bytes.assign(packed.bytes, packed.bytes + packed.byte_count);
    return copy;
}

TEST(PackedTable, CheckNamesWhatIsWrong) {
    // The varied grid's row 7 is flat at 10: each of its sections of 16
    // columns is the node {0xf0, 10} and records of 8 and 7 columns,
    // {0x07, 0x06}.
    const int row7 = 7 * (DECL_PACKED_SECTIONS - 1);
    struct damage {
        const char *what;
        std::function<void(packed_copy &, int)> change;
        int expected;
    } cases[] = {
        {"as packed", [](packed_copy &, int) {}, DECL_OK},
        {"a row short", [](packed_copy &t, int) { t.row_offsets.pop_back(); }, DECL_ERROR_SHAPE},
        {"row offsets out of order",
         [](packed_copy &t, int) { std::swap(t.row_offsets[10], t.row_offsets[11]); }, DECL_ERROR_OFFSETS},
        {"section offsets out of order",
         [](packed_copy &t, int) { std::swap(t.section_offsets[row7], t.section_offsets[row7 + 1]); },
         DECL_ERROR_OFFSETS},
        {"a section past its row", [](packed_copy &t, int) { t.section_offsets[row7 + 3] = 200; },
         DECL_ERROR_OFFSETS},
        {"bytes beyond the last row", [](packed_copy &t, int) { t.bytes.push_back(0); }, DECL_ERROR_OFFSETS},
        {"a first offset not 0", [](packed_copy &t, int) { t.row_offsets[0] = 1; }, DECL_ERROR_OFFSETS},
        {"a section opened by a change", [](packed_copy &t, int at) { t.bytes[at] = 0x07; },
         DECL_ERROR_LITERAL},
        {"a node of 181", [](packed_copy &t, int at) { t.bytes[at + 1] = 181; }, DECL_ERROR_LITERAL},
        {"reserved bits in a node", [](packed_copy &t, int at) { t.bytes[at] = 0xf1; }, DECL_ERROR_LITERAL},
        {"a node cut short", [](packed_copy &t, int) { t.bytes.back() = 0xf0; }, DECL_ERROR_LITERAL},
        {"a run too short", [](packed_copy &t, int at) { t.bytes[at + 2] = 0x06; }, DECL_ERROR_SECTION},
        {"a run too long", [](packed_copy &t, int at) { t.bytes[at + 3] = 0x07; }, DECL_ERROR_SECTION},
        // Rows of one section are the second differences' alone.
        {"no section offsets", [](packed_copy &t, int) { t.section_offsets.clear(); }, DECL_ERROR_OFFSETS},
    };
    for (auto &c : cases) {
        packed_copy table = copy_of(varied_grid());
        int at = table.row_offsets[7];
        ASSERT_EQ(table.bytes[at], 0xf0);
        ASSERT_EQ(table.bytes[at + 3], 0x06);
        ASSERT_EQ(table.section_offsets[row7], 4);
        c.change(table, at);
        decl_table view = table.view();
        EXPECT_EQ(decl_check(&view), c.expected) << c.what;
    }
}

// Damaged tables decode to something, and read nothing outside their
// counts doing it.
TEST(PackedTable, NoWalkLeavesTheCounts) {
    packed_copy whole = copy_of(extreme_grid(5));
    std::vector<packed_copy> damaged;
    for (size_t cut : {size_t(0), size_t(1), whole.bytes.size() / 2, whole.bytes.size() - 1}) {
        packed_copy t = whole;
        t.bytes.resize(cut);  // offsets now point past the bytes
        damaged.push_back(t);
    }
    packed_copy wild = whole;
    for (size_t i = 0; i < wild.row_offsets.size(); i++)
        wild.row_offsets[i] = static_cast<uint16_t>(0xffff - i * 37);
    for (uint8_t &o : wild.section_offsets)
        o = 0xff;
    damaged.push_back(wild);
    packed_copy all_nodes = whole;
    for (uint8_t &b : all_nodes.bytes)
        b = 0xff;  // escapes everywhere, the last without its value
    damaged.push_back(all_nodes);
    packed_copy few_rows = whole;
    few_rows.row_offsets.resize(20);
    damaged.push_back(few_rows);
    packed_copy few_sections = whole;
    few_sections.section_offsets.resize(50);
    damaged.push_back(few_sections);
    packed_copy no_sections = whole;
    no_sections.section_offsets.clear();  // null: never read
    damaged.push_back(no_sections);

    for (const packed_copy &t : damaged) {
        decl_table view = t.view();
        EXPECT_NE(decl_check(&view), DECL_OK);
        for (int16_t r = 0; r < GRID_ROWS; r++)
            for (int16_t c = 0; c < GRID_COLS; c++)
                EXPECT_LE(std::abs(grid_node_declination(view, r, c)), 255);
        for (float lat = -90.0f; lat <= 90.0f; lat += 2.5f)
            for (float lon = -180.0f; lon <= 180.0f; lon += 2.5f)
                lookup_declination(view, lat, lon);
    }
}

// A rate table in the packed form: nodes up to +-1800 through the wider
// node escape, changes taken plainly (no half-turn wrap), decl_check held
// to the rates' range.
TEST(PackedTable, RateGridPacksLosslesslyWithinItsRange) {
    node_grid grid{};
    for (int r = 0; r < GRID_ROWS; r++)
        for (int c = 0; c < GRID_COLS; c++)
            grid.value[r][c] =
                static_cast<int16_t>(c % 9 == 0 ? (r % 2 ? -1800 : 1800) : (r * 7 + c * 5) % 400 - 200);
    static packed_table packed;
    // The check of the grid packed as a rate table.
    auto check_rates = [&grid]() -> int {
        if (!pack_values(grid, false, &packed))
            return -1;
        decl_table rates = view_of(packed, 0.0f);
        rates.quantity = DECL_QUANTITY_DECLINATION_RATE;
        return decl_check(&rates);
    };
    ASSERT_EQ(check_rates(), DECL_OK);
    decl_table view = view_of(packed, 0.0f);
    view.quantity = DECL_QUANTITY_DECLINATION_RATE;
    for (int16_t r = 0; r < GRID_ROWS; r++)
        for (int16_t c = 0; c < GRID_COLS; c++)
            ASSERT_EQ(decl_node(&view, r, c), grid.value[r][c]) << r << " " << c;
    // The same bytes as a declination table: high bits in a node are refused.
    view.quantity = DECL_QUANTITY_DECLINATION;
    EXPECT_EQ(decl_check(&view), DECL_ERROR_LITERAL);
    // A node within the escape's reach but beyond the rates' range, and a
    // sum carried beyond it by changes.
    grid.value[3][0] = 2047;
    EXPECT_EQ(check_rates(), DECL_ERROR_LITERAL);
    grid.value[3][0] = 1795;
    grid.value[3][1] = 1801;
    EXPECT_EQ(check_rates(), DECL_ERROR_RANGE);
    grid.value[3][1] = 2048;
    EXPECT_EQ(check_rates(), -1);  // beyond the escape's reach: the packer refuses
}

}  // namespace
