#include "header_body.h"

#include "header_names.h"
#include "quantity.h"
#include "table_packer.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

const char *form_name(int form) {
    return form == DECL_FORM_PACKED        ? "packed"
           : form == DECL_FORM_COMPRESSED  ? "compressed"
           : form == DECL_FORM_DIFFERENCES ? "second differences"
           : form == DECL_FORM_BOUNDS      ? "error bounds"
           : form == DECL_FORM_MODEL       ? "model"
                                           : "?";
}

const char *form_enumerator(int form) {
    return form == DECL_FORM_PACKED        ? "DECL_FORM_PACKED"
           : form == DECL_FORM_DIFFERENCES ? "DECL_FORM_DIFFERENCES"
           : form == DECL_FORM_BOUNDS      ? "DECL_FORM_BOUNDS"
           : form == DECL_FORM_MODEL       ? "DECL_FORM_MODEL"
                                           : "DECL_FORM_COMPRESSED";
}

decl_table bounds_table(const decl_table &table) {
    decl_table bounds{};
    bounds.form = DECL_FORM_BOUNDS;
    bounds.quantity = table.quantity;
    bounds.scale = table.scale;
    bounds.date = table.date;
    bounds.bounds = table.bounds;
    return bounds;
}

const char *quantity_enumerator(int quantity) {
    const quantity_info *q = quantity_known(quantity);
    return q != nullptr ? q->enumerator : nullptr;
}

int table_bytes(const decl_table &table) {
    if (table.form == DECL_FORM_MODEL)
        return table.packed.byte_count;
    if ((table.form == DECL_FORM_PACKED || table.form == DECL_FORM_DIFFERENCES))
        return table.packed.row_count * (2 + packed_sections(design_of(table)) - 1) + 2 +
               table.packed.byte_count;
    const decl_compressed &c = table.compressed;
    return c.exception_slots * (GRID_COLS * 2 + SIGN_BYTES) + c.compressed_rows * 2 * 2 +
           c.record_count * static_cast<int>(sizeof(decl_record));
}

// "static const TYPE NAME_PART[COUNT] DECL_FLASH = {", then the values
// sixteen to a line (records eight to a line), then "};".
template<class T, class F>
static void write_array(FILE *out, const char *type, const char *name, const char *part, const T *values,
                        int count, int per_line, F write_value) {
    // C has no empty arrays: an array of nothing (the section offsets of
    // rows that are one section) is one element that nothing reads.
    if (count == 0) {
        std::fprintf(out, "static const %s %s_%s[1] DECL_FLASH = {0}; /* none */\n\n", type, name, part);
        return;
    }
    std::fprintf(out, "static const %s %s_%s[%d] DECL_FLASH = {\n", type, name, part, count);
    for (int i = 0; i < count; ++i) {
        std::fputs(i % per_line == 0 ? "    " : " ", out);
        write_value(out, values[i]);
        std::fputs(i + 1 == count || (i + 1) % per_line == 0 ? ",\n" : ",", out);
    }
    std::fputs("};\n\n", out);
}

static void write_number(FILE *out, int value) {
    std::fprintf(out, "%d", value);
}

static void write_record(FILE *out, const decl_record &r) {
    std::fprintf(out, "{%d, %d, %d}", r.magnitude, r.negative, r.run);
}

// A float (a date, a scale) as a literal with the fewest digits that give the same
// float: "2026.97f", "2026.0f".
static void write_float(FILE *out, float date) {
    char text[40];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(date));
        if (std::strtof(text, nullptr) == date)
            break;
    }
    std::fprintf(out, "%s%sf", text, std::strpbrk(text, ".e") ? "" : ".0");
}

// The members of a form a table is not in.
#define NO_COMPRESSED "DECL_NULL, DECL_NULL, DECL_NULL, DECL_NULL, DECL_NULL, 0, 0, 0"
#define NO_PACKED "DECL_NULL, DECL_NULL, DECL_NULL, 0, 0"

// The struct's bounds member: the codes of codes_name, or none.
static void write_bounds_member(FILE *out, const char *codes_name, const decl_bounds &b) {
    if (b.codes == nullptr) {
        std::fputs("    {DECL_NULL, 0, 0, 0, 0, 0}", out);
        return;
    }
    std::fprintf(out, "    {%s, ", codes_name);
    write_float(out, b.unit);
    std::fprintf(out, ", %d, %d, ", b.rows, b.columns);
    write_float(out, b.model_error);
    std::fputs(", ", out);
    write_float(out, b.model_error_h);
    std::fputc('}', out);
}

