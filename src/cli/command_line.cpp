/*
 * Gives the command line programs their common parts: finding model files, parsing arguments,
 * printing help and version, and reporting errors. A program describes its options in a
 * program_command whose entries point at its own flags and text pointers; parse_command_line fills
 * those in with raw words and returns -1, or an exit status when the program should stop. The
 * option_ functions then turn the raw texts into values, and leave the caller's default alone when
 * an option was not given.
 */
#include "command_line.h"

#include "checked_output.h"
#include "decimal_text.h"
#include "field_model.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#ifndef DATA_DIR_BESIDE_BIN
// Taken relative to the directory above the one that holds the program; a build may define its
// own.
#define DATA_DIR_BESIDE_BIN "share/declination"
#endif
#ifndef INSTALLED_DATA_DIR
#define INSTALLED_DATA_DIR "/usr/local/share/declination"
#endif

// PREFIX/bin/PROGRAM finds PREFIX/share/declination/MODEL, in the build
// tree and wherever the programs are installed or moved to.
static const char *model_path_named(const char *name, char (&path)[PATH_MAX + 64]) {
    char program[PATH_MAX];
    // readlink writes no terminating null, so one byte is held back for it.
    ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
    if (n > 0) {
        program[n] = '\0';
        char *slash = std::strrchr(program, '/');
        // Cutting at the last slash leaves the program's directory: /opt/x/bin/prog leads to
        // /opt/x/bin/../share/declination/NAME with the default setting.
        if (slash != nullptr) {
            *slash = '\0';
            std::snprintf(path, sizeof path, "%s/../%s/%s", program, DATA_DIR_BESIDE_BIN, name);
            if (access(path, R_OK) == 0)
                return path;
        }
    }
    // Reached when the program's own path cannot be read or no readable file lies beside it. This
    // path is not tested, so the caller may get the name of a file that does not exist.
    std::snprintf(path, sizeof path, "%s/%s", INSTALLED_DATA_DIR, name);
    return path;
}

const char *default_model_path() {
    static char path[PATH_MAX + 64];
    return model_path_named(DEFAULT_MODEL_NAME, path);
}

// Has a buffer apart from default_model_path's, so a caller can hold both paths at once.
const char *builtin_model_path() {
    static char path[PATH_MAX + 64];
    return model_path_named(BUILTIN_MODEL_NAME, path);
}

// Looks through the default model's directory for a .cof file whose model carries the given name,
// which need not resemble the file name. Returns null when the directory cannot be opened or no
// file matches. The result lies in a static buffer that the next call overwrites.
const char *carried_model_named(const char *name) {
    static char path[PATH_MAX + 64 + 2 + 256];
    static field_model model;
    char dir[PATH_MAX + 64], why[512];
    std::snprintf(dir, sizeof dir, "%s", default_model_path());
    if (char *slash = std::strrchr(dir, '/'))
        *slash = '\0';
    DIR *d = opendir(dir);
    if (d == nullptr)
        return nullptr;
    // The first in name order, so that the same file answers on every machine.
    char first[256] = "";
    while (const dirent *e = readdir(d)) {
        size_t n = std::strlen(e->d_name);
        bool model_file = n > 4 && strcasecmp(e->d_name + n - 4, ".cof") == 0;
        // Names that sort after the best match so far are passed over without loading: once b.cof
        // has matched, c.cof is skipped, while a.cof is still loaded and replaces it if its model
        // name matches too.
        if (!model_file || (first[0] != '\0' && std::strcmp(e->d_name, first) > 0))
            continue;
        std::snprintf(path, sizeof path, "%s/%s", dir, e->d_name);
        // A file that does not load is passed over like one of another name, and its reason is
        // dropped.
        if (load_field_model(path, &model, why, sizeof why) && std::strcmp(model.name, name) == 0)
            std::snprintf(first, sizeof first, "%s", e->d_name);
    }
    closedir(d);
    if (first[0] == '\0')
        return nullptr;
    // The loop used path for each candidate, so it may name a later, unsuitable file and has to be
    // built again.
    std::snprintf(path, sizeof path, "%s/%s", dir, first);
    return path;
}

#ifndef DECLINATION_VERSION
#define DECLINATION_VERSION "0"
#endif

static void tell(const char *program, const char *format, va_list args) {
    std::fprintf(stderr, "%s: ", program);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
}

// Returns the status so that a caller can report and leave in one statement.
int usage_error(const char *program, const char *format, ...) {
    va_list args;
    va_start(args, format);
    tell(program, format, args);
    va_end(args);
    std::fprintf(stderr, "Try '%s --help'.\n", program);
    return STATUS_USAGE_ERROR;
}

// Unlike usage_error, this gives no hint at --help.
int data_error(const char *program, const char *format, ...) {
    va_list args;
    va_start(args, format);
    tell(program, format, args);
    va_end(args);
    return STATUS_DATA_ERROR;
}

// The options' column in the help: as wide as the widest "--name VALUE".
static int option_width(const program_command &command) {
    int width = 12;  // "-h, --help" and "--version"
    for (int i = 0; i < command.option_count; ++i) {
        const program_option &o = command.options[i];
        // The extra 1 is the space between name and value: "--year YEAR" counts 6 + 1 + 4 = 11 and
        // so leaves the width at 12.
        int w = static_cast<int>(std::strlen(o.name) + (o.value != nullptr ? std::strlen(o.value) + 1 : 0));
        if (w > width)
            width = w;
    }
    return width;
}

