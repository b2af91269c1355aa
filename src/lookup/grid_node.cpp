#include "grid_node.h"

#include <cstring>

// On x86-64 the compressed rows are read eight records at a time with SSE2;
// elsewhere, or with GRID_NODE_SCALAR defined, one record at a time. Both
// give the same result for every view.
#if defined(__SSE2__) && !defined(GRID_NODE_SCALAR)
#define GRID_NODE_SSE2 1
#include <emmintrin.h>
#endif

static_assert(sizeof(delta_run) == 6, "records are three 16-bit fields, packed");

static int exception_node(const table_view &table, int row, int column)
{
    int slot = exception_slot(row);
    if (slot >= table.exception_slots)
        return 0;
    int value = table.exceptions[slot][column];
    int negative = table.exception_signs[slot][sign_byte_index(column)] & sign_bit_mask(column);
    return negative ? -value : value;
}

// 32 ones, then 32 zeros. Read from element 32 - i on, it is a mask that
// keeps the first i of the elements it is laid over.
static const int16_t first_ones[64] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

// The records of row i follow those of the rows before it: its first record
// is the sum of their lengths. A loop up to i would end on a branch that is
// mispredicted; a full-table view gets a fixed count of 26 lengths, each
// multiplied by the mask, which has no branch at all.
#ifdef GRID_NODE_SSE2
static int records_before(const table_view &table, int i)
{
    const int16_t *lengths = table.row_lengths;
    if (table.compressed_rows < COMPRESSED_ROWS) {
        int sum = 0;
        for (int j = 0; j < i; j++)
            sum += lengths[j];
        return sum;
    }
    const __m128i *l = reinterpret_cast<const __m128i *>(lengths);
    const __m128i *k = reinterpret_cast<const __m128i *>(first_ones + 32 - i);
    int32_t l24, k24;  // lengths 24 and 25 and their mask
    std::memcpy(&l24, lengths + 24, sizeof l24);
    std::memcpy(&k24, first_ones + 32 - i + 24, sizeof k24);
    __m128i s0 = _mm_madd_epi16(_mm_loadu_si128(l), _mm_loadu_si128(k));
    __m128i s1 = _mm_madd_epi16(_mm_loadu_si128(l + 1), _mm_loadu_si128(k + 1));
    __m128i s2 = _mm_madd_epi16(_mm_loadu_si128(l + 2), _mm_loadu_si128(k + 2));
    __m128i s3 = _mm_madd_epi16(_mm_cvtsi32_si128(l24), _mm_cvtsi32_si128(k24));
    __m128i sum = _mm_add_epi32(_mm_add_epi32(s0, s1), _mm_add_epi32(s2, s3));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(sum);
}
#else
static int records_before(const table_view &table, int i)
{
    const int16_t *lengths = table.row_lengths;
    int sum = 0;
    if (table.compressed_rows < COMPRESSED_ROWS) {
        for (int j = 0; j < i; j++)
            sum += lengths[j];
        return sum;
    }
    // 24 is a whole number of vectors: the compiler turns this loop into
    // vector multiply-adds with no scalar remainder.
    const int16_t *keep = first_ones + 32 - i;
    for (int j = 0; j < 24; j++)
        sum += lengths[j] * keep[j];
    return sum + lengths[24] * keep[24] + lengths[25] * keep[25];
}
#endif

// The changes that records r..last-1 hand to the columns from `covered` up
// to `column`, one record at a time. A record hands its change to each of
// its run + 1 columns; the last one taken may reach past the column, and
// only its columns up to the column count. take is the count of those,
// and at most 73, so take * magnitude and the sum stay inside int.
static int walk_records(const delta_run *records, int r, int last, int column, int covered)
{
    int sum = 0;
    for (; r < last && covered <= column; r++) {
        const delta_run &d = records[r];
        int columns = d.run < 0 ? 0 : d.run + 1;
        int take = column + 1 - covered;
        take = take < columns ? take : columns;
        int flip = -(d.negative == 1);  // all ones for a negative change: no branch on the sign
        sum += ((take ^ flip) - flip) * d.magnitude;
        covered += columns;
    }
    return sum;
}

#ifdef GRID_NODE_SSE2

// One field of eight records, read as 16-bit lanes: taken together the
// records are one stream of lanes in which record k's field is lane
// 3k + at. Three loads eight lanes apart each hold a field in every third
// lane, at a different phase, so masks pick them out without any shuffle.
// Lane j of the result holds record 3j mod 8: the order 0 3 6 1 4 7 2 5.
// The last load reaches two lanes past the block.
static __m128i block_field(const char *block, int at)
{
    const __m128i k0 = _mm_setr_epi16(-1, 0, 0, -1, 0, 0, -1, 0);
    const __m128i k1 = _mm_setr_epi16(0, -1, 0, 0, -1, 0, 0, -1);
    const __m128i k2 = _mm_setr_epi16(0, 0, -1, 0, 0, -1, 0, 0);
    const char *p = block + 2 * at;
    __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), k0);
    __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16)), k1);
    __m128i c = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 32)), k2);
    return _mm_or_si128(_mm_or_si128(a, b), c);
}

