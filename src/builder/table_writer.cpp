/*
 * Renders a node grid as table text in memory, then hands the finished texts to the table commit
 * as one set. The range check comes first, then the rendering, then the lock, so a refused grid
 * never reaches the directory. Rows go out in grid order, each to the full grid and also to either
 * the exception pair or the three compressed files. The texts live in one static array, the table
 * in its first TABLE_FILE_COUNT slots and the rates after them, so calls must not overlap.
 */
#include "table_writer.h"

#include "quantity.h"
#include "table_commit.h"
#include "table_compressor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// The padding is what number() in table_text.cpp demands at width 3: 5 becomes "5" and two spaces,
// -12 fits exactly, and -180 is written whole without padding.
static void write_full_row(FILE *out, const int16_t values[GRID_COLS]) {
    std::fprintf(out, "{%-3i,", values[0]);
    for (int c = 1; c < GRID_COLS - 1; ++c)
        std::fprintf(out, "%-3i,", values[c]);
    std::fprintf(out, "%-3i}, \\\n", values[GRID_COLS - 1]);
}

static int magnitude(int v) {
    return v < 0 ? -v : v;
}

// Magnitudes drop the sign, so a line of one file means nothing without the same line of the
// other; writing both in one call keeps them in step.
static void write_exception_row(FILE *magnitudes, FILE *sign_file, const int16_t values[GRID_COLS]) {
    std::fprintf(magnitudes, "{%i,", magnitude(values[0]));
    for (int c = 1; c < GRID_COLS - 1; ++c)
        std::fprintf(magnitudes, "%i,", magnitude(values[c]));
    std::fprintf(magnitudes, "%i}, \\\n", magnitude(values[GRID_COLS - 1]));

    uint8_t signs[SIGN_BYTES];
    exception_sign_bytes(values, signs);
    std::fprintf(sign_file, "{%i,", signs[0]);
    for (int k = 1; k < SIGN_BYTES - 1; ++k)
        std::fprintf(sign_file, "%i,", signs[k]);
    std::fprintf(sign_file, "%i}, \\\n", signs[SIGN_BYTES - 1]);
}

// The reader compares the count in the row lengths with the records on the row's line, so both
// must come from the same compress_row call.
static void write_compressed_row(FILE *const files[], const int16_t values[GRID_COLS]) {
    decl_record records[MAX_ROW_RECORDS];
    int count = compress_row(values, records);
    std::fprintf(files[FILE_ROW_STARTS], "%i,", values[0]);
    for (int k = 0; k < count; ++k)
        std::fprintf(files[FILE_RECORDS], "{%i,%i,%i},", records[k].magnitude, records[k].negative,
                     records[k].run);
    // Ends this row's line of records, even as the starts and lengths run on in a single line with
    // no line end.
    std::fputs(" \\\n", files[FILE_RECORDS]);
    std::fprintf(files[FILE_ROW_LENGTHS], "%i,", count);
}

static bool grid_in_range(const node_grid &grid, const quantity_info &q, char *why, int why_size) {
    for (int r = 0; r < GRID_ROWS; ++r)
        for (int c = 0; c < GRID_COLS; ++c) {
            int v = grid.value[r][c];
            // The limit is symmetric and inclusive: 180 and -180 pass here, 181 is refused.
            // Declination must then pass the quantity's own limits below as well.
            if (q.quantity == DECL_QUANTITY_DECLINATION && magnitude(v) > MAX_DECLINATION) {
                std::snprintf(why, why_size, "row %d column %d: declination %d is beyond %d", r, c, v,
                              MAX_DECLINATION);
                return false;
            }
            if (v < q.least || v > q.most) {
                std::snprintf(why, why_size, "row %d column %d: %s %d lies outside %d..%d", r, c, q.name, v,
                              q.least, q.most);
                return false;
            }
        }
    return true;
}

