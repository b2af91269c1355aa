#include "header_table.h"

#include "bounded_file.h"
#include "header_body.h"

#include <cerrno>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The largest header make_table writes is the compressed form with a record
// for every column, some 60 KB.
constexpr long HEADER_FILE_MAX = 256 * 1024;

static char file_text[HEADER_FILE_MAX + 1];

// A cursor over the header's text; fails once, with the line it stopped at.
struct header_cursor {
    const char *text, *p;
    const char *path;
    char *why;
    int why_size;
    bool failed;
    // What a struct's definition begins with: "static " in a header that
    // holds its tables, "" in the source of a --c-source pair.
    const char *storage;
};

static bool fail(header_cursor *t, const char *what) {
    if (!t->failed) {
        int line = 1;
        for (const char *q = t->text; q < t->p; ++q)
            line += *q == '\n';
        std::snprintf(t->why, t->why_size, "%s: line %d: %s", t->path, line, what);
    }
    t->failed = true;
    return false;
}

// The text at the cursor is `expected`; the cursor passes it.
static bool expect(header_cursor *t, const char *expected) {
    size_t n = std::strlen(expected);
    if (t->failed || std::strncmp(t->p, expected, n) != 0)
        return fail(t, "not a table header as make_table writes it");
    t->p += n;
    return true;
}

static bool number(header_cursor *t, long low, long high, long *value) {
    if (t->failed)
        return false;
    while (*t->p == ' ' || *t->p == '\n')
        ++t->p;
    char *end;
    errno = 0;
    *value = std::strtol(t->p, &end, 10);
    if (end == t->p || errno != 0 || *value < low || *value > high)
        return fail(t, "expected a number within the array's type");
    t->p = end;
    return true;
}

// "static const TYPE NAME_PART[COUNT] DECL_FLASH = {": the count, within
// most.
static bool array_head(header_cursor *t, const char *type, const char *name, const char *part, long most,
                       long *count) {
    char head[160];
    std::snprintf(head, sizeof head, "static const %s %s_%s[", type, name, part);
    const char *at = t->failed ? nullptr : std::strstr(t->p, head);
    if (at == nullptr)
        return fail(t, "an array of the table is missing");
    t->p = at + std::strlen(head);
    return number(t, 1, most, count) && expect(t, "] DECL_FLASH = {");
}

template<class T>
static bool array_values(header_cursor *t, T *values, long count, long low, long high) {
    for (long i = 0; i < count; ++i) {
        long v;
        if (!number(t, low, high, &v) || !expect(t, ","))
            return false;
        values[i] = static_cast<T>(v);
    }
    return true;
}

static bool read_packed(header_cursor *t, const char *name, const table_design &design,
                        packed_table *packed) {
    long rows, sections, bytes;
    const long grid_rows = design.rows(), grid_sections = grid_rows * (packed_sections(design) - 1);
    if (!array_head(t, "uint16_t", name, "row_offsets", grid_rows + 1, &rows) ||
        !array_values(t, packed->row_offsets, rows, 0, 65535) ||
        (grid_sections > 0 && (!array_head(t, "uint8_t", name, "section_offsets", grid_sections, &sections) ||
                               !array_values(t, packed->section_offsets, sections, 0, 255))))
        return false;
    if (rows != grid_rows + 1 || (grid_sections > 0 && sections != grid_sections))
        return fail(t, "the packed table does not hold every row");
    packed->design = design;
    if (!array_head(t, "uint8_t", name, "bytes", PACKED_MAX_BYTES, &bytes) ||
        !array_values(t, packed->bytes, bytes, 0, 255))
        return false;
    packed->byte_count = static_cast<int>(bytes);
    return true;
}

