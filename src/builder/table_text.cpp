#include "table_text.h"

#include "bounded_file.h"
#include "table_commit.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The largest file the builder can write is the record file at one record a
// column, some 25 KB; anything much larger is not one of its files, and no
// more than this is ever read.
constexpr int TEXT_FILE_MAX = TABLE_FILE_MAX_SIZE;

// A cursor over one file's text that remembers the first problem.
struct text_cursor {
    const char *p, *end, *line_start;
    int line;
    const char *path;
    char *why;
    int why_size;
    bool failed;
    bool cut;  // the file goes on past end
};

static bool fail(text_cursor *t, const char *what) {
    if (t->cut && t->p == t->end)
        what = "larger than any table file";
    if (!t->failed)
        std::snprintf(t->why, t->why_size, "%s: line %d, column %d: %s", t->path, t->line,
                      static_cast<int>(t->p - t->line_start) + 1, what);
    t->failed = true;
    return false;
}

static bool expect(text_cursor *t, char ch) {
    if (t->failed)
        return false;
    if (t->p == t->end || *t->p != ch) {
        char what[40];
        std::snprintf(what, sizeof what, "expected '%c'", ch);
        return fail(t, what);
    }
    ++t->p;
    return true;
}

// "%i": an optional minus and digits, within the 16 bits of an element.
// With width 3, the number is then padded with spaces to three characters,
// as "%-3i" writes it.
static bool number(text_cursor *t, int16_t *value, int width = 0) {
    if (t->failed)
        return false;
    const char *start = t->p;
    bool negative = t->p < t->end && *t->p == '-';
    if (negative)
        ++t->p;
    if (t->p == t->end || *t->p < '0' || *t->p > '9')
        return fail(t, "expected a number");
    long v = 0;
    for (; t->p < t->end && *t->p >= '0' && *t->p <= '9'; ++t->p)
        if ((v = v * 10 + (*t->p - '0')) > 32768)
            return fail(t, "number beyond 16 bits");
    v = negative ? -v : v;
    if (v > 32767)
        return fail(t, "number beyond 16 bits");
    *value = static_cast<int16_t>(v);
    for (int used = static_cast<int>(t->p - start); used < width; ++used)
        if (!expect(t, ' '))
            return false;
    return true;
}

// The end of a row line: " \" and the line end.
static bool row_end(text_cursor *t) {
    if (!expect(t, ' ') || !expect(t, '\\'))
        return false;
    if (t->p < t->end && *t->p == '\r')
        ++t->p;
    if (!expect(t, '\n'))
        return false;
    ++t->line;
    t->line_start = t->p;
    return true;
}

// "{v,v,...,v}, \" and a line end, with count values.
static bool value_row(text_cursor *t, int16_t *values, int count, int width = 0) {
    if (!expect(t, '{'))
        return false;
    for (int i = 0; i < count; ++i)
        if (!number(t, &values[i], width) || !expect(t, i + 1 < count ? ',' : '}'))
            return false;
    return expect(t, ',') && row_end(t);
}

static bool at_end(text_cursor *t) {
    if (!t->failed && (t->p != t->end || t->cut))
        return fail(t, "unexpected text after the table");
    return !t->failed;
}

// Reads name, in the directory open in dir_fd (dir as given), whole into
// text (at most TEXT_FILE_MAX bytes of it); the cursor then walks it. Only a
// regular file is read: a FIFO or a device is refused at once, never
// waited on.
static bool open_text(table_lock *lock, int dir_fd, const char *dir, const char *name, char *text, char *path,
                      text_cursor *t, char *why, int why_size) {
    *t = text_cursor{text, text, text, 1, path, why, why_size, false, false};
    if (!join_path(path, ATOMIC_PATH_SIZE, dir, name)) {
        std::snprintf(why, why_size, "%s: path too long", name);
        return false;
    }
    int fd = table_lock_open(lock, dir_fd, name);
    if (fd < 0) {
        std::snprintf(why, why_size, "%s: cannot open: %s", path, std::strerror(errno));
        return false;
    }
    long n;
    if (!read_bounded_fd(fd, path, text, TEXT_FILE_MAX, &n, &t->cut, why, why_size))
        return false;
    t->end = text + n;
    return true;
}

static char file_text[TEXT_FILE_MAX];
static char file_path[ATOMIC_PATH_SIZE];