// The texts of the twelve files, made in memory before the lock is taken.
static char texts[TABLE_SET_FILES][TABLE_FILE_MAX_SIZE];

// The six texts of grid into texts[first..first + 5].
static bool render_texts(const node_grid &grid, int quantity, int first, int lengths[TABLE_SET_FILES],
                         char *why, int why_size) {
    if (!grid_in_range(grid, quantity_of(quantity), why, why_size))
        return false;
    FILE *streams[TABLE_FILE_COUNT];
    for (int i = 0; i < TABLE_FILE_COUNT; ++i) {
        streams[i] = fmemopen(texts[first + i], sizeof texts[first + i], "w");
        if (streams[i] == nullptr) {
            std::snprintf(why, why_size, "cannot make the table text: %s", std::strerror(errno));
            // Streams 0 to i - 1 are open at this point and would leak without this.
            for (int k = 0; k < i; ++k)
                std::fclose(streams[k]);
            return false;
        }
        // Unbuffered, a write past the end of the text shows in ferror below. With a buffer it
        // could first fail inside fclose, whose result is not looked at. setvbuf has to come
        // before the first write.
        setvbuf(streams[i], nullptr, _IONBF, 0);
    }
    for (int r = 0; r < GRID_ROWS; ++r) {
        const int16_t *values = grid.value[r];
        if (is_exception_row(r))
            write_exception_row(streams[FILE_EXCEPTIONS], streams[FILE_EXCEPTION_SIGNS], values);
        else
            write_compressed_row(streams, values);
        write_full_row(streams[FILE_FULL_GRID], values);
    }
    bool ok = true;
    for (int i = 0; i < TABLE_FILE_COUNT; ++i) {
        long length = std::ftell(streams[i]);
        // A text that exactly fills its buffer is refused too. The loop goes on after a failure so
        // that the remaining streams are still closed.
        if (std::ferror(streams[i]) || length < 0 || length >= TABLE_FILE_MAX_SIZE)
            ok = false;
        lengths[first + i] = static_cast<int>(length);
        std::fclose(streams[i]);
    }
    if (!ok)
        std::snprintf(why, why_size, "the table text does not fit in %d bytes a file", TABLE_FILE_MAX_SIZE);
    return ok;
}

// The table of grid, and its rates or none, replaced as one.
static bool write_set(const node_grid &grid, int quantity, const node_grid *rates, const char *dir, char *why,
                      int why_size) {
    int lengths[TABLE_SET_FILES] = {};
    if (!render_texts(grid, quantity, 0, lengths, why, why_size) ||
        (rates != nullptr &&
         !render_texts(*rates, DECL_QUANTITY_DECLINATION_RATE, TABLE_FILE_COUNT, lengths, why, why_size)))
        return false;
    // Without rates the later slots are null with length 0, which gives the commit no rate texts
    // to put in place.
    const char *text_of[TABLE_SET_FILES];
    for (int i = 0; i < TABLE_SET_FILES; ++i)
        text_of[i] = i < TABLE_FILE_COUNT || rates != nullptr ? texts[i] : nullptr;

    // Taken after the rendering, so other users of the table wait for the commit alone.
    table_lock lock;
    table_access access = rates != nullptr ? table_access::write_with_rates : table_access::write;
    if (!table_lock_take(&lock, dir, access, TABLE_LOCK_WAIT_MS, why, why_size))
        return false;
    bool ok = table_commit(&lock, text_of, lengths, why, why_size);
    table_lock_release(&lock);
    return ok;
}

bool write_table_files(const node_grid &grid, const char *dir, char *why, int why_size, int quantity) {
    return write_set(grid, quantity, nullptr, dir, why, why_size);
}

// With rates null this does the same as write_table_files for a declination grid.
bool write_table_and_rates(const node_grid &grid, const node_grid *rates, const char *dir, char *why,
                           int why_size) {
    return write_set(grid, DECL_QUANTITY_DECLINATION, rates, dir, why, why_size);
}