static bool read_compressed(header_cursor *t, const char *name, table_text *c) {
    long n;
    if (!array_head(t, "int16_t", name, "exceptions", EXCEPTION_SLOTS * GRID_COLS, &n) ||
        !array_values(t, c->exceptions[0], n, -32768, 32767) || n != EXCEPTION_SLOTS * GRID_COLS ||
        !array_head(t, "uint8_t", name, "exception_signs", EXCEPTION_SLOTS * SIGN_BYTES, &n) ||
        !array_values(t, c->exception_signs[0], n, 0, 255) || n != EXCEPTION_SLOTS * SIGN_BYTES ||
        !array_head(t, "int16_t", name, "row_starts", COMPRESSED_ROWS, &n) ||
        !array_values(t, c->row_starts, n, -32768, 32767) || n != COMPRESSED_ROWS ||
        !array_head(t, "int16_t", name, "row_lengths", COMPRESSED_ROWS, &n) ||
        !array_values(t, c->row_lengths, n, -32768, 32767) || n != COMPRESSED_ROWS ||
        !array_head(t, "struct decl_record", name, "records", COMPRESSED_ROWS * GRID_COLS, &n))
        return t->failed ? false : fail(t, "an array of the wrong size");
    for (long i = 0; i < n; ++i) {
        long m, negative, run;
        if (!(expect(t, i % 8 == 0 ? "\n    {" : " {") && number(t, 0, 32767, &m) && expect(t, ",") &&
              number(t, -32768, 32767, &negative) && expect(t, ",") && number(t, -32768, 32767, &run) &&
              expect(t, "},")))
            return false;
        c->records[i] =
            decl_record{static_cast<int16_t>(m), static_cast<int16_t>(negative), static_cast<int16_t>(run)};
    }
    c->record_count = static_cast<int>(n);
    return true;
}

// The header, a regular file of at most HEADER_FILE_MAX bytes (read_bounded_file).
static bool read_file(const char *path, long *size, char *why, int why_size) {
    bool cut;
    if (!read_bounded_file(path, file_text, HEADER_FILE_MAX, size, &cut, why, why_size))
        return false;
    if (cut) {
        std::snprintf(why, why_size, "%s: larger than any table header", path);
        return false;
    }
    file_text[*size] = '\0';
    if (std::strlen(file_text) != static_cast<size_t>(*size)) {
        std::snprintf(why, why_size, "%s: not a text file", path);
        return false;
    }
    return true;
}

// "static const struct decl_table NAME DECL_FLASH = {\n    FORM, QUANTITY,
// SCALE, DATE, FROM, UNTIL," from its first line on: the struct's fields
// that are not arrays into *view; the cursor then lies at the arrays' line.
static bool struct_head(header_cursor *t, const char *name, bool *packed, decl_table *view) {
    // The packed form's arrays hold second differences too.
    char head[200];
    std::snprintf(head, sizeof head, "%sconst struct decl_table %s DECL_FLASH = {\n    ", t->storage, name);
    if (!expect(t, head))
        return false;
    view->form = 0;
    for (int form : {DECL_FORM_COMPRESSED, DECL_FORM_PACKED, DECL_FORM_DIFFERENCES, DECL_FORM_MODEL}) {
        size_t n = std::strlen(form_enumerator(form));
        if (std::strncmp(t->p, form_enumerator(form), n) == 0 && t->p[n] == ',')
            view->form = static_cast<uint8_t>(form);
    }
    if (view->form == 0)
        return fail(t, "a form this program does not read");
    *packed = view->form != DECL_FORM_COMPRESSED;
    t->p += std::strlen(form_enumerator(view->form)) + 2;
    int quantity = 0;
    for (int q = 1; quantity_enumerator(q) != nullptr; ++q) {
        size_t n = std::strlen(quantity_enumerator(q));
        if (std::strncmp(t->p, quantity_enumerator(q), n) == 0 && t->p[n] == ',')
            quantity = q;
    }
    if (quantity == 0)
        return fail(t, "a quantity this program does not read");
    t->p += std::strlen(quantity_enumerator(quantity));
    float fields[4];
    for (float &f : fields) {
        char *end;
        if (!expect(t, ", "))
            return false;
        f = std::strtof(t->p, &end);
        if (end == t->p || *end != 'f')
            return fail(t, "expected a float");
        t->p = end + 1;
    }
    view->quantity = static_cast<uint8_t>(quantity);
    view->scale = fields[0];
    view->date = fields[1];
    view->valid_from = fields[2];
    view->valid_until = fields[3];
    return true;
}

