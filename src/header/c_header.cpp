#include "c_header.h"

#include "accuracy_sample.h"
#include "atomic_file.h"
#include "bounds_read.h"
#include "error_bounds.h"
#include "file_pair.h"
#include "quantity.h"
#include "table_compressor.h"
#include "table_packer.h"
#include "table_text.h"

#include <algorithm>
#include <cctype>
#include <vector>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <strings.h>

// Keywords of C (to C23) and C++ (to C++20), and the names of the C
// library and of avr-libc that a firmware source including the header is
// likely to see: its types, functions and macros. A table may take none.
static const char *const KEYWORDS[] = {
    "alignas",
    "alignof",
    "and",
    "and_eq",
    "asm",
    "auto",
    "bitand",
    "bitor",
    "bool",
    "break",
    "case",
    "catch",
    "char",
    "char8_t",
    "char16_t",
    "char32_t",
    "class",
    "co_await",
    "co_return",
    "co_yield",
    "compl",
    "concept",
    "const",
    "consteval",
    "constexpr",
    "constinit",
    "const_cast",
    "continue",
    "decltype",
    "default",
    "delete",
    "do",
    "double",
    "dynamic_cast",
    "else",
    "enum",
    "explicit",
    "export",
    "extern",
    "false",
    "float",
    "for",
    "friend",
    "goto",
    "if",
    "inline",
    "int",
    "long",
    "mutable",
    "namespace",
    "new",
    "noexcept",
    "not",
    "not_eq",
    "nullptr",
    "operator",
    "or",
    "or_eq",
    "private",
    "protected",
    "public",
    "register",
    "reinterpret_cast",
    "requires",
    "restrict",
    "return",
    "short",
    "signed",
    "sizeof",
    "static",
    "static_assert",
    "static_cast",
    "struct",
    "switch",
    "template",
    "this",
    "thread_local",
    "throw",
    "true",
    "try",
    "typedef",
    "typeid",
    "typename",
    "typeof",
    "typeof_unqual",
    "union",
    "unsigned",
    "using",
    "virtual",
    "void",
    "volatile",
    "wchar_t",
    "while",
    "xor",
    "xor_eq",
};
static const char *const LIBRARY_NAMES[] = {
    // types and macros of <stddef.h>, <stdint.h>, <stdbool.h>, <limits.h>, <stdio.h>, <errno.h>
    "NULL",
    "size_t",
    "ptrdiff_t",
    "max_align_t",
    "offsetof",
    "int8_t",
    "int16_t",
    "int32_t",
    "int64_t",
    "uint8_t",
    "uint16_t",
    "uint32_t",
    "uint64_t",
    "intptr_t",
    "uintptr_t",
    "intmax_t",
    "uintmax_t",
    "INT8_MAX",
    "INT16_MAX",
    "INT32_MAX",
    "INT64_MAX",
    "UINT8_MAX",
    "UINT16_MAX",
    "UINT32_MAX",
    "UINT64_MAX",
    "INT8_MIN",
    "INT16_MIN",
    "INT32_MIN",
    "INT64_MIN",
    "SIZE_MAX",
    "CHAR_BIT",
    "CHAR_MAX",
    "INT_MAX",
    "INT_MIN",
    "LONG_MAX",
    "UINT_MAX",
    "EOF",
    "BUFSIZ",
    "FILE",
    "stdin",
    "stdout",
    "stderr",
    "errno",
    "assert",
    "EXIT_SUCCESS",
    "EXIT_FAILURE",
    "RAND_MAX",
    "std",
    "main",
    // <math.h>
    "NAN",
    "INFINITY",
    "HUGE_VAL",
    "M_PI",
    "isnan",
    "isinf",
    "isfinite",
    "signbit",
    "fabs",
    "fabsf",
    "floor",
    "floorf",
    "ceil",
    "ceilf",
    "round",
    "roundf",
    "trunc",
    "fmod",
    "fmodf",
    "sqrt",
    "sqrtf",
    "pow",
    "powf",
    "exp",
    "log",
    "log10",
    "sin",
    "sinf",
    "cos",
    "cosf",
    "tan",
    "atan",
    "atan2",
    "atan2f",
    "asin",
    "acos",
    "hypot",
    // <stdio.h>, <stdlib.h>, <string.h>, <ctype.h>
    "printf",
    "fprintf",
    "sprintf",
    "snprintf",
    "puts",
    "fputs",
    "putchar",
    "getchar",
    "fopen",
    "fclose",
    "fread",
    "fwrite",
    "fflush",
    "scanf",
    "sscanf",
    "perror",
    "malloc",
    "calloc",
    "realloc",
    "free",
    "exit",
    "abort",
    "atexit",
    "atoi",
    "atof",
    "strtol",
    "strtod",
    "strtof",
    "abs",
    "labs",
    "div",
    "rand",
    "srand",
    "qsort",
    "bsearch",
    "getenv",
    "system",
    "memcpy",
    "memmove",
    "memset",
    "memcmp",
    "memchr",
    "strlen",
    "strcpy",
    "strncpy",
    "strcat",
    "strcmp",
    "strncmp",
    "strchr",
    "strrchr",
    "strstr",
    "strerror",
    "isdigit",
    "isalpha",
    "isspace",
    "toupper",
    "tolower",
    // avr-libc's program memory
    "PROGMEM",
    "PSTR",
    "PGM_P",
    "memcpy_P",
    "strlen_P",
    "pgm_read_byte",
    "pgm_read_word",
    "pgm_read_dword",
    "pgm_read_float",
    "F_CPU",
};

