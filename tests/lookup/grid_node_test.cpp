#include "lookup.h"

#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "table_fixture.h"
#include "table_read.h"

namespace {

// A table whose compressed row 7 is the given start and records; the other
// rows have no records.
table_storage one_row_table(int16_t start, std::vector<decl_record> records) {
    table_storage table = empty_table(EXCEPTION_SLOTS);
    table.row_starts.assign(COMPRESSED_ROWS, 0);
    table.row_lengths.assign(COMPRESSED_ROWS, 0);
    table.row_starts[0] = start;
    table.row_lengths[0] = static_cast<int16_t>(records.size());
    table.records = std::move(records);
    table.records.shrink_to_fit();  // no spare capacity for a stray read to land in
    return table;
}

// The same row as compressed row 8, between other rows' records: 11 before
// it in row 7 and 12 after it in row 9, none of which may count.
table_storage middle_row_table(int16_t start, const std::vector<decl_record> &records) {
    table_storage table = one_row_table(0, {});
    table.row_starts[1] = start;
    table.row_lengths[0] = 11;
    table.row_lengths[1] = static_cast<int16_t>(records.size());
    table.row_lengths[2] = 12;
    table.records.assign(11, decl_record{3, 0, 6});
    table.records.insert(table.records.end(), records.begin(), records.end());
    table.records.insert(table.records.end(), 12, decl_record{5, 1, 5});
    table.records.shrink_to_fit();
    return table;
}

int node(const table_storage &table, int row, int column) {
    return grid_node_declination(view_of(table), static_cast<int16_t>(row), static_cast<int16_t>(column));
}

TEST(GridNode, ExceptionRowsUseTheirOwnSlot) {
    // Each slot holds its own marker; the compressed rows hold other values.
    table_storage table = empty_table(EXCEPTION_SLOTS);
    for (int slot = 0; slot < EXCEPTION_SLOTS; slot++)
        for (int c = 0; c < GRID_COLS; c++)
            table.exceptions[slot][c] = static_cast<int16_t>(100 + slot * 10 + c % 10);
    table.row_starts.assign(COMPRESSED_ROWS, -7);
    table.row_lengths.assign(COMPRESSED_ROWS, 0);

    struct {
        int row, column, expected;
    } cases[] = {
        {0, 0, 100},   {6, 3, 163}, {34, 3, 173},
        {36, 72, 192}, {7, 5, -7},  {33, 5, -7},  // compressed rows, read from the records
    };
    for (auto &t : cases)
        EXPECT_EQ(node(table, t.row, t.column), t.expected) << "row " << t.row << " column " << t.column;
}

TEST(GridNode, SignBitsFirstColumnOnTop) {
    // Latitude -90 as the tool ships it: columns 31..50 negative.
    const int16_t magnitudes[GRID_COLS] = {
        150, 145, 140, 135, 130, 125, 120, 115, 110, 105, 100, 95,  90,  85,  80,  75,  70,  65,  60,
        55,  50,  45,  40,  35,  30,  25,  20,  15,  10,  5,   0,   4,   9,   14,  19,  24,  29,  34,
        39,  44,  49,  54,  59,  64,  69,  74,  79,  84,  89,  94,  99,  104, 109, 114, 119, 124, 129,
        134, 139, 144, 149, 154, 159, 164, 169, 174, 179, 175, 170, 165, 160, 155, 150};
    const int16_t signs[SIGN_BYTES] = {0, 0, 0, 1, 255, 255, 224, 0, 0, 0};
    table_storage table = empty_table(EXCEPTION_SLOTS);
    for (int c = 0; c < GRID_COLS; c++)
        table.exceptions[0][c] = table.exceptions[1][c] = magnitudes[c];
    for (int k = 0; k < SIGN_BYTES; k++)
        table.exception_signs[0][k] = signs[k];

    for (int c = 0; c < GRID_COLS; c++) {
        int expected = c >= 31 && c <= 50 ? -magnitudes[c] : magnitudes[c];
        EXPECT_EQ(node(table, 0, c), expected) << "column " << c;
    }
    EXPECT_EQ(node(table, 0, 31), -4);
    EXPECT_EQ(node(table, 0, 30), 0);

    // Column 72 is the top bit of the tenth byte; its low bits mean nothing.
    table.exception_signs[1][9] = 1;
    EXPECT_EQ(node(table, 1, 72), 150);
    table.exception_signs[1][9] = 0x7f;
    EXPECT_EQ(node(table, 1, 72), 150);
    table.exception_signs[1][9] = 128;
    EXPECT_EQ(node(table, 1, 72), -150);
    table.exception_signs[1][0] = 0x80;
    EXPECT_EQ(node(table, 1, 0), -150);
    EXPECT_EQ(node(table, 1, 1), 145);
}

TEST(GridNode, RowAsShippedDecodesToItsDeclinations) {
    // Latitude -55 as the tool ships it: its 53 records and what they give.
    table_storage table = one_row_table(
        37, {{0, 0, 1}, {1, 1, 0},  {0, 0, 1},  {1, 1, 0},  {0, 0, 2},  {1, 1, 0}, {0, 0, 1}, {1, 1, 0},
             {0, 0, 0}, {1, 1, 2},  {2, 1, 1},  {3, 1, 2},  {4, 1, 0},  {3, 1, 0}, {4, 1, 0}, {3, 1, 1},
             {2, 1, 1}, {3, 1, 0},  {2, 1, 0},  {1, 1, 0},  {2, 1, 1},  {1, 1, 0}, {3, 1, 0}, {2, 1, 1},
             {4, 1, 0}, {3, 1, 1},  {4, 1, 2},  {2, 1, 0},  {4, 1, 0},  {3, 1, 0}, {2, 1, 0}, {3, 1, 0},
             {2, 1, 1}, {1, 1, 0},  {0, 0, 0},  {1, 1, 0},  {1, 0, 0},  {2, 0, 1}, {4, 0, 0}, {6, 0, 0},
             {8, 0, 0}, {11, 0, 0}, {14, 0, 0}, {12, 0, 0}, {10, 0, 1}, {7, 0, 0}, {5, 0, 0}, {3, 0, 0},
             {2, 0, 0}, {1, 0, 0},  {2, 0, 0},  {0, 0, 0},  {1, 0, 0}});
    const int expected[GRID_COLS] = {
        37,  37,  36,  36,  36,  35,  35,  35,  35,  34,  34,  34,  33,  33,  32,  31,  30,  28,  26,
        23,  20,  17,  13,  10,  6,   3,   0,   -2,  -4,  -7,  -9,  -10, -12, -14, -15, -18, -20, -22,
        -26, -29, -32, -36, -40, -44, -46, -50, -53, -55, -58, -60, -62, -63, -63, -64, -63, -61, -59,
        -55, -49, -41, -30, -16, -4,  6,   16,  23,  28,  31,  33,  34,  36,  36,  37};
    for (int c = 0; c < GRID_COLS; c++)
        EXPECT_EQ(node(table, 7, c), expected[c]) << "column " << c;
}

TEST(GridNode, WalkOfTheRecords) {
    struct {
        const char *what;
        std::vector<decl_record> records;
        int column, expected;
    } cases[] = {
        // The first record's change goes to column 0 as well, but column 0
        // is always the row start.
        {"column 0 ignores the first record", {{5, 0, 1}, {1, 0, 0}}, 0, 20},
        {"first record covers columns 0 and 1", {{5, 0, 1}, {1, 0, 0}}, 1, 30},
        {"next record starts after the run", {{5, 0, 1}, {1, 0, 0}}, 2, 31},
        {"negative 1 subtracts", {{0, 0, 0}, {3, 1, 2}}, 3, 11},
        {"negative 0 adds", {{0, 0, 0}, {3, 0, 2}}, 3, 29},
        {"negative 2 adds", {{0, 0, 0}, {3, 2, 2}}, 3, 29},
        {"negative -1 adds", {{0, 0, 0}, {3, -1, 2}}, 3, 29},
        {"part of the last record taken", {{0, 0, 0}, {2, 0, 7}, {9, 0, 7}}, 4, 28},
        {"change over 15 kept whole", {{0, 0, 0}, {170, 1, 0}}, 1, -150},
        {"records end early", {{0, 0, 3}, {1, 0, 3}}, 50, 24},
        {"no records at all", {}, 72, 20},
        {"run -1 covers no column", {{0, 0, 0}, {7, 0, -1}, {1, 0, 7}}, 3, 23},
        {"run -9 covers no column", {{0, 0, 0}, {7, 0, -9}, {1, 0, 7}}, 72, 28},
        // Sums wrap to 16 bits, the same way on every target.
        {"huge run", {{0, 0, 0}, {32767, 1, 32767}}, 72, static_cast<int16_t>(20 - 72 * 32767)},
        {"extreme magnitude", {{0, 0, 0}, {-32768, 1, 7}}, 8, static_cast<int16_t>(20 + 8 * 32768)},
    };
    for (auto &t : cases) {
        // Alone, the row's records are also the last of the table; in the
        // middle, the decoder reads them in blocks with more records after.
        EXPECT_EQ(node(one_row_table(20, t.records), 7, t.column), t.expected) << t.what;
        EXPECT_EQ(node(middle_row_table(20, t.records), 8, t.column), t.expected)
            << t.what << ", in the middle";
    }
}

TEST(GridNode, LongRowsInTheMiddleOfTheTable) {
    // Rows long enough for several blocks of records, ending at every
    // position inside a block, with records of other rows after them.
    for (int length = 1; length <= 40; length++) {
        std::vector<decl_record> records;
        for (int r = 0; r < length; r++)
            records.push_back({static_cast<int16_t>(r % 5 + 1), static_cast<int16_t>(r % 3 == 1),
                               static_cast<int16_t>(r % 4 - 1)});
        table_storage table = middle_row_table(-30, records);
        for (int c = 0; c < GRID_COLS; c++) {
            // The walk one record at a time.
            int value = -30, k = 0;
            for (const decl_record &d : records)
                for (int n = 0; n < d.run + 1 && k <= c; n++, k++)
                    value += d.negative == 1 ? -d.magnitude : d.magnitude;
            ASSERT_EQ(node(table, 8, c), c == 0 ? -30 : value) << "length " << length << " column " << c;
        }
    }
}

TEST(GridNode, OutsideTheGridGivesZero) {
    table_storage table = compress_grid(varied_grid());
    struct {
        int row, column;
    } cases[] = {
        {-1, 0},  {37, 0},        {0, -1},        {0, 73},        {20, 73},        {20, -1},
        {36, 73}, {INT16_MIN, 5}, {INT16_MAX, 5}, {5, INT16_MIN}, {20, INT16_MAX},
    };
    for (auto &t : cases)
        EXPECT_EQ(node(table, t.row, t.column), 0) << "row " << t.row << " column " << t.column;
}

// The walk one column at a time, as plainly as it can be put: the oracle
// for the decoder's whole-record steps on damaged views.
// Its sum is wide, and only the result wraps to 16 bits.
int stepwise_node(const decl_table &table, int row, int column) {
    const decl_compressed &view = table.compressed;
    int i = compressed_index(row);
    if (i >= view.compressed_rows)
        return 0;
    int value = view.row_starts[i];
    if (column == 0)
        return value;
    long first = 0;
    for (int j = 0; j < i; j++)
        first += view.row_lengths[j];
    int k = 0;
    for (long r = first; r < first + view.row_lengths[i] && k <= column; r++) {
        if (r < 0 || r >= view.record_count)
            continue;
        const decl_record &d = view.records[r];
        int change = d.negative == 1 ? -d.magnitude : d.magnitude;
        for (int n = 0; n < d.run + 1 && k <= column; n++, k++)
            value += change;
    }
    return static_cast<int16_t>(value);
}

TEST(GridNode, DamagedViewsStayInBounds) {
    // Random records, lengths and counts, some of them nonsense: negative
    // lengths and runs, lengths summing past the records, too few rows.
    std::mt19937 random(12345);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int trial = 0; trial < 200; trial++) {
        table_storage table = empty_table(pick(0, EXCEPTION_SLOTS));
        for (int slot = 0; slot < table.exception_slots; slot++) {
            for (int c = 0; c < GRID_COLS; c++)
                table.exceptions[slot][c] = 5;
            for (int k = 0; k < SIGN_BYTES; k++)
                table.exception_signs[slot][k] = 0xff;
        }
        int rows = pick(0, COMPRESSED_ROWS);
        for (int i = 0; i < rows; i++) {
            table.row_starts.push_back(static_cast<int16_t>(pick(-180, 180)));
            table.row_lengths.push_back(static_cast<int16_t>(pick(-20, 60)));
        }
        int records = pick(0, 400);
        for (int r = 0; r < records; r++) {
            bool wild = pick(0, 20) == 0;
            table.records.push_back(
                {static_cast<int16_t>(wild ? pick(-32768, 32767) : pick(0, 20)),
                 static_cast<int16_t>(pick(-1, 2)),
                 static_cast<int16_t>(pick(0, 40) == 0 ? pick(-32768, 32767) : pick(-3, 9))});
        }
        table.records.shrink_to_fit();
        table.row_lengths.shrink_to_fit();
        decl_table view = view_of(table);
        for (int row = 0; row < GRID_ROWS; row++) {
            for (int c = 0; c < GRID_COLS; c++) {
                int got = grid_node_declination(view, static_cast<int16_t>(row), static_cast<int16_t>(c));
                if (is_exception_row(row)) {
                    ASSERT_EQ(got, exception_slot(row) < view.compressed.exception_slots ? -5 : 0);
                    continue;
                }
                ASSERT_EQ(got, stepwise_node(view, row, c))
                    << "trial " << trial << " row " << row << " column " << c;
            }
        }
        // The lookup's cell decoder shares one sum of lengths between its
        // two rows and walks each row once for two columns: on damaged
        // tables too it gives the four nodes one by one.
        compressed_arrays arrays;
        ASSERT_TRUE(read_compressed_arrays(&view, &arrays));
        for (int16_t row = 0; row < GRID_ROWS; row++) {
            int16_t north = row < GRID_ROWS - 1 ? static_cast<int16_t>(row + 1) : row;
            for (int16_t c = 0; c < GRID_COLS; c++) {
                int16_t east = c < GRID_COLS - 1 ? static_cast<int16_t>(c + 1) : c;
                int16_t nodes[4];
                decode_cell(arrays, row, c, nodes);
                ASSERT_EQ(nodes[0], decl_node(&view, row, c))
                    << "trial " << trial << " row " << row << " column " << c;
                ASSERT_EQ(nodes[1], decl_node(&view, row, east))
                    << "trial " << trial << " row " << row << " column " << c;
                ASSERT_EQ(nodes[2], decl_node(&view, north, c))
                    << "trial " << trial << " row " << row << " column " << c;
                ASSERT_EQ(nodes[3], decl_node(&view, north, east))
                    << "trial " << trial << " row " << row << " column " << c;
            }
        }
    }
}

TEST(GridNode, RoundTripOfEveryNode) {
    node_grid grid = varied_grid();
    table_storage table = compress_grid(grid);
    EXPECT_EQ(table.row_lengths[0], 10);  // the flat row: runs split at eight columns
    decl_table view = view_of(table);
    for (int row = 0; row < GRID_ROWS; row++)
        for (int c = 0; c < GRID_COLS; c++)
            ASSERT_EQ(grid_node_declination(view, static_cast<int16_t>(row), static_cast<int16_t>(c)),
                      grid.value[row][c])
                << "row " << row << " column " << c;
}

}  // namespace