// The struct's grid line, "    {STEP, DIVISIONS, LATITUDE, LONGITUDE}",
// last but for the form's code, into *grid; false when the struct ends
// without one, as headers written before tables said their grid do. A grid
// no table of this program's has fails.
static bool grid_line(header_cursor *t, decl_grid *grid, bool *has_grid) {
    *has_grid = false;
    const char *end = t->failed ? nullptr : std::strstr(t->p, "\n};\n");
    if (end == nullptr)
        return fail(t, "the table's struct is not closed");
    const char *line = end;
    while (line > t->p && line[-1] != '\n')
        --line;
    // After the grid the form's code (what the writer gives the table's
    // form; the body is compared with the writer's in the end).
    static const char *const codes[] = {"    &decl_packed_code", "    &decl_packed_grid_code",
                                        "    &decl_compressed_code", "    &decl_differences_code",
                                        "    &decl_model_code",      "    DECL_NULL"};
    for (const char *code : codes) {
        size_t length = std::strlen(code);
        if (static_cast<size_t>(end - line) == length && std::strncmp(line, code, length) == 0 &&
            line - 2 > t->p && line[-2] == ',') {
            end = line - 2;
            line = end;
            while (line > t->p && line[-1] != '\n')
                --line;
            break;
        }
    }
    int step, divisions, latitude, longitude, n = -1;
    if (std::sscanf(line, "    {%d, %d, %d, %d}%n", &step, &divisions, &latitude, &longitude, &n) != 4 ||
        line + n != end)
        return true;
    *has_grid = true;
    bool sound = (step == 0 || (step >= DECL_MIN_GRID_STEP && step <= 90 && 90 % step == 0)) &&
                 (divisions == 0 || divisions == 2 || divisions == 4) && latitude >= -90 && latitude <= 0 &&
                 longitude >= -180 && longitude <= 0;
    if (!sound) {
        t->p = line;
        return fail(t, "a grid this program does not read");
    }
    *grid = decl_grid{static_cast<uint8_t>(step), static_cast<uint8_t>(divisions),
                      static_cast<int16_t>(latitude), static_cast<int16_t>(longitude)};
    return true;
}

// The arrays of NAME in the form its struct names, from the cursor on; the
// cursor then lies past the struct.
static bool read_one_table(header_cursor *t, const char *name, table_text *compressed,
                           packed_table *packed_form, decl_table *view, bool *has_grid) {
    char head[200];
    std::snprintf(head, sizeof head, "%sconst struct decl_table %s DECL_FLASH = {", t->storage, name);
    const char *arrays = t->p;
    const char *at = t->failed ? nullptr : std::strstr(t->p, head);
    if (at == nullptr)
        return fail(t, "the table's struct is missing");
    t->p = at;
    bool packed = false;
    decl_table fields = {};
    if (!struct_head(t, name, &packed, &fields) || !grid_line(t, &fields.grid, has_grid))
        return false;
    const char *after = t->p;
    // A table of whole rows names no section offsets.
    table_design design = design_of(fields.grid);
    char whole_rows[200];
    std::snprintf(whole_rows, sizeof whole_rows, "{%s_row_offsets, DECL_NULL, %s_bytes, ", name, name);
    const char *member = std::strstr(at, whole_rows), *struct_end = std::strstr(at, "\n};\n");
    design.whole_rows = member != nullptr && struct_end != nullptr && member < struct_end;
    t->p = arrays;
    if (fields.form == DECL_FORM_MODEL) {
        // The model form: its bytes alone, in the packed form's member.
        long bytes;
        if (!array_head(t, "uint8_t", name, "bytes", PACKED_MAX_BYTES, &bytes) ||
            !array_values(t, packed_form->bytes, bytes, 0, 255))
            return false;
        packed_form->byte_count = static_cast<int>(bytes);
        *view = decl_table{};
        view->form = DECL_FORM_MODEL;
        view->packed.bytes = packed_form->bytes;
        view->packed.byte_count = static_cast<int16_t>(bytes);
        view->form_code = &decl_model_code;
    } else if (packed ? !read_packed(t, name, design, packed_form) : !read_compressed(t, name, compressed)) {
        return false;
    } else {
        packed_form->form = fields.form;
        *view = packed ? view_of(*packed_form, fields.date) : view_of(*compressed);
    }
    view->grid = fields.grid;
    view->quantity = fields.quantity;
    view->scale = fields.scale;
    view->date = fields.date;
    view->valid_from = fields.valid_from;
    view->valid_until = fields.valid_until;
    t->p = after;
    return true;
}

