// The command line of every program: one table of options, read the same
// way everywhere.
//
// Each option is given at most once. "--help" (or "-h") prints the usage and
// the options on standard output, "--version" the build's version; a usage
// error is told in two lines on standard error,
//
//   PROGRAM: WHAT IS WRONG
//   Try 'PROGRAM --help'.
//
// and ends the program with status 2. A data error (a file that cannot be
// read, a date the model does not cover) is one line "PROGRAM: ..." and
// status 1. An argument that does not begin with "--" (and is not "-h") is
// an operand, so that "-122.7" is a longitude; one of a "-" and a letter
// ("-v") is an option not known, a usage error.
#ifndef DECLINATION_COMMAND_LINE_H
#define DECLINATION_COMMAND_LINE_H

#include "quantity.h"

// The file name of the newest model the build carries, for help texts.
#ifndef DEFAULT_MODEL_NAME
#define DEFAULT_MODEL_NAME "WMM2025.COF"
#endif

constexpr int STATUS_DATA_ERROR = 1;
constexpr int STATUS_USAGE_ERROR = 2;

// One row of a program's option table: a flag (value null), set in *flag,
// or an option with a value, kept in *text (null while not given). A value
// of several words ("F I") takes as many arguments, into text[0], text[1],
// and so on.
struct program_option {
    const char *name;     // "--table"
    const char *value;    // its value in the help, "DIR"; null for a flag
    const char *help;     // its text in the help; "\n" starts a further line
    const char **text;    // an option's value
    bool *flag;           // a flag
    const char *heading;  // null, or a heading printed before this row in the help
};

struct program_command {
    const char *name;   // "table_lookup"
    const char *usage;  // "usage: ..." lines, each ending in "\n"
    const char *about;  // what the program does, before the options
    const program_option *options;
    int option_count;
    const char *notes;  // after the options; may be null
    int max_operands;   // the most operands taken
};

// Reads argv[1..argc) into the options' values and the operands into
// operands[0..*operand_count) (both null for a program of no operands,
// max_operands 0). Returns -1 when the program goes on, or the
// status it ends with: 0 after the help or the version (1 when standard
// output cannot be written), STATUS_USAGE_ERROR after a usage error, told.
int parse_command_line(const program_command &command, int argc, char **argv, const char **operands,
                       int *operand_count);

// Tells a usage error, "PROGRAM: WHAT" and the line of the help; returns
// STATUS_USAGE_ERROR.
int usage_error(const char *program, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Tells a data error, "PROGRAM: WHAT"; returns STATUS_DATA_ERROR.
int data_error(const char *program, const char *format, ...) __attribute__((format(printf, 2, 3)));

// The model a program reads unless --model says otherwise: the newest the
// build carries (DEFAULT_MODEL_NAME).
const char *default_model_path();

// The model the built-in table was made from.
#define BUILTIN_MODEL_NAME "WMM2010.COF"
const char *builtin_model_path();

// The model file the build carries (beside the default model) whose model
// is named name ("WMM-2025", as a header's comment names it), or null.
const char *carried_model_named(const char *name);

// The values options take, each read or told as a usage error (false). A
// value not given (null) leaves the default in place.

// One of the quantities by name ("declination|inclination|horizontal|total").
bool option_quantity(const char *program, const char *option, const char *text,
                     const quantity_info **quantity);

// A decimal year, plain digits and a point ("2012.5").
bool option_year(const char *program, const char *option, const char *text, double *year);

// A whole number within least..most.
bool option_count(const char *program, const char *option, const char *text, long least, long most,
                  long *count);

#endif