// The names a header of name defines beside name itself: its arrays, and
// the rate table's name and arrays.
static const char *const PART_NAMES[] = {
    "_row_offsets",     "_section_offsets", "_bytes",       "_exceptions",
    "_exception_signs", "_row_starts",      "_row_lengths", "_records",
};

static bool listed(const char *name, const char *const *list, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(name, list[i]) == 0)
            return true;
    return false;
}

// Why one name the header defines cannot be (null: it can).
static const char *defined_name_problem(const char *name) {
    if (listed(name, KEYWORDS, sizeof KEYWORDS / sizeof *KEYWORDS))
        return "a keyword of C or C++";
    if (listed(name, LIBRARY_NAMES, sizeof LIBRARY_NAMES / sizeof *LIBRARY_NAMES))
        return "a name of the C library";
    return nullptr;
}

const char *header_name_problem(const char *name) {
    size_t n = std::strlen(name);
    if (n == 0 || n > HEADER_NAME_MAX || std::isdigit(static_cast<unsigned char>(name[0])))
        return "not a C identifier (letters, digits and _, at most 63, not first a digit)";
    for (size_t i = 0; i < n; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])) && name[i] != '_')
            return "not a C identifier (letters, digits and _, at most 63, not first a digit)";
    if (name[0] == '_' || std::strstr(name, "__") != nullptr)
        return "reserved to the compiler and the C library (a leading _ or a double __)";
    // The header's guard is NAME_H in capitals; DECLINATION_H is
    // declination.h's. Its decl_ and DECL_ names are the library's, all
    // but decl_table_*, which is left to tables (the default name).
    if (strcasecmp(name, "declination") == 0)
        return "its include guard DECLINATION_H is declination.h's";
    if (strncasecmp(name, "decl_", 5) == 0 && std::strncmp(name, "decl_table_", 11) != 0)
        return "declination.h's prefix (decl_ and DECL_ name the library; decl_table_NAME is free)";
    char defined[HEADER_NAME_MAX + 40];
    for (int rates = 0; rates < 2; ++rates) {
        const char *base = rates != 0 ? RATES_SUFFIX : "";
        std::snprintf(defined, sizeof defined, "%s%s", name, base);
        if (const char *why = defined_name_problem(defined))
            return why;
        for (const char *part : PART_NAMES) {
            std::snprintf(defined, sizeof defined, "%s%s%s", name, base, part);
            if (const char *why = defined_name_problem(defined))
                return why;
        }
    }
    return nullptr;
}

const char *form_name(int form) {
    return form == DECL_FORM_PACKED        ? "packed"
           : form == DECL_FORM_COMPRESSED  ? "compressed"
           : form == DECL_FORM_DIFFERENCES ? "second differences"
           : form == DECL_FORM_BOUNDS      ? "error bounds"
                                           : "?";
}