// From the order 0 3 6 1 4 7 2 5 to record order, and back: the two are
// the same exchange of lanes.
static __m128i swap_order(__m128i x)
{
    const __m128i low = _mm_set1_epi32(0xffff);
    __m128i even = _mm_shuffle_epi32(x, _MM_SHUFFLE(1, 2, 3, 0));
    __m128i odd = _mm_shuffle_epi32(x, _MM_SHUFFLE(2, 3, 0, 1));
    return _mm_or_si128(_mm_and_si128(even, low), _mm_andnot_si128(low, odd));
}

static __m128i negate_where(__m128i x, __m128i flip)
{
    return _mm_sub_epi16(_mm_xor_si128(x, flip), flip);
}

// walk_records(records, first, last, column, 0), eight records at a time.
// A block that ends at or before the column adds change * columns for all
// its records at once; in the block where the column lies (or the row
// ends) each record takes the columns between the column count before it
// and column + 1. Column counts are capped at 74: no record is ever taken
// for more than 73 columns, and a block that holds a capped record cannot
// end before the column, so the cap changes no result and keeps the 16-bit
// lane sums small.
static int row_changes(const delta_run *records, int first, int last, int record_count, int column)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i most_runs = _mm_set1_epi16(GRID_COLS);
    __m128i sum = zero;
    int covered = 0;
    int tail = 0;
    for (int r = first; r < last; r += 8) {
        // A block is read only where a record follows it (see block_field);
        // the last records of the table go one at a time.
        if (r + 8 >= record_count) {
            tail = walk_records(records, r, last, column, covered);
            break;
        }
        const char *block = reinterpret_cast<const char *>(records + r);
        __m128i magnitude = block_field(block, 0);
        __m128i flip = _mm_cmpeq_epi16(block_field(block, 1), one);
        __m128i run = _mm_min_epi16(block_field(block, 2), most_runs);
        __m128i columns = _mm_max_epi16(_mm_add_epi16(run, one), zero);
        int count = last - r;
        if (count >= 8) {
            __m128i sad = _mm_sad_epu8(columns, zero);  // counts are below 256: bytes add up
            int total = _mm_cvtsi128_si32(sad) + _mm_extract_epi16(sad, 4);
            if (covered + total <= column) {
                sum = _mm_add_epi32(sum, _mm_madd_epi16(magnitude, negate_where(columns, flip)));
                covered += total;
                continue;
            }
            count = 8;
        }
        // Records past the row's end are loaded but take nothing.
        __m128i keep = _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<int16_t>(count)),
                                       _mm_setr_epi16(0, 3, 6, 1, 4, 7, 2, 5));
        __m128i ends = swap_order(columns);  // running column count, in record order
        ends = _mm_add_epi16(ends, _mm_slli_si128(ends, 2));
        ends = _mm_add_epi16(ends, _mm_slli_si128(ends, 4));
        ends = _mm_add_epi16(ends, _mm_slli_si128(ends, 8));
        __m128i before = _mm_sub_epi16(swap_order(ends), columns);
        __m128i take = _mm_sub_epi16(_mm_set1_epi16(static_cast<int16_t>(column + 1 - covered)), before);
        take = _mm_min_epi16(_mm_max_epi16(take, zero), columns);
        sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_and_si128(magnitude, keep), negate_where(take, flip)));
        break;
    }
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(sum) + tail;
}

#else

static int row_changes(const delta_run *records, int first, int last, int, int column)
{
    return walk_records(records, first, last, column, 0);
}

#endif

// A compressed row is its start value plus the changes its records hand
// out, one change to each column from column 0 on.
static int compressed_node(const table_view &table, int row, int column)
{
    int i = compressed_index(row);
    if (i >= table.compressed_rows)
        return 0;
    if (column == 0)
        return table.row_starts[i];

    int first = records_before(table, i);
    int last = first + table.row_lengths[i];

    // Read only records that exist: lengths may be negative or run past the end.
    if (first < 0)
        first = 0;
    if (last > table.record_count)
        last = table.record_count;
    return table.row_starts[i] + row_changes(table.records, first, last, table.record_count, column);
}

int grid_node_declination(const table_view &table, int16_t row, int16_t column)
{
    if (!is_valid_row(row) || !is_valid_column(column))
        return 0;
    if (is_exception_row(row))
        return exception_node(table, row, column);
    return compressed_node(table, row, column);
}