// "{NAME_error_codes, UNITf, ROWS, COLUMNS, Ef, Hf}" in the struct of
// NAME_error, and the codes' array before the table, into *bounds.
static bool read_bounds_member(header_cursor *t, const char *error_name, header_table *table) {
    char head[200];
    std::snprintf(head, sizeof head, "%sconst struct decl_table %s DECL_FLASH = {", t->storage, error_name);
    const char *at = t->failed ? nullptr : std::strstr(t->p, head);
    char member[200];
    std::snprintf(member, sizeof member, "    {%s_codes, ", error_name);
    at = at == nullptr ? nullptr : std::strstr(at, member);
    if (at == nullptr)
        return fail(t, "the error bounds' struct is missing");
    t->p = at + std::strlen(member);
    decl_bounds &b = table->view.bounds;
    float *floats[] = {&b.unit, nullptr, nullptr, &b.model_error, &b.model_error_h};
    for (int k = 0; k < 5; ++k) {
        if (k > 0 && !expect(t, ", "))
            return false;
        char *end;
        if (floats[k] == nullptr) {
            long n;
            if (!number(t, 1, k == 1 ? DECL_BOUND_MAX_ROWS : DECL_BOUND_MAX_COLUMNS, &n))
                return false;
            (k == 1 ? b.rows : b.columns) = static_cast<int16_t>(n);
            continue;
        }
        *floats[k] = std::strtof(t->p, &end);
        if (end == t->p || *end != 'f')
            return fail(t, "expected a float");
        t->p = end + 1;
    }
    long count;
    t->p = file_text;
    if (!array_head(t, "uint8_t", error_name, "codes", DECL_BOUND_MAX_ROWS * DECL_BOUND_MAX_COLUMNS,
                    &count) ||
        !array_values(t, table->error_codes, count, 0, 255))
        return false;
    if (count != static_cast<long>(b.rows) * b.columns)
        return fail(t, "the error bounds do not hold every block");
    b.codes = table->error_codes;
    table->error_bounds = bounds_table(table->view);
    return true;
}

// The source of a --c-source pair: its own two comment lines naming the
// table and the header that declares it, then the #include of that header
// and the tables. Its header's name into header (a plain file name, as
// make_table writes it); the body from the #include on, or null.
static const char *source_body(const char *text, char *header, size_t header_size) {
    const char *tables = std::strstr(text, ": the tables that ");
    const char *end = tables == nullptr ? nullptr : std::strstr(tables, " declares, written by make_table\n");
    if (std::strncmp(text, "/* ", 3) != 0 || end == nullptr || std::memchr(text, '\n', end - text) != nullptr)
        return nullptr;
    const char *name = tables + std::strlen(": the tables that ");
    size_t n = static_cast<size_t>(end - name);
    if (n == 0 || n >= header_size)
        return nullptr;
    std::memcpy(header, name, n);
    header[n] = '\0';
    char head[HEADER_NAME_MAX + 320];
    std::snprintf(head, sizeof head,
                  " declares, written by make_table\n * with it (see its comment). Compile and link it "
                  "once. */\n\n#include \"%s\"\n\n",
                  header);
    return std::strncmp(end, head, std::strlen(head)) == 0 ? std::strstr(end, "#include") : nullptr;
}

// The model the comment before body names on its "model" line, as
// make_table writes it ("model     NAME at DATE"); "" when there is none.
static void header_model(const char *text, const char *body, char *model, size_t size) {
    static const char line[] = "\n *   model     ";
    model[0] = '\0';
    const char *at = std::strstr(text, line);
    if (at == nullptr || at > body)
        return;
    at += sizeof line - 1;
    const char *end = std::strstr(at, " at ");
    const char *eol = std::strchr(at, '\n');
    if (end == nullptr || eol == nullptr || end > eol || static_cast<size_t>(end - at) >= size)
        return;
    std::memcpy(model, at, static_cast<size_t>(end - at));
    model[end - at] = '\0';
}

