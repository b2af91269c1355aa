#include "core_layout.h"

#include <cstdlib>
#include <cstring>

// Bits of the head's null mask: an array whose bit is set is null.
enum null_bit {
    NULL_EXCEPTIONS = 1 << 0,
    NULL_EXCEPTION_SIGNS = 1 << 1,
    NULL_ROW_STARTS = 1 << 2,
    NULL_ROW_LENGTHS = 1 << 3,
    NULL_RECORDS = 1 << 4,
    NULL_ROW_OFFSETS = 1 << 5,
    NULL_SECTION_OFFSETS = 1 << 6,
    NULL_BYTES = 1 << 7,
    NULL_CODES = 1 << 8,
};

// The form's code a table names, by the head's byte (0: none).
static const decl_form_code *const FORM_CODES[] = {
    nullptr,          &decl_compressed_code, &decl_packed_code, &decl_differences_code, &decl_packed_grid_code,
    &decl_model_code,
};
constexpr int FORM_CODE_COUNT = sizeof FORM_CODES / sizeof *FORM_CODES;

struct reader {
    const uint8_t *data;
    size_t size, *at;
};

static void take(reader *r, void *out, size_t n) {
    size_t have = *r->at < r->size ? r->size - *r->at : 0;
    size_t k = n < have ? n : have;
    std::memcpy(out, r->data + *r->at, k);
    std::memset(static_cast<uint8_t *>(out) + k, 0, n - k);
    *r->at += k;
}

template<class T>
static T take_value(reader *r) {
    T value;
    take(r, &value, sizeof value);
    return value;
}

// The arrays that may be null whatever the counts say: section offsets
// (none: rows held whole) and the bounds' codes (none: no bounds). Any
// other array is null only where its count is 0 or less: the struct
// promises count elements behind a pointer.
constexpr unsigned NULL_ALWAYS = NULL_SECTION_OFFSETS | NULL_CODES;

// An array of count elements of element_size bytes in a block of its own,
// filled from the input; null when its bit is set and it may be.
static const void *take_array(reader *r, laid_out_table *t, unsigned nulls, unsigned bit, long count,
                              size_t element_size) {
    long n = count > 0 ? count : 0;
    if ((nulls & bit) != 0 && ((bit & NULL_ALWAYS) != 0 || n == 0))
        return nullptr;
    size_t bytes = static_cast<size_t>(n) * element_size;
    // malloc(0) gives a block of no bytes, which AddressSanitizer guards too.
    void *block = std::malloc(bytes);
    take(r, block, bytes);
    t->blocks[t->block_count++] = block;
    return block;
}

// The largest block the layout makes; the largest of a real table is the
// finest bounds' codes, 180 x 360 bytes.
constexpr long LARGEST_BLOCK = 65536;

static int16_t within(int16_t count, size_t element_size) {
    const long most = LARGEST_BLOCK / static_cast<long>(element_size);
    return count > most ? static_cast<int16_t>(count % (most + 1)) : count;
}

// The sections of a row of the grid a table says (the core's own rule
// decides whether it reads such a grid; this only sizes the array).
static long sections_of(const decl_grid &g) {
    long columns = g.step == 0 ? DECL_GRID_COLS : 360 / g.step + 1;
    return (columns + DECL_PACKED_SECTION_COLS - 1) / DECL_PACKED_SECTION_COLS;
}

void lay_out_table(const uint8_t *data, size_t size, size_t *at, laid_out_table *out) {
    reader r = {data, size, at};
    *out = laid_out_table{};
    decl_table &t = out->table;
    t.form = take_value<uint8_t>(&r);
    t.quantity = take_value<uint8_t>(&r);
    unsigned nulls = take_value<uint16_t>(&r);
    t.scale = take_value<float>(&r);
    t.date = take_value<float>(&r);
    t.valid_from = take_value<float>(&r);
    t.valid_until = take_value<float>(&r);
    decl_compressed &c = t.compressed;
    c.exception_slots = take_value<int16_t>(&r);
    c.compressed_rows = take_value<int16_t>(&r);
    c.record_count = take_value<int16_t>(&r);
    decl_packed &p = t.packed;
    p.row_count = take_value<int16_t>(&r);
    p.byte_count = take_value<int16_t>(&r);
    decl_bounds &b = t.bounds;
    b.unit = take_value<float>(&r);
    b.rows = take_value<int16_t>(&r);
    b.columns = take_value<int16_t>(&r);
    b.model_error = take_value<float>(&r);
    b.model_error_h = take_value<float>(&r);
    t.grid.step = take_value<uint8_t>(&r);
    t.grid.node_divisions = take_value<uint8_t>(&r);
    t.grid.first_latitude = take_value<int16_t>(&r);
    t.grid.first_longitude = take_value<int16_t>(&r);
    t.form_code = FORM_CODES[take_value<uint8_t>(&r) % FORM_CODE_COUNT];

    // Counts whose blocks would pass LARGEST_BLOCK are brought within it
    // (the struct then declares what its blocks hold): every real table
    // lies far within, and the fuzzer stays fast.
    c.exception_slots = within(c.exception_slots, DECL_GRID_COLS * sizeof(int16_t));
    c.record_count = within(c.record_count, sizeof(decl_record));
    p.row_count = within(p.row_count, static_cast<size_t>(sections_of(t.grid)));
    b.rows = within(b.rows, static_cast<size_t>(b.columns > 0 ? b.columns : 1));

    c.exceptions = static_cast<const int16_t *>(
        take_array(&r, out, nulls, NULL_EXCEPTIONS, c.exception_slots * long{DECL_GRID_COLS}, sizeof(int16_t)));
    c.exception_signs = static_cast<const uint8_t *>(take_array(
        &r, out, nulls, NULL_EXCEPTION_SIGNS, c.exception_slots * long{DECL_SIGN_BYTES}, sizeof(uint8_t)));
    c.row_starts = static_cast<const int16_t *>(
        take_array(&r, out, nulls, NULL_ROW_STARTS, c.compressed_rows, sizeof(int16_t)));
    c.row_lengths = static_cast<const int16_t *>(
        take_array(&r, out, nulls, NULL_ROW_LENGTHS, c.compressed_rows, sizeof(int16_t)));
    c.records = static_cast<const decl_record *>(
        take_array(&r, out, nulls, NULL_RECORDS, c.record_count, sizeof(decl_record)));
    p.row_offsets = static_cast<const uint16_t *>(
        take_array(&r, out, nulls, NULL_ROW_OFFSETS, p.row_count + 1L, sizeof(uint16_t)));
    p.section_offsets = static_cast<const uint8_t *>(take_array(
        &r, out, nulls, NULL_SECTION_OFFSETS, p.row_count * (sections_of(t.grid) - 1), sizeof(uint8_t)));
    p.bytes = static_cast<const uint8_t *>(take_array(&r, out, nulls, NULL_BYTES, p.byte_count, sizeof(uint8_t)));
    b.codes = static_cast<const uint8_t *>(
        take_array(&r, out, nulls, NULL_CODES, static_cast<long>(b.rows) * b.columns, sizeof(uint8_t)));
}