const char *form_enumerator(int form) {
    return form == DECL_FORM_PACKED        ? "DECL_FORM_PACKED"
           : form == DECL_FORM_DIFFERENCES ? "DECL_FORM_DIFFERENCES"
           : form == DECL_FORM_BOUNDS      ? "DECL_FORM_BOUNDS"
                                           : "DECL_FORM_COMPRESSED";
}

table_view bounds_table(const table_view &table) {
    table_view bounds{};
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

int table_bytes(const table_view &table) {
    if ((table.form == DECL_FORM_PACKED || table.form == DECL_FORM_DIFFERENCES))
        return table.packed.row_count * (2 + packed_sections(design_of(table)) - 1) + 2 +
               table.packed.byte_count;
    const decl_compressed &c = table.compressed;
    return c.exception_slots * (GRID_COLS * 2 + SIGN_BYTES) + c.compressed_rows * 2 * 2 +
           c.record_count * static_cast<int>(sizeof(decl_record));
}

// The compressed arrays of grid, as the six files would hold them.
static void compress_grid(const node_grid &grid, table_text *out) {
    out->record_count = 0;
    for (int r = 0; r < GRID_ROWS; ++r) {
        if (is_exception_row(r)) {
            int s = exception_slot(r);
            for (int c = 0; c < GRID_COLS; ++c)
                out->exceptions[s][c] =
                    static_cast<int16_t>(grid.value[r][c] < 0 ? -grid.value[r][c] : grid.value[r][c]);
            exception_sign_bytes(grid.value[r], out->exception_signs[s]);
        } else {
            int i = compressed_index(r);
            int count = compress_row(grid.value[r], out->records + out->record_count);
            out->row_starts[i] = grid.value[r][0];
            out->row_lengths[i] = static_cast<int16_t>(count);
            out->record_count += count;
        }
    }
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
static void write_table(FILE *out, const char *name, const table_view &table, const char *codes_name,
                        bool external, bool grid_line) {
    if ((table.form == DECL_FORM_PACKED || table.form == DECL_FORM_DIFFERENCES)) {
        const decl_packed &p = table.packed;
        write_array(out, "uint16_t", name, "row_offsets", p.row_offsets, p.row_count + 1, 16, write_number);
        // Whole rows have no section offsets: DECL_NULL in the struct.
        if (p.section_offsets != nullptr)
            write_array(out, "uint8_t", name, "section_offsets", p.section_offsets,
                        p.row_count * (packed_sections(design_of(table)) - 1), 16, write_number);
        write_array(out, "uint8_t", name, "bytes", p.bytes, p.byte_count, 16, write_number);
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
                                                           : "DECL_NULL");
    }
    std::fputs("\n};\n\n", out);
}

static void write_guard(FILE *out, const char *name) {
    char guard[HEADER_NAME_MAX + 3];
    size_t n = 0;
    for (; name[n] != '\0' && n < HEADER_NAME_MAX; ++n)
        guard[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[n])));
    std::snprintf(guard + n, sizeof guard - n, "_H");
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
static void write_tables(FILE *out, const char *name, const table_view &table, const table_view *rates,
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

void write_header_body(FILE *out, const char *name, const table_view &table, const table_view *rates,
                       bool grid_line) {
    write_guard(out, name);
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

// The name a source file includes a header by: the header's file name
// (make_table has it plain, see is_plain_file_name).
static const char *file_name_of(const char *path) {
    const char *slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

bool is_plain_file_name(const char *path) {
    const char *name = file_name_of(path);
    if (*name == '\0')
        return false;
    for (const char *c = name; *c != '\0'; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && std::strchr("._-+", *c) == nullptr)
            return false;
    return true;
}

void write_source_body(FILE *out, const char *header, const char *name, const table_view &table,
                       const table_view *rates) {
    // The header first: its extern declarations give the definitions
    // external linkage in C++ too.
    std::fprintf(out, "#include \"%s\"\n\n", file_name_of(header));
    write_tables(out, name, table, rates, true, true);
}

// Model names come from the model file: only plain characters reach the
// comment, so that nothing in the file can end it.
static void write_plain(FILE *out, const char *text) {
    for (; *text != '\0'; ++text)
        std::fputc(std::isalnum(static_cast<unsigned char>(*text)) || std::strchr(".-_", *text) ? *text : '?',
                   out);
}

// What the nodes of a table of each quantity hold, by its divisions of the
// grid step.
static const char *node_unit(int quantity, int divisions) {
    static const char *const units[3][3] = {
        {"whole degrees down positive", "half degrees down positive", "quarter degrees down positive"},
        {"units of 10 nT", "units of 5 nT", "units of 2.5 nT"},
        {"whole degrees east positive", "half degrees east positive", "quarter degrees east positive"},
    };
    int step = divisions == 4 ? 2 : divisions == 2 ? 1 : 0;
    switch (quantity) {
    case DECL_QUANTITY_INCLINATION: return units[0][step];
    case DECL_QUANTITY_HORIZONTAL:
    case DECL_QUANTITY_TOTAL: return units[1][step];
    default: return units[2][step];
    }
}

// What NAME_error holds, and the model's error it carries.
static void write_bounds_comment(FILE *out, const char *name, const table_view &table, const header_bounds &b,
                                 const char *unit) {
    const decl_bounds &d = table.bounds;
    std::fprintf(out,
                 " *   error     %s%s: a bound on the lookup's error against the model in\n"
                 " *             each of %d blocks of %g by %g degrees, one byte each (%d bytes),\n"
                 " *             the largest of %g-degree spaced points; median %.3f %s.\n",
                 name, ERROR_SUFFIX, d.rows * d.columns, 180.0 / d.rows, 360.0 / d.columns, b.bytes,
                 BOUND_SAMPLE_STEP, b.median, unit);
    if (d.model_error_h > 0)
        std::fprintf(out, " *             The model's error: sqrt(%g^2 + (%g / H)^2) degrees.\n",
                     static_cast<double>(d.model_error), static_cast<double>(d.model_error_h));
    else if (d.model_error > 0)
        std::fprintf(out, " *             The model's error: %g %s.\n", static_cast<double>(d.model_error),
                     unit);
    else
        std::fputs(" *             The model's error is not known here and left out.\n", out);
}

// The slowest call over every cell of the grid and the stack it reached,
// per target, from the device benchmark's scan of the built-in grid in
// each form (docs/benchmarks.md, "On the devices", commit d2c90d9; the
// lookup at a date's at commit c8d3074; the packed lookup's Cortex-M4F
// stack since the cell in fixed point), rounded up a little (cycles to
// the hundred, instructions some 3 %, stacks 8 bytes), so that a figure
// stays a bound when a later change costs a few cycles; the device builds
// check the packed lookup's (device_cost_within_header): the status
// lookup, and the lookup at a date with rates in the table's form.
// A packed walk ends within a section whatever the nodes; a compressed one
// walks its row from column 0, so a table with more records than the
// built-in one's 1090 may take longer.
struct call_cost {
    long avr_cycles, m4f_instructions, m0_instructions;
    int avr_stack, m4f_stack, m0_stack;
};
static const call_cost LOOKUP_COST[2] = {
    {9600, 2100, 4900, 174, 240, 284},  // compressed
    {5400, 1200, 3100, 140, 208, 228},  // packed
};
static const call_cost LOOKUP_AT_COST[2] = {
    {19400, 4080, 9700, 330, 424, 460},  // compressed, with compressed rates
    {11100, 2540, 6480, 296, 376, 404},  // packed, with packed rates
};

static void write_cost(FILE *out, const char *call, const call_cost &c) {
    std::fprintf(out,
                 " *             %s: ATmega2560 %ld cycles, stack %d bytes;\n"
                 " *             Cortex-M4F %ld instructions, stack %d; Cortex-M0 %ld\n"
                 " *             instructions, stack %d\n",
                 call, c.avr_cycles, c.avr_stack, c.m4f_instructions, c.m4f_stack, c.m0_instructions,
                 c.m0_stack);
}

static void write_cost_comment(FILE *out, const table_view &table, bool with_rates) {
    int form = table.form == DECL_FORM_PACKED ? 1 : 0;
    std::fputs(" *   cost      the slowest call over every cell of the built-in grid in\n"
               " *             this form, and its stack (the device benchmark; qemu counts\n"
               " *             instructions, not cycles):\n",
               out);
    write_cost(out, table.quantity == DECL_QUANTITY_DECLINATION ? "decl_try_lookup" : "decl_try_value",
               LOOKUP_COST[form]);
    if (with_rates)
        write_cost(out, "decl_try_lookup_at", LOOKUP_AT_COST[form]);
}

// With source (the --c-source file), the header declares the tables that
// the source defines.
static void write_comment(FILE *out, const char *name, const table_view &table, const table_view *rates,
                          const header_bounds *bounds, const header_facts &f, const char *source) {
    const quantity_info &q = quantity_of(table.quantity);
    std::fprintf(out,
                 "/* %s: a %s table for declination.h, written by make_table.\n *\n"
                 " *   model     ",
                 name, quantity_of(table.quantity).title);
    write_plain(out, f.model_name);
    std::fputs(" at ", out);
    write_plain(out, f.date_text);
    const table_design design = design_of(table);
    // A table of whole rows has no section index: a lookup walks the row.
    char form_text[80];
    std::snprintf(form_text, sizeof form_text, "%s%s", form_name(table.form),
                  design.whole_rows ? " in whole rows" : "");
    std::fprintf(out,
                 " (decimal year)\n"
                 " *   grid      every %d degrees, latitude -90..90 (%d rows), longitude -180..180\n"
                 " *             (%d columns), %s\n"
                 " *   form      %s, %d bytes\n"
                 " *   flash     every array and struct here: %d bytes on the ATmega2560,\n"
                 " *             at most %d on the Cortex-M4F and M0\n"
                 " *   accuracy  against the model at %ld points, |latitude| <= 60: median %.3f,\n"
                 " *             p95 %.3f, max %.3f %s\n",
                 design.step, design.rows(), design.columns(), node_unit(table.quantity, design.divisions),
                 form_text, table_bytes(table), f.flash_bytes[TARGET_ATMEGA2560],
                 f.flash_bytes[TARGET_CORTEX_M4F], f.points, f.median, f.p95, f.max, q.unit);
    if (f.fitted)
        std::fputs(" *   nodes     fitted by least squares: the lookup lies closest to the model\n"
                   " *             over the sphere, not the model's value at each node\n",
                   out);
    if (f.choice != nullptr)
        std::fprintf(out,
                     " *   chosen    %s;\n"
                     " *             |latitude| <= 60 p99 %.3f, 60..80 p95 %.3f, above 80 p95 %.3f,\n"
                     " *             where H >= 2000 nT p95 %.3f %s\n",
                     f.choice, f.figures.p99, f.figures.p95_high, f.figures.p95_polar, f.figures.p95_compass,
                     q.unit);
    const table_design rate_design = rates != nullptr ? design_of(rates->grid) : design;
    if (rates != nullptr && rate_design.step != design.step)
        std::fprintf(out,
                     " *   rates     %s%s: the yearly change of declination every %d degrees,\n"
                     " *             whole arcminutes a year east positive, a node's rate the\n"
                     " *             bilinear one there; valid %g to %g (the model's years), %s,\n"
                     " *             %d bytes\n",
                     name, RATES_SUFFIX, rate_design.step, static_cast<double>(rates->valid_from),
                     static_cast<double>(rates->valid_until), form_name(rates->form), table_bytes(*rates));
    else if (rates != nullptr)
        std::fprintf(out,
                     " *   rates     %s%s: the yearly change of each node from the\n"
                     " *             model at the table's date, whole arcminutes a year east\n"
                     " *             positive; valid %g to %g (the model's years), %s,\n"
                     " *             %d bytes\n",
                     name, RATES_SUFFIX, static_cast<double>(rates->valid_from),
                     static_cast<double>(rates->valid_until), form_name(rates->form), table_bytes(*rates));
    if (bounds != nullptr)
        write_bounds_comment(out, name, table, *bounds, q.unit);
    // The benchmark measured the lookup at a date with rates on the table's
    // own grid alone: beside coarser rates the comment gives no figure.
    if (table.form == DECL_FORM_PACKED || table.form == DECL_FORM_COMPRESSED)
        write_cost_comment(out, table, rates != nullptr && rate_design.step == design.step);
    if (lookup_cost(table, TARGET_ATMEGA2560) > 0)
        std::fprintf(out,
                     " *   median    %s by the cost model of the forms (held to the\n"
                     " *             device benchmark within 10 %%): ATmega2560 %ld cycles;\n"
                     " *             Cortex-M4F %ld instructions; Cortex-M0 %ld instructions\n",
                     table.quantity == DECL_QUANTITY_DECLINATION ? "decl_try_lookup" : "decl_try_value",
                     lookup_cost(table, TARGET_ATMEGA2560), lookup_cost(table, TARGET_CORTEX_M4F),
                     lookup_cost(table, TARGET_CORTEX_M0));
    std::fputs(" *\n", out);
    if (source != nullptr) {
        std::fprintf(out,
                     " * Include it in any number of source files; %s defines the\n"
                     " * table%s, once: compile and link it with them. Pass &%s",
                     file_name_of(source), rates != nullptr || bounds != nullptr ? "s" : "", name);
        if (rates != nullptr)
            std::fprintf(out, " and\n * &%s%s to decl_try_lookup_at, or &%s alone to decl_try_lookup.\n",
                         name, RATES_SUFFIX, name);
        else
            std::fprintf(out, " to %s.\n",
                         table.quantity == DECL_QUANTITY_DECLINATION ? "decl_try_lookup" : "decl_try_value");
    } else if (rates != nullptr)
        std::fprintf(out,
                     " * Include it in one source file, which passes &%s and\n"
                     " * &%s%s to decl_try_lookup_at, or &%s alone to\n"
                     " * decl_try_lookup.\n",
                     name, name, RATES_SUFFIX, name);
    else if (table.quantity == DECL_QUANTITY_DECLINATION)
        std::fprintf(out, " * Include it in one source file, which passes &%s to decl_try_lookup.\n", name);
    else if (table.quantity == DECL_QUANTITY_HORIZONTAL)
        std::fprintf(out,
                     " * Include it in one source file, which passes &%s to decl_try_value\n"
                     " * (nT) or decl_zone.\n",
                     name);
    else
        std::fprintf(out, " * Include it in one source file, which passes &%s to decl_try_value (%s).\n",
                     name, q.unit);
    if (bounds != nullptr)
        std::fprintf(out, " * decl_try_uncertainty takes &%s and &%s%s (or &%s twice)%s.\n", name, name,
                     ERROR_SUFFIX, name,
                     table.quantity == DECL_QUANTITY_TOTAL || table.quantity == DECL_QUANTITY_INCLINATION
                         ? "; decl_field_check takes it as a table of F or I"
                         : "");
    std::fprintf(out, " * The arrays and the struct%s are in program memory on AVR.\n */\n",
                 rates != nullptr || bounds != nullptr ? "s" : "");
}

// The compressed form of grid as a table of quantity.
static table_view compressed_view(const node_grid &grid, int quantity, table_text *text) {
    compress_grid(grid, text);
    return table_of(view_of(*text), quantity, 0.0f, 0.0f, 0.0f);
}

// The files of one run, replaced as one (file_pair.h): every byte of both
// is written and flushed before either replaces its target.
static bool write_files(const char *path, const char *source_path, const char *name, const table_view &table,
                        const table_view *rates, const header_bounds *bounds, const header_facts &facts,
                        char *why, int why_size) {
    atomic_file files[2];
    const char *paths[2] = {path, source_path};
    int count = source_path != nullptr ? 2 : 1;
    if (count == 1 && !file_pair_none_unfinished(path, why, why_size))
        return false;
    for (int i = 0; i < count; ++i)
        if (!atomic_file_open(&files[i], paths[i])) {
            std::snprintf(why, why_size, "%s: cannot write: %s", paths[i], std::strerror(errno));
            for (int k = 0; k < i; ++k)
                atomic_file_discard(&files[k]);
            return false;
        }
    write_comment(files[0].stream, name, table, rates, bounds, facts, source_path);
    std::fputc('\n', files[0].stream);
    if (source_path == nullptr) {
        write_header_body(files[0].stream, name, table, rates);
    } else {
        write_declarations(files[0].stream, name, rates != nullptr, table.bounds.codes != nullptr);
        std::fprintf(files[1].stream,
                     "/* %s: the tables that %s declares, written by make_table\n"
                     " * with it (see its comment). Compile and link it once. */\n\n",
                     name, file_name_of(path));
        write_source_body(files[1].stream, path, name, table, rates);
    }
    if (count == 2)
        return file_pair_commit(files, why, why_size);
    if (!atomic_file_commit(&files[0]))
        return std::snprintf(why, why_size, "%s: cannot write: %s", path, std::strerror(errno)) < 0;
    return true;
}

bool write_c_header(const char *path, const char *source_path, const char *name, int form,
                    const node_grid &grid, int quantity, header_rates *rates, header_bounds *bounds,
                    const char *model_name, const char *date_text, const field_at_date &field,
                    header_facts *facts, int *bytes, char *why, int why_size, const table_design &design) {
    static packed_table packed_form, packed_rates;
    static table_text compressed_form, rate_form;
    table_view table, rate_table;
    const bool packed = form != DECL_FORM_COMPRESSED;
    if (form == DECL_FORM_DIFFERENCES) {
        if (!pack_differences(grid, quantity, &packed_form, &table, design)) {
            std::snprintf(why, why_size, "a second difference lies beyond what the form holds");
            return false;
        }
    } else if (packed) {
        if (!pack_quantity(grid, quantity, &packed_form, &table, design)) {
            std::snprintf(why, why_size, "a node lies beyond what the packed form holds");
            return false;
        }
    } else if (design.is_default()) {
        table = compressed_view(grid, quantity, &compressed_form);
    } else {
        std::snprintf(why, why_size, "the compressed form holds the 5-degree grid of whole units alone");
        return false;
    }
    table = table_of(table, quantity, static_cast<float>(std::strtod(date_text, nullptr)), 0.0f, 0.0f);
    if (int error = decl_check(&table)) {
        std::snprintf(why, why_size, "the table is not valid: %s", table_error_text(error));
        return false;
    }
    if (rates != nullptr) {
        // The rates take the table's form; beside second differences, and
        // on a grid of their own, the packed form (whole arcminutes).
        const table_design rate_design = {rates->step != 0 ? rates->step : design.step, rates->divisions};
        if (!packed && rate_design.is_default())
            rate_table = compressed_view(*rates->grid, DECL_QUANTITY_DECLINATION_RATE, &rate_form);
        else if (!pack_quantity(*rates->grid, DECL_QUANTITY_DECLINATION_RATE, &packed_rates, &rate_table,
                                rate_design)) {
            std::snprintf(why, why_size, "a rate lies beyond what the packed form holds");
            return false;
        }
        rate_table = table_of(rate_table, DECL_QUANTITY_DECLINATION_RATE, table.date, rates->valid_from,
                              rates->valid_until);
        if (int error = decl_check_rates(&table, &rate_table)) {
            std::snprintf(why, why_size, "the rate table is not valid: %s", table_error_text(error));
            return false;
        }
        rates->bytes = table_bytes(rate_table);
    }

    static error_bounds measured;
    if (bounds != nullptr) {
        measure_error_bounds(table, field, &measured);
        table.bounds = bounds_view(measured, bounds->model_error, bounds->model_error_h);
        if (int error = decl_check(&table)) {
            std::snprintf(why, why_size, "the error bounds are not valid: %s", table_error_text(error));
            return false;
        }
        std::vector<double> sorted(measured.codes, measured.codes + BOUND_BLOCKS);
        for (double &code : sorted)
            code = bound_of_code(measured.unit, static_cast<uint8_t>(code));
        std::sort(sorted.begin(), sorted.end());
        bounds->median = sorted[BOUND_BLOCKS / 2];
        bounds->bytes = BOUND_BLOCKS;
    }

    error_figures figures[LATITUDE_BANDS];
    measure_accuracy(table, field, DEFAULT_ACCURACY_POINTS, figures);
    const header_facts asked = *facts;
    *facts = header_facts{model_name,        date_text,      DEFAULT_ACCURACY_POINTS,
                          figures[0].median, figures[0].p95, figures[0].max,
                          asked.fitted,      asked.choice,   {},
                          {}};
    if (facts->choice != nullptr)
        measure_design(table, field, DEFAULT_ACCURACY_POINTS, &facts->figures);
    *bytes = table_bytes(table);
    for (int t = 0; t < TARGETS; ++t) {
        facts->flash_bytes[t] = table_flash(table, t);
        if (rates != nullptr)
            facts->flash_bytes[t] += table_flash(rate_table, t);
        if (bounds != nullptr)
            facts->flash_bytes[t] += arrays_flash(&bounds->bytes, 1, t);
    }

    return write_files(path, source_path, name, table, rates != nullptr ? &rate_table : nullptr, bounds,
                       *facts, why, why_size);
}