// A line end within help starts a new line under the help column, after width + 4 spaces: 16 for a
// width of 12.
static void print_row(checked_output *out, int width, const char *left, const char *help) {
    out_printf(out, "  %-*s  ", width, left);
    for (const char *p = help; *p != '\0'; ++p) {
        if (*p == '\n')
            out_printf(out, "\n  %-*s  ", width, "");
        else
            out_printf(out, "%c", *p);
    }
    out_puts(out, "\n");
}

static int print_help(const program_command &command) {
    checked_output out = {stdout, 0};
    int width = option_width(command);
    out_printf(&out, "%s\n%s", command.usage, command.about);
    for (int i = 0; i < command.option_count; ++i) {
        const program_option &o = command.options[i];
        char left[96];
        std::snprintf(left, sizeof left, "%s%s%s", o.name, o.value != nullptr ? " " : "",
                      o.value != nullptr ? o.value : "");
        if (o.heading != nullptr)
            out_printf(&out, "%s", o.heading);
        print_row(&out, width, left, o.help);
    }
    if (command.notes != nullptr)
        out_puts(&out, command.notes);
    out_puts(&out, "\n");
    print_row(&out, width, "-h, --help", "this help");
    print_row(&out, width, "--version", "the version of the build");
    return out_finish(&out, command.name, "standard output") ? 0 : 1;
}

static int print_version(const program_command &command) {
    checked_output out = {stdout, 0};
    out_printf(&out, "%s %s\n", command.name, DECLINATION_VERSION);
    return out_finish(&out, command.name, "standard output") ? 0 : 1;
}

// Flags must be false and text pointers null before the call, since a value already there counts
// as the option given twice. operands needs room for max_operands entries. Words are handled from
// left to right, so an error before --help wins over it.
int parse_command_line(const program_command &command, int argc, char **argv, const char **operands,
                       int *operand_count) {
    int none = 0;
    if (operand_count == nullptr)
        operand_count = &none;  // a program of no operands
    *operand_count = 0;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)
            return print_help(command);
        if (std::strcmp(arg, "--version") == 0)
            return print_version(command);
        // "-v" is an option not known, where "-122.7" and "-.5" are operands.
        if (arg[0] == '-' && arg[1] != '-' && arg[1] != '\0' && arg[1] != '.' &&
            !std::isdigit(static_cast<unsigned char>(arg[1])))
            return usage_error(command.name, "%s: unknown option", arg);
        // Operands include a lone "-", an empty word and negative numbers, and may stand between
        // options.
        if (std::strncmp(arg, "--", 2) != 0) {
            if (*operand_count == command.max_operands)
                return command.max_operands == 0
                           ? usage_error(command.name, "takes no arguments, given %s", arg)
                           : usage_error(command.name, "%s: one argument too many", arg);
            operands[(*operand_count)++] = arg;
            continue;
        }
        const program_option *o = nullptr;
        for (int k = 0; k < command.option_count && o == nullptr; ++k)
            if (std::strcmp(arg, command.options[k].name) == 0)
                o = &command.options[k];
        // A bare "--" gets no special treatment and is looked up like other option names.
        if (o == nullptr)
            return usage_error(command.name, "%s: no such option", arg);
        if (o->value == nullptr) {
            if (*o->flag)
                return usage_error(command.name, "%s: given twice", arg);
            *o->flag = true;
            continue;
        }
        if (*o->text != nullptr)
            return usage_error(command.name, "%s: given twice", arg);
        // The value's name tells how many words to take, one more than its spaces: "LAT LON" takes
        // two, stored in text[0] and text[1], so o->text must point at that many entries.
        int words = 1;
        for (const char *p = o->value; *p != '\0'; ++p)
            words += *p == ' ';
        // With argc 4 and the option at i = 2, one word still fits (3 < 4) but two do not (4 >=
        // 4).
        if (i + words >= argc)
            return usage_error(command.name, "%s: %s missing", arg, o->value);
        // The words are taken as they stand, even with a leading dash, so a negative number can be
        // a value.
        for (int w = 0; w < words; ++w)
            o->text[w] = argv[++i];
    }
    return -1;
}

// An absent option leaves *quantity as it was, but an unknown name sets it to null.
bool option_quantity(const char *program, const char *option, const char *text,
                     const quantity_info **quantity) {
    if (text == nullptr)
        return true;
    if ((*quantity = quantity_named(text)) != nullptr)
        return true;
    usage_error(program, "%s %s: one of %s expected", option, text, QUANTITY_NAMES);
    return false;
}

bool option_year(const char *program, const char *option, const char *text, double *year) {
    if (text == nullptr || read_decimal_year(text, year))
        return true;
    usage_error(program, "%s %s: not a decimal year", option, text);
    return false;
}

bool option_count(const char *program, const char *option, const char *text, long least, long most,
                  long *count) {
    if (text == nullptr)
        return true;
    char *end;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    long n = std::strtol(text, &end, 10);
    // end != text refuses an empty text and *end a tail as in "12x"; both limits are inclusive.
    // *count is written on success alone.
    if (end != text && *end == '\0' && errno == 0 && n >= least && n <= most) {
        *count = n;
        return true;
    }
    usage_error(program, "%s %s: a whole number %ld..%ld expected", option, text, least, most);
    return false;
}