// A file of row lines and nothing else: row_count rows of N values each,
// padded to width as "%-3i" pads them when width is 3.
template<int N>
static bool read_value_rows(table_lock *lock, int dir_fd, const char *dir, const char *name, int16_t (*rows)[N],
                            int row_count, int width, char *why, int why_size) {
    text_cursor t;
    if (!open_text(lock, dir_fd, dir, name, file_text, file_path, &t, why, why_size))
        return false;
    for (int r = 0; r < row_count; ++r)
        value_row(&t, rows[r], N, width);
    return at_end(&t);
}

// The five compressed-table files, read while dir's table lock is held.
static bool read_compressed_files(table_lock *lock, int dir_fd, const char *dir, table_text *table, char *why,
                                  int why_size) {
    int16_t signs[EXCEPTION_SLOTS][SIGN_BYTES];
    if (!read_value_rows(lock, dir_fd, dir, TABLE_FILE_NAMES[FILE_EXCEPTIONS], table->exceptions,
                         EXCEPTION_SLOTS, 0, why, why_size) ||
        !read_value_rows(lock, dir_fd, dir, TABLE_FILE_NAMES[FILE_EXCEPTION_SIGNS], signs, EXCEPTION_SLOTS, 0,
                         why, why_size))
        return false;
    // Sign bytes are 8-bit in the table the core reads.
    for (int s = 0; s < EXCEPTION_SLOTS; ++s)
        for (int k = 0; k < SIGN_BYTES; ++k) {
            if (signs[s][k] < 0 || signs[s][k] > 255) {
                std::snprintf(why, why_size, "%s: line %d: sign byte %d is %d", file_path, s + 1, k + 1,
                              signs[s][k]);
                return false;
            }
            table->exception_signs[s][k] = static_cast<uint8_t>(signs[s][k]);
        }

    text_cursor t;

    // One line without a line end: "v," for each compressed row.
    int16_t *lists[2] = {table->row_starts, table->row_lengths};
    const char *list_names[2] = {TABLE_FILE_NAMES[FILE_ROW_STARTS], TABLE_FILE_NAMES[FILE_ROW_LENGTHS]};
    for (int k = 0; k < 2; ++k) {
        if (!open_text(lock, dir_fd, dir, list_names[k], file_text, file_path, &t, why, why_size))
            return false;
        for (int i = 0; i < COMPRESSED_ROWS; ++i)
            if (number(&t, &lists[k][i]))
                expect(&t, ',');
        if (!at_end(&t))
            return false;
    }

    if (!open_text(lock, dir_fd, dir, TABLE_FILE_NAMES[FILE_RECORDS], file_text, file_path, &t, why, why_size))
        return false;
    table->record_count = 0;
    for (int i = 0; i < COMPRESSED_ROWS && !t.failed; ++i) {
        int on_line = 0;
        while (t.p < t.end && *t.p == '{') {
            if (table->record_count == COMPRESSED_ROWS * GRID_COLS || on_line == GRID_COLS) {
                fail(&t, "more records than a row has columns");
                break;
            }
            decl_record &r = table->records[table->record_count];
            if (!(expect(&t, '{') && number(&t, &r.magnitude) && expect(&t, ',') && number(&t, &r.negative) &&
                  expect(&t, ',') && number(&t, &r.run) && expect(&t, '}') && expect(&t, ',')))
                break;
            ++table->record_count;
            ++on_line;
        }
        if (!t.failed && on_line != table->row_lengths[i]) {
            char what[80];
            std::snprintf(what, sizeof what, "%d records where the row lengths give %d", on_line,
                          table->row_lengths[i]);
            fail(&t, what);
        }
        row_end(&t);
    }
    return at_end(&t);
}

// What a reader does with the files, under the lock (or, without it, to
// be checked afterwards).
struct table_read {
    const char *dir, *rates_dir;
    table_text *table, *rates;
    node_grid *grid;
};

static bool read_locked(table_lock *lock, const table_read &r, char *why, int why_size) {
    if (r.grid != nullptr)
        return read_value_rows(lock, lock->dir_fd, r.dir, TABLE_FILE_NAMES[FILE_FULL_GRID], r.grid->value,
                               GRID_ROWS, 3, why, why_size);
    return read_compressed_files(lock, lock->dir_fd, r.dir, r.table, why, why_size) &&
           (r.rates == nullptr ||
            read_compressed_files(lock, lock->read_rates_fd, r.rates_dir, r.rates, why, why_size));
}

