// The names a C header of a table defines, and the rules they keep: the
// table's name and its companions' (NAME_rates, NAME_error), and the file
// name a source includes the header by.
#ifndef DECLINATION_HEADER_NAMES_H
#define DECLINATION_HEADER_NAMES_H

constexpr const char *DEFAULT_HEADER_NAME = "decl_table_today";

// The longest name a table may take.
constexpr int HEADER_NAME_MAX = 63;

// The suffix of the rate table's name: NAME_rates.
constexpr const char *RATES_SUFFIX = "_rates";

// The suffix of the error-bounds table's name: NAME_error. Its codes are
// NAME_error_codes, which the table's own bounds member points at too.
constexpr const char *ERROR_SUFFIX = "_error";

// Why name cannot name a header's table (null when it can): the table and
// the names the header defines beside it (NAME_bytes, NAME_rates, its
// guard NAME_H in capitals, ...) must be C identifiers of at most
// HEADER_NAME_MAX characters that collide with nothing a firmware source
// sees: no keyword of C or C++, no name reserved to the compiler, no name
// of the C library or avr-libc, nothing of declination.h.
const char *header_name_problem(const char *name);

// True when the file name in path (after its last '/') is plain enough to
// stand in an #include line: letters, digits and "._-+".
bool is_plain_file_name(const char *path);

// The file name in path, after its last '/': the name a source includes
// its header by.
const char *file_name_of(const char *path);

#endif