// One table's arrays and its struct; its bounds member names the codes
// codes_name (NAME_error_codes). The struct is static in the
// self-contained header, and has external linkage (external) in the
// source beside a header that declares it. With grid_line the struct's
// last member, its grid, follows (headers written before tables said their
// grid end without it).
static void write_table(FILE *out, const char *name, const decl_table &table, const char *codes_name,
                        bool external, bool grid_line) {
    if ((table.form == DECL_FORM_PACKED || table.form == DECL_FORM_DIFFERENCES)) {
        const decl_packed &p = table.packed;
        write_array(out, "uint16_t", name, "row_offsets", p.row_offsets, p.row_count + 1, 16, write_number);
        // Whole rows have no section offsets: DECL_NULL in the struct.
        if (p.section_offsets != nullptr)
            write_array(out, "uint8_t", name, "section_offsets", p.section_offsets,
                        p.row_count * (packed_sections(design_of(table)) - 1), 16, write_number);
        write_array(out, "uint8_t", name, "bytes", p.bytes, p.byte_count, 16, write_number);
    } else if (table.form == DECL_FORM_MODEL) {
        write_array(out, "uint8_t", name, "bytes", table.packed.bytes, table.packed.byte_count, 16, write_number);
    } else if (table.form == DECL_FORM_COMPRESSED) {
        const decl_compressed &c = table.compressed;
        write_array(out, "int16_t", name, "exceptions", c.exceptions, c.exception_slots * GRID_COLS, 16,
                    write_number);
        write_array(out, "uint8_t", name, "exception_signs", c.exception_signs,
                    c.exception_slots * SIGN_BYTES, 16, write_number);
        write_array(out, "int16_t", name, "row_starts", c.row_starts, c.compressed_rows, 16, write_number);
        write_array(out, "int16_t", name, "row_lengths", c.row_lengths, c.compressed_rows, 16, write_number);
        write_array(out, "struct decl_record", name, "records", c.records, c.record_count, 8, write_record);
    }

    const char *quantity = quantity_enumerator(table.quantity);
    std::fprintf(out, "%sconst struct decl_table %s DECL_FLASH = {\n    %s, %s, ", external ? "" : "static ",
                 name, form_enumerator(table.form), quantity != nullptr ? quantity : "0");
    write_float(out, table.scale);
    std::fputs(", ", out);
    write_float(out, table.date);
    std::fputs(", ", out);
    write_float(out, table.valid_from);
    std::fputs(", ", out);
    write_float(out, table.valid_until);
    std::fputs(",\n", out);
    // DECL_NULL, not 0, for the pointers of the forms it is not in: C++
    // callers warn of 0 as a null pointer constant.
    if ((table.form == DECL_FORM_PACKED || table.form == DECL_FORM_DIFFERENCES)) {
        char offsets[HEADER_NAME_MAX + 24] = "DECL_NULL";
        if (table.packed.section_offsets != nullptr)
            std::snprintf(offsets, sizeof offsets, "%s_section_offsets", name);
        std::fprintf(out, "    {" NO_COMPRESSED "},\n    {%s_row_offsets, %s, %s_bytes, %d, %d},\n", name,
                     offsets, name, table.packed.row_count, table.packed.byte_count);
    } else if (table.form == DECL_FORM_MODEL) {
        std::fprintf(out, "    {" NO_COMPRESSED "},\n    {DECL_NULL, DECL_NULL, %s_bytes, 0, %d},\n", name,
                     table.packed.byte_count);
    } else if (table.form == DECL_FORM_COMPRESSED) {
        const decl_compressed &c = table.compressed;
        std::fprintf(out,
                     "    {%s_exceptions, %s_exception_signs,\n     %s_row_starts, %s_row_lengths,\n"
                     "     %s_records, %d, %d, %d},\n    {" NO_PACKED "},\n",
                     name, name, name, name, name, c.exception_slots, c.compressed_rows, c.record_count);
    } else {
        std::fputs("    {" NO_COMPRESSED "},\n    {" NO_PACKED "},\n", out);
    }
    write_bounds_member(out, codes_name, table.bounds);
    if (grid_line) {
        // The grid, then the form's code, which a firmware links through
        // its tables alone.
        std::fprintf(out, ",\n    {%d, %d, %d, %d},\n    %s", table.grid.step, table.grid.node_divisions,
                     table.grid.first_latitude, table.grid.first_longitude,
                     table.form == DECL_FORM_PACKED && (table.grid.step | table.grid.node_divisions) != 0
                         ? "&decl_packed_grid_code"
                     : table.form == DECL_FORM_PACKED      ? "&decl_packed_code"
                     : table.form == DECL_FORM_COMPRESSED  ? "&decl_compressed_code"
                     : table.form == DECL_FORM_DIFFERENCES ? "&decl_differences_code"
                     : table.form == DECL_FORM_MODEL       ? "&decl_model_code"
                                                           : "DECL_NULL");
    }
    std::fputs("\n};\n\n", out);
}

