// The packed form: every node decodes to the grid it was packed from, the
// lookup answers as from the compressed arrays of the same grid, decl_check
// refuses what the packer never writes, and no walk leaves the counts.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "lookup.h"
#include "table_fixture.h"
#include "table_packer.h"

namespace {

declination_grid builtin_grid()
{
    declination_grid grid;
    for (int16_t r = 0; r < GRID_ROWS; r++)
        for (int16_t c = 0; c < GRID_COLS; c++)
            grid.value[r][c] = static_cast<int16_t>(grid_node_declination(r, c));
    return grid;
}

// Grids at the edges of what a node may hold.
declination_grid extreme_grid(int kind)
{
    declination_grid grid{};
    uint32_t state = 12345;
    for (int r = 0; r < GRID_ROWS; r++)
        for (int c = 0; c < GRID_COLS; c++) {
            int v = 0;
            switch (kind) {
            case 0: v = 77; break;                                             // all equal
            case 1: v = (r + c) % 2 ? 180 : -180; break;                       // +-180 side by side
            case 2: v = c % 3 == 0 ? 180 : c % 3 == 1 ? -180 : 179; break;     // across the half turn
            case 3: v = r % 2 ? (c * 15) % 361 - 180 : 180 - (c * 15) % 361; break;  // changes of 15
            case 4: v = ((r * 73 + c) * 5) % 361 - 180; break;                 // slopes through the wrap
            default:                                                           // anything at all
                state = state * 1103515245u + 12345u;
                v = static_cast<int>((state >> 8) % 361) - 180;
            }
            grid.value[r][c] = static_cast<int16_t>(v);
        }
    return grid;
}

void expect_lossless(const declination_grid &grid, const char *what)
{
    static packed_table packed;
    ASSERT_TRUE(pack_grid(grid, &packed)) << what;
    table_view view = view_of(packed, 0.0f);
    ASSERT_EQ(decl_check(&view), DECL_OK) << what;
    int wrong = 0;
    for (int16_t r = 0; r < GRID_ROWS; r++)
        for (int16_t c = 0; c < GRID_COLS; c++)
            if (grid_node_declination(view, r, c) != grid.value[r][c] && wrong++ < 5)
                ADD_FAILURE() << what << ": row " << r << " column " << c << " decodes to "
                              << grid_node_declination(view, r, c) << ", not " << grid.value[r][c];
}

TEST(PackedTable, EveryNodeDecodesToTheGrid)
{
    expect_lossless(builtin_grid(), "built-in grid");
    expect_lossless(varied_grid(), "varied grid");
    const char *kinds[] = {"all equal", "+-180 neighbours", "across the half turn",
                           "changes beyond the nibble", "slopes through the wrap", "random"};
    for (int k = 0; k < 6; k++)
        expect_lossless(extreme_grid(k), kinds[k]);
}

TEST(PackedTable, BuiltInGridFitsItsBudget)
{
    static packed_table packed;
    ASSERT_TRUE(pack_grid(builtin_grid(), &packed));
    EXPECT_LE(packed_size(packed), 2200);
    // One record byte per change where it fits: a flat grid is its nodes
    // and one byte for every eight columns after them.
    ASSERT_TRUE(pack_grid(extreme_grid(0), &packed));
    EXPECT_EQ(packed.byte_count, GRID_ROWS * (3 * 2 + 3 + 3 + 3));
}

TEST(PackedTable, NodeBeyondAHalfTurnIsRefused)
{
    static packed_table packed;
    declination_grid grid = extreme_grid(0);
    grid.value[20][30] = 181;
    EXPECT_FALSE(pack_grid(grid, &packed));
}

TEST(PackedTable, LookupAnswersAsTheCompressedArrays)
{
    declination_grid grids[] = {builtin_grid(), varied_grid(), extreme_grid(4)};
    for (const declination_grid &grid : grids) {
        static packed_table packed;
        ASSERT_TRUE(pack_grid(grid, &packed));
        table_view packed_view = view_of(packed, 0.0f);
        table_storage storage = compress_grid(grid);
        table_view compressed_view = view_of(storage);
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
    std::vector<uint16_t> offsets;
    std::vector<uint8_t> bytes;
    table_view view() const
    {
        table_view v{};
        v.form = DECL_FORM_PACKED;
        v.quantity = DECL_QUANTITY_DECLINATION;
        v.scale = 1.0f;
        v.packed = decl_packed{offsets.data(), bytes.data(),
                               static_cast<int16_t>(offsets.empty() ? 0 : offsets.size() - 1),
                               static_cast<int16_t>(bytes.size())};
        return v;
    }
};

packed_copy copy_of(const declination_grid &grid)
{
    static packed_table packed;
    EXPECT_TRUE(pack_grid(grid, &packed));
    packed_copy copy;
    copy.offsets.assign(packed.offsets, packed.offsets + DECL_PACKED_SECTION_COUNT + 1);
    copy.bytes.assign(packed.bytes, packed.bytes + packed.byte_count);
    return copy;
}

TEST(PackedTable, CheckNamesWhatIsWrong)
{
    // The varied grid's row 7 is flat at 10: its first section is the node
    // {0xf0, 10} and three records of eight columns, {0x07, 0x07, 0x07}.
    struct damage {
        const char *what;
        std::function<void(packed_copy &)> change;
        int expected;
    } cases[] = {
        {"as packed", [](packed_copy &) {}, DECL_OK},
        {"a section short", [](packed_copy &t) { t.offsets.pop_back(); }, DECL_ERROR_SHAPE},
        {"offsets out of order", [](packed_copy &t) { std::swap(t.offsets[40], t.offsets[41]); }, DECL_ERROR_OFFSETS},
        {"bytes beyond the last section", [](packed_copy &t) { t.bytes.push_back(0); }, DECL_ERROR_OFFSETS},
        {"a first offset not 0", [](packed_copy &t) { t.offsets[0] = 1; }, DECL_ERROR_OFFSETS},
        {"a section opened by a change", [](packed_copy &t) { t.bytes[t.offsets[21]] = 0x07; }, DECL_ERROR_LITERAL},
        {"a node of 181", [](packed_copy &t) { t.bytes[t.offsets[21] + 1] = 181; }, DECL_ERROR_LITERAL},
        {"reserved bits in a node", [](packed_copy &t) { t.bytes[t.offsets[21]] = 0xf1; }, DECL_ERROR_LITERAL},
        {"a node cut short", [](packed_copy &t) {
             t.bytes.back() = 0xf0;
             t.offsets.back() = static_cast<uint16_t>(t.bytes.size());
         }, DECL_ERROR_LITERAL},
        {"a run too short", [](packed_copy &t) { t.bytes[t.offsets[21] + 2] = 0x06; }, DECL_ERROR_SECTION},
        {"a run too long", [](packed_copy &t) { t.bytes[t.offsets[21] + 2] = 0x10; t.bytes[t.offsets[21] + 4] = 0x17; }, DECL_ERROR_SECTION},
    };
    for (auto &c : cases) {
        packed_copy table = copy_of(varied_grid());
        ASSERT_EQ(table.bytes[table.offsets[21]], 0xf0);
        ASSERT_EQ(table.offsets[22] - table.offsets[21], 5);
        c.change(table);
        table_view view = table.view();
        EXPECT_EQ(decl_check(&view), c.expected) << c.what;
    }
}

// Damaged tables decode to something, and read nothing outside their
// counts doing it.
TEST(PackedTable, NoWalkLeavesTheCounts)
{
    packed_copy whole = copy_of(extreme_grid(5));
    std::vector<packed_copy> damaged;
    for (size_t cut : {size_t(0), size_t(1), whole.bytes.size() / 2, whole.bytes.size() - 1}) {
        packed_copy t = whole;
        t.bytes.resize(cut);  // offsets now point past the bytes
        damaged.push_back(t);
    }
    packed_copy wild = whole;
    for (size_t i = 0; i < wild.offsets.size(); i++)
        wild.offsets[i] = static_cast<uint16_t>(0xffff - i * 37);
    damaged.push_back(wild);
    packed_copy all_nodes = whole;
    for (uint8_t &b : all_nodes.bytes)
        b = 0xff;  // escapes everywhere, the last without its value
    damaged.push_back(all_nodes);
    packed_copy few_sections = whole;
    few_sections.offsets.resize(50);
    damaged.push_back(few_sections);

    for (const packed_copy &t : damaged) {
        table_view view = t.view();
        EXPECT_NE(decl_check(&view), DECL_OK);
        for (int16_t r = 0; r < GRID_ROWS; r++)
            for (int16_t c = 0; c < GRID_COLS; c++)
                EXPECT_LE(std::abs(grid_node_declination(view, r, c)), 255);
        for (float lat = -90.0f; lat <= 90.0f; lat += 2.5f)
            for (float lon = -180.0f; lon <= 180.0f; lon += 2.5f)
                lookup_declination(view, lat, lon);
    }
}

}  // namespace