bool read_header_table(const char *path, header_table *table, char *why, int why_size) {
    long size;
    if (!read_file(path, &size, why, why_size))
        return false;
    header_cursor t{file_text, file_text, path, why, why_size, false, "static "};

    // The comment, then the body: find the first struct, for the table's
    // name. A source of a pair instead has its tables after the #include.
    char declaring[256];
    const char *body = source_body(file_text, declaring, sizeof declaring);
    bool source = body != nullptr;
    if (source) {
        t.storage = "";
    } else {
        body = std::strstr(file_text, " */\n\n#ifndef ");
        if (body != nullptr && std::strstr(body, "extern const struct decl_table ") != nullptr)
            return fail(&t, "declares its tables only: read the source beside it, which defines them");
        if (body != nullptr)
            body += 5;
    }
    char first_struct[64];
    std::snprintf(first_struct, sizeof first_struct, "%sconst struct decl_table ", t.storage);
    const char *head = body == nullptr ? nullptr : std::strstr(body, first_struct);
    if (std::strncmp(file_text, "/* ", 3) != 0 || head == nullptr)
        return fail(&t, "not a table header as make_table writes it");
    t.p = head + std::strlen(first_struct);
    size_t n = std::strspn(t.p, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
    if (n > HEADER_NAME_MAX)
        return fail(&t, "a table name longer than make_table writes");
    std::memcpy(table->name, t.p, n);
    table->name[n] = '\0';
    header_model(file_text, body, table->model, sizeof table->model);

    t.p = body;
    bool has_grid, rates_grid = false;
    if (!read_one_table(&t, table->name, &table->compressed, &table->packed, &table->view, &has_grid))
        return false;
    // A rate table, when one follows, in the table's form.
    char rates_name[HEADER_NAME_MAX + 8];
    std::snprintf(rates_name, sizeof rates_name, "%s%s", table->name, RATES_SUFFIX);
    char rates_head[200];
    std::snprintf(rates_head, sizeof rates_head, "%sconst struct decl_table %s DECL_FLASH", t.storage,
                  rates_name);
    table->has_rates = std::strstr(t.p, rates_head) != nullptr;
    if (table->has_rates &&
        !read_one_table(&t, rates_name, &table->rate_text, &table->rate_packed, &table->rates, &rates_grid))
        return false;

    // Error bounds, when the header holds them.
    char error_name[HEADER_NAME_MAX + 8];
    std::snprintf(error_name, sizeof error_name, "%s%s", table->name, ERROR_SUFFIX);
    char codes_head[200];
    std::snprintf(codes_head, sizeof codes_head, "static const uint8_t %s_codes[", error_name);
    table->has_bounds = std::strstr(body, codes_head) != nullptr;
    table->view.bounds = decl_bounds{};
    if (table->has_bounds && !read_bounds_member(&t, error_name, table))
        return false;

    // Taken only if make_table would write exactly this body for it.
    char *again = nullptr;
    size_t again_size = 0;
    FILE *out = open_memstream(&again, &again_size);
    if (out == nullptr) {
        std::snprintf(why, why_size, "%s: out of memory", path);
        return false;
    }
    const decl_table *rates = table->has_rates ? &table->rates : nullptr;
    if (source)
        write_source_body(out, declaring, table->name, table->view, rates);
    else
        write_header_body(out, table->name, table->view, rates, has_grid,
                          std::strncmp(body, "#ifndef " HEADER_GUARD_PREFIX, 8 + sizeof HEADER_GUARD_PREFIX - 1) != 0);
    std::fclose(out);
    size_t k = 0;
    const char *rest = body;
    while (k < again_size && rest[k] == again[k])
        ++k;
    bool same = k == again_size && rest[k] == '\0';
    std::free(again);
    if (!same) {
        t.p = rest + k;
        return fail(&t, "not a table header as make_table writes it");
    }
    int error = table->has_rates ? decl_check_rates(&table->view, &table->rates) : decl_check(&table->view);
    if (error == DECL_OK && table->has_bounds)
        error = decl_check(&table->error_bounds);
    if (error != DECL_OK) {
        std::snprintf(why, why_size, "%s: %s", path, table_error_text(error));
        return false;
    }
    return true;
}
