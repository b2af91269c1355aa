/*
 * Decides whether a name can be given to a table in a generated C header, and takes the last
 * component of a path and tests its characters. A candidate name goes through cheap tests of its
 * form first, then tests against reserved prefixes, and last through the two word lists, together
 * with names built from it by suffix. The first test that fails ends the check, and its reason
 * comes back as a string literal that the caller must not free; null means the name passed.
 * Nothing here keeps state between calls.
 */
#include "header_names.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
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
// Kept apart from KEYWORDS so that a refusal can say which kind of name was hit. Its length is
// taken with sizeof where it is searched, so a new entry needs no other change.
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

// An exact, case-sensitive search: "int" is found among the keywords, "Int" is not. The lists have
// no null at their end, so count must be the true number of entries.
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

// The order of the tests matters: the length is bounded before anything is formatted into the
// fixed buffer below.
const char *header_name_problem(const char *name) {
    size_t n = std::strlen(name);
    // The empty name is caught before name[0] is classified. The cast is needed because a negative
    // char is undefined input to the ctype functions.
    if (n == 0 || n > HEADER_NAME_MAX || std::isdigit(static_cast<unsigned char>(name[0])))
        return "not a C identifier (letters, digits and _, at most 63, not first a digit)";
    for (size_t i = 0; i < n; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])) && name[i] != '_')
            return "not a C identifier (letters, digits and _, at most 63, not first a digit)";
    // "_wind" and "wind__map" are refused here, "wind_map" passes.
    if (name[0] == '_' || std::strstr(name, "__") != nullptr)
        return "reserved to the compiler and the C library (a leading _ or a double __)";
    // The library's own name is not a table's (the headers of earlier
    // builds guarded it as DECLINATION_H, declination.h's guard). Its decl_
    // and DECL_ names are the library's, all but decl_table_*, which is left
    // to tables (the default name).
    if (strcasecmp(name, "declination") == 0)
        return "the library's own name (declination.h)";
    // The prefix is matched in any case but the exemption only in lower case: "decl_table_eu"
    // passes, while "DECL_table_eu" and "decl_table" (no final underscore) are refused.
    if (strncasecmp(name, "decl_", 5) == 0 && std::strncmp(name, "decl_table_", 11) != 0)
        return "declination.h's prefix (decl_ and DECL_ name the library; decl_table_NAME is free)";
    // The longest suffix put together below is the rate suffix with a 16-character part such as
    // "_section_offsets"; the 40 spare bytes must hold both and the terminating null.
    char defined[HEADER_NAME_MAX + 40];
    // The first pass has an empty base and tests the name and its arrays, the second does the same
    // for the rate table.
    for (int rates = 0; rates < 2; ++rates) {
        const char *base = rates != 0 ? RATES_SUFFIX : "";
        std::snprintf(defined, sizeof defined, "%s%s", name, base);
        if (const char *why = defined_name_problem(defined))
            return why;
        // These parts must stay in step with the ones write_table passes to write_array, or a new
        // array's name would go untested. For "wmm" the second pass builds names such as
        // "wmm_rates_bytes".
        for (const char *part : PART_NAMES) {
            std::snprintf(defined, sizeof defined, "%s%s%s", name, base, part);
            if (const char *why = defined_name_problem(defined))
                return why;
        }
    }
    return nullptr;
}

// The result points into path, so it lives only as long as path does. Without a slash it is the
// whole path; after a trailing slash, as in "out/", it is the empty string.
const char *file_name_of(const char *path) {
    const char *slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// Only the last component is tested: "my dir/wmm.h" passes, "out/my wmm.h" does not because of its
// space. The distinction matters for write_source_body, which puts that component between quotes
// in an #include line, where a quote or a line break would end the name early.
bool is_plain_file_name(const char *path) {
    const char *name = file_name_of(path);
    if (*name == '\0')
        return false;
    // Stopping at the null also keeps it from strchr, which would find it as the terminator of the
    // allowed set.
    for (const char *c = name; *c != '\0'; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && std::strchr("._-+", *c) == nullptr)
            return false;
    return true;
}