static void write_guard(FILE *out, const char *name, bool old_guard = false) {
    char guard[sizeof HEADER_GUARD_PREFIX + HEADER_NAME_MAX + 3];
    if (old_guard) {
        size_t n = 0;
        for (; name[n] != '\0' && n < HEADER_NAME_MAX; ++n)
            guard[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[n])));
        std::snprintf(guard + n, sizeof guard - n, "_H");
    } else {
        std::snprintf(guard, sizeof guard, HEADER_GUARD_PREFIX "%.*s_H", HEADER_NAME_MAX, name);
    }
    std::fprintf(out, "#ifndef %s\n#define %s\n\n#include \"declination.h\"\n\n", guard, guard);
}

// The names of a table's companions: NAME_rates, NAME_error and its codes.
struct table_names {
    char rates[HEADER_NAME_MAX + 8], error[HEADER_NAME_MAX + 8], codes[HEADER_NAME_MAX + 16];
};

static table_names names_of(const char *name) {
    table_names n;
    std::snprintf(n.rates, sizeof n.rates, "%s%s", name, RATES_SUFFIX);
    std::snprintf(n.error, sizeof n.error, "%s%s", name, ERROR_SUFFIX);
    std::snprintf(n.codes, sizeof n.codes, "%s_codes", n.error);
    return n;
}

// The tables, their arrays and their structs: everything but the guard.
static void write_tables(FILE *out, const char *name, const decl_table &table, const decl_table *rates,
                         bool external, bool grid_line) {
    table_names n = names_of(name);
    const decl_bounds &b = table.bounds;
    if (b.codes != nullptr)
        write_array(out, "uint8_t", n.error, "codes", b.codes, b.rows * b.columns, 24, write_number);
    write_table(out, name, table, n.codes, external, grid_line);
    if (rates != nullptr)
        write_table(out, n.rates, *rates, n.codes, external, grid_line);
    if (b.codes != nullptr)
        write_table(out, n.error, bounds_table(table), n.codes, external, grid_line);
}

void write_header_body(FILE *out, const char *name, const decl_table &table, const decl_table *rates,
                       bool grid_line, bool old_guard) {
    write_guard(out, name, old_guard);
    write_tables(out, name, table, rates, false, grid_line);
    std::fputs("#endif\n", out);
}

void write_declarations(FILE *out, const char *name, bool with_rates, bool with_bounds) {
    table_names n = names_of(name);
    write_guard(out, name);
    std::fputs("#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n", out);
    std::fprintf(out, "extern const struct decl_table %s DECL_FLASH;\n", name);
    if (with_rates)
        std::fprintf(out, "extern const struct decl_table %s DECL_FLASH;\n", n.rates);
    if (with_bounds)
        std::fprintf(out, "extern const struct decl_table %s DECL_FLASH;\n", n.error);
    std::fputs("\n#ifdef __cplusplus\n}\n#endif\n\n#endif\n", out);
}

void write_source_body(FILE *out, const char *header, const char *name, const decl_table &table,
                       const decl_table *rates) {
    // The header first: its extern declarations give the definitions
    // external linkage in C++ too.
    std::fprintf(out, "#include \"%s\"\n\n", file_name_of(header));
    write_tables(out, name, table, rates, true, true);
}