// Holding the lock, no writer replaces the table half way through the
// reading, and one that was stopped half way has been finished or undone.
// A reader that may not open the directory to lock it reads again while a
// writer changes the files under it, and at last refuses.
static bool read_under_lock(const table_read &r, char *why, int why_size) {
    const int tries = 50;
    for (int attempt = 0; attempt < tries; ++attempt) {
        table_lock lock;
        if (!table_lock_take(&lock, r.dir, table_access::read, TABLE_LOCK_WAIT_MS, why, why_size, r.rates_dir))
            return false;
        bool ok = read_locked(&lock, r, why, why_size);
        bool whole = table_lock_read_whole(&lock);
        table_lock_release(&lock);
        if (whole)
            return ok;
        usleep(20000);
    }
    std::snprintf(why, why_size,
                  "%s: the table there was being replaced all the while it was read (without the lock: "
                  "this user may not open the directory); try again later",
                  r.dir[0] != '\0' ? r.dir : ".");
    return false;
}

bool read_table_text(const char *dir, table_text *table, char *why, int why_size) {
    return read_under_lock(table_read{dir, nullptr, table, nullptr, nullptr}, why, why_size);
}

bool read_table_and_rates(const char *dir, const char *rates_dir, table_text *table, table_text *rates,
                          char *why, int why_size) {
    return read_under_lock(table_read{dir, rates_dir, table, rates, nullptr}, why, why_size);
}

bool read_full_grid_text(const char *dir, node_grid *grid, char *why, int why_size) {
    return read_under_lock(table_read{dir, nullptr, nullptr, nullptr, grid}, why, why_size);
}

decl_table view_of(const table_text &table) {
    return decl_table{DECL_FORM_COMPRESSED,
                      DECL_QUANTITY_DECLINATION,
                      1.0f,
                      0.0f,  // the files do not say their date or validity
                      0.0f,
                      0.0f,
                      {table.exceptions[0], table.exception_signs[0], table.row_starts, table.row_lengths,
                       table.records, EXCEPTION_SLOTS, COMPRESSED_ROWS,
                       static_cast<int16_t>(table.record_count)},
                      {},
                      {},
                      {},
                      &decl_compressed_code};
}

const char *table_error_text(int error) {
    switch (error) {
    case DECL_OK: return "a valid table";
    case DECL_ERROR_FORM: return "not a table of a quantity with its scale in a form this core reads";
    case DECL_ERROR_SHAPE: return "the table does not hold every row";
    case DECL_ERROR_MAGNITUDE: return "an exception row node outside the quantity's range";
    case DECL_ERROR_SIGN_BYTE: return "a sign byte for column 72 with low bits set";
    case DECL_ERROR_ROW_LENGTH: return "a compressed row with no records or records past the end";
    case DECL_ERROR_FIRST_RECORD: return "a compressed row whose first change is not 0";
    case DECL_ERROR_RECORD: return "a record outside {0..the range's width, 0 or 1, 0..7}";
    case DECL_ERROR_LAST_RECORD: return "a compressed row where column 72 has no record of its own";
    case DECL_ERROR_COLUMNS: return "a compressed row whose records do not cover 73 columns";
    case DECL_ERROR_EXTRA_RECORDS: return "records beyond the last row";
    case DECL_ERROR_RANGE: return "a compressed row node outside the quantity's range";
    case DECL_ERROR_OFFSETS: return "packed section offsets out of order or past the bytes";
    case DECL_ERROR_LITERAL: return "a packed section not opened by a node, or a node beyond 180";
    case DECL_ERROR_SECTION: return "a packed section whose records do not cover its columns";
    case DECL_ERROR_RATES: return "not a rate table of this table (quantity, date, grid or validity)";
    case DECL_ERROR_LATITUDE: return "a latitude outside -90..90, or not finite";
    case DECL_ERROR_LONGITUDE: return "a longitude that is not finite";
    case DECL_ERROR_YEAR: return "a year outside the rate table's validity, or not finite";
    case DECL_ERROR_QUANTITY: return "a table of a quantity the call does not answer for";
    case DECL_ERROR_GRID: return "a row or column outside the grid";
    case DECL_ERROR_BOUNDS:
        return "error bounds missing, not of this table, or with a count, unit or model term out of range";
    case DECL_ERROR_NO_MODEL_ERROR: return "error bounds that say nothing of the model's error";
    case DECL_ERROR_NO_FIELD: return "no horizontal intensity at the point";
    case DECL_ERROR_DESIGN: return "a grid or node step this core does not read, or one the form cannot hold";
    default: return "an unknown problem";
    }
}