void free_laid_out_table(laid_out_table *t) {
    for (int i = 0; i < t->block_count; ++i)
        std::free(t->blocks[i]);
    t->block_count = 0;
}

template<class T>
static void put(std::string *bytes, T value) {
    bytes->append(reinterpret_cast<const char *>(&value), sizeof value);
}

static void put_array(std::string *bytes, const void *array, long count, size_t element_size) {
    if (array != nullptr && count > 0)
        bytes->append(static_cast<const char *>(array), static_cast<size_t>(count) * element_size);
}

void write_layout(const decl_table &t, std::string *bytes) {
    const decl_compressed &c = t.compressed;
    const decl_packed &p = t.packed;
    const decl_bounds &b = t.bounds;
    unsigned nulls = (c.exceptions == nullptr ? NULL_EXCEPTIONS : 0) |
                     (c.exception_signs == nullptr ? NULL_EXCEPTION_SIGNS : 0) |
                     (c.row_starts == nullptr ? NULL_ROW_STARTS : 0) |
                     (c.row_lengths == nullptr ? NULL_ROW_LENGTHS : 0) |
                     (c.records == nullptr ? NULL_RECORDS : 0) |
                     (p.row_offsets == nullptr ? NULL_ROW_OFFSETS : 0) |
                     (p.section_offsets == nullptr ? NULL_SECTION_OFFSETS : 0) |
                     (p.bytes == nullptr ? NULL_BYTES : 0) | (b.codes == nullptr ? NULL_CODES : 0);
    put<uint8_t>(bytes, t.form);
    put<uint8_t>(bytes, t.quantity);
    put<uint16_t>(bytes, static_cast<uint16_t>(nulls));
    put(bytes, t.scale);
    put(bytes, t.date);
    put(bytes, t.valid_from);
    put(bytes, t.valid_until);
    put(bytes, c.exception_slots);
    put(bytes, c.compressed_rows);
    put(bytes, c.record_count);
    put(bytes, p.row_count);
    put(bytes, p.byte_count);
    put(bytes, b.unit);
    put(bytes, b.rows);
    put(bytes, b.columns);
    put(bytes, b.model_error);
    put(bytes, b.model_error_h);
    put(bytes, t.grid.step);
    put(bytes, t.grid.node_divisions);
    put(bytes, t.grid.first_latitude);
    put(bytes, t.grid.first_longitude);
    uint8_t code = 0;
    for (int k = 0; k < FORM_CODE_COUNT; ++k)
        if (FORM_CODES[k] == t.form_code)
            code = static_cast<uint8_t>(k);
    put(bytes, code);
    put_array(bytes, c.exceptions, c.exception_slots * long{DECL_GRID_COLS}, sizeof(int16_t));
    put_array(bytes, c.exception_signs, c.exception_slots * long{DECL_SIGN_BYTES}, sizeof(uint8_t));
    put_array(bytes, c.row_starts, c.compressed_rows, sizeof(int16_t));
    put_array(bytes, c.row_lengths, c.compressed_rows, sizeof(int16_t));
    put_array(bytes, c.records, c.record_count, sizeof(decl_record));
    put_array(bytes, p.row_offsets, p.row_count + 1L, sizeof(uint16_t));
    put_array(bytes, p.section_offsets, p.row_count * (sections_of(t.grid) - 1), sizeof(uint8_t));
    put_array(bytes, p.bytes, p.byte_count, sizeof(uint8_t));
    put_array(bytes, b.codes, static_cast<long>(b.rows) * b.columns, sizeof(uint8_t));
}
