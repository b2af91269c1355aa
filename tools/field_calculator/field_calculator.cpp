// The field calculator: evaluates the main-field model for the points of an
// input file, or for one point given on the command line (USAGE below,
// which --help prints).
#include "atomic_file.h"
#include "calculator_output.h"
#include "calculator_format.h"
#include "checked_output.h"
#include "command_line.h"
#include "field_model.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Turns points given as five text fields into formatted lines of field values, reading them from a
// file or from the command line. main loads the model once and hands one calculator_state to
// run_file or run_point. In both modes a point is parsed, checked against the model's limits, then
// computed and printed, and the first step that refuses it ends the run with status 1. The state
// carries the prepared model from point to point and counts the warnings, so a long file gives one
// full warning of a kind and then a total.
static constexpr int INPUT_LINE_SIZE = 1024;
static constexpr int WHY_SIZE = 256;

// The model, prepared for the date of the last point evaluated; points of
// one date (the usual case) share one preparation.
struct calculator_state {
    field_model model;
    // compute_line compares its year with that of the point and prepares it again only when the
    // two differ.
    calculator_model prepared;
    // False until the first preparation. The state starts as zeros, so without this flag a point
    // of year 0 would match a model that was not prepared yet.
    bool is_prepared;
    int dates_outside;  // points whose date lies in the year after the validity
    int notes;          // points read otherwise than plainly meant
};

static const char PROGRAM[] = "field_calculator";

static const char USAGE[] = "usage: field_calculator MODEL_FILE f INPUT_FILE OUTPUT_FILE\n"
                            "       field_calculator MODEL_FILE DATE COORD ALT LAT LON\n"
                            "       field_calculator --help | --version\n";

static const char ABOUT[] = "Evaluates the main-field model (a .COF file or the calculator's coefficient\n"
                            "format) for every \"DATE COORD ALT LAT LON\" line of INPUT_FILE into\n"
                            "OUTPUT_FILE, or for one point onto standard output, in the field\n"
                            "calculator's output layout, each line read as the calculator reads it.\n"
                            "DATE is a decimal year or YEAR,MONTH,DAY; COORD is D (geodetic) or C\n"
                            "(geocentric); ALT is K, M or F, in either case, and a number (km, metres,\n"
                            "feet); LAT and LON are both decimal degrees or both DEG,MIN,SEC. A line\n"
                            "read otherwise than it seems (DEG,MIN is its degrees) is told on\n"
                            "standard error.\n";

// " (read as VALUE)" where the field named by its note's first word was
// read otherwise than it seems, else "".
static const char *read_as(const calculator_point &point, const char *field, double value, const char *unit,
                           char *out, int out_size) {
    // The field name is passed with its trailing space, as in "date ", so that only a whole first
    // word matches. The result is either a literal or out itself, so out must stay alive until the
    // message is printed.
    if (std::strncmp(point.note, field, std::strlen(field)) != 0)
        return "";
    // A value of 1.5 with the unit " km" gives " (read as 1.5 km)"; the leading space lets it
    // follow the field's text directly.
    std::snprintf(out, out_size, " (read as %g%s)", value, unit);
    return out;
}

// A date before the validity or more than a year past its end is refused,
// and one in the year after the end is answered with a warning; so is an
// altitude outside the limits of the header of the model block answering
// for the date. where is "FILE: line N: " in file mode and empty for a
// single point.
static bool check_point(calculator_state *state, const calculator_point &point, const char *where) {
    const field_model &m = state->model;
    char read[64];
    switch (calculator_date_rule(m, point.year)) {
    case calculator_date::valid: break;
    case calculator_date::refused:
        std::fprintf(stderr,
                     "field_calculator: %sdate %s%s is outside what %s answers (%.1f to %.1f, and a year "
                     "after with a warning)\n",
                     where, point.date_text, read_as(point, "date ", point.year, "", read, sizeof read),
                     m.name, m.valid_from, m.valid_until);
        return false;
    case calculator_date::year_after:
        // Each such point is counted, but only the first is told in full; convert_lines prints the
        // total at the end. With a validity ending at 2025.0, the dates from 2025.0 through 2026.0
        // come here.
        if (state->dates_outside++ == 0)
            std::fprintf(stderr,
                         "field_calculator: warning: %sdate %s is outside the validity of %s (%.1f to %.1f); "
                         "the values are extrapolated\n",
                         where, point.date_text, m.name, m.valid_from, m.valid_until);
        break;
    }
    // Filled and compared only when calculator_altitude_range returns true, so the message below
    // cannot print unset limits. A value equal to either limit is accepted.
    double lowest, highest;
    if (calculator_altitude_range(m, point.year, point.coord, &lowest, &highest) &&
        !(point.altitude_km >= lowest && point.altitude_km <= highest)) {
        std::fprintf(stderr, "field_calculator: %s%s %s%s is outside what %s answers (%g to %g km)\n", where,
                     point.coord == 'C' ? "distance from the centre" : "altitude", point.altitude_text,
                     read_as(point, "altitude ", point.altitude_km, " km", read, sizeof read),
                     m.block[field_block_for(m, point.year)].name, lowest, highest);
        return false;
    }
    char why[WHY_SIZE];
    if (!calculator_point_computable(m, point, why, sizeof why)) {
        std::fprintf(stderr, "field_calculator: %s%s\n", where, why);
        return false;
    }
    // Only points that passed the checks above get here, so a refused point is not counted. The
    // count is raised after the comparison, which lets the first note be printed and keeps the
    // later ones silent.
    if (point.note[0] != '\0' && state->notes++ == 0)
        std::fprintf(stderr, "field_calculator: warning: %s%s\n", where, point.note);
    return true;
}

// Evaluates the point and writes its output line; false when it cannot be
// printed, with the reason in why.
static bool compute_line(calculator_state *state, const calculator_point &point, char *out, int out_size,
                         int *length, char *why, int why_size) {
    // Only the last preparation is kept: the dates 2024.5, 2024.5, 2023.0, 2024.5 cause three of
    // them. The years are compared exactly, so the smallest difference prepares anew.
    if (!state->is_prepared || point.year != state->prepared.year) {
        prepare_calculator_model(state->model, point.year, &state->prepared);
        state->is_prepared = true;
    }
    *length = format_output_line(out, out_size, point, evaluate_calculator_point(state->prepared, point));
    if (*length >= 0)
        return true;
    // A negative length means a value that is not finite or a line that does not fit. The reason
    // is worked out from the prepared model, which at this point is still the one for this point's
    // date.
    unprintable_reason(state->model, state->prepared, point, why, why_size);
    return false;
}

// Writes one output line for each input line that is not blank and stops at the first one it
// cannot answer. The lines before it have gone to out by then, so on false the caller must drop
// the whole output.
static bool convert_lines(calculator_state *state, FILE *in, const char *input_path, FILE *out) {
    char line[CALCULATOR_LINE_KEEP];
    char output[CALCULATOR_LINE_MAX + 2];
    char why[WHY_SIZE];
    calculator_point point;
    // Blank lines are numbered too, so the numbers in the messages match the lines of the input
    // file.
    for (int number = 1;; number++) {
        bool too_long;
        int length = read_text_line(in, line, &too_long);
        // A read error ends the loop just as the end of the file does; the ferror test after the
        // loop tells them apart.
        if (length < 0)
            break;
        // Refused rather than cut, because the kept part could still parse as another point, with
        // a longitude of -100.5 shortened to -10.
        if (too_long) {
            std::fprintf(stderr, "field_calculator: %s: line %d: longer than %d characters\n", input_path,
                         number, CALCULATOR_LINE_KEEP);
            return false;
        }
        if (blank_input_line(line, length))
            continue;
        if (!parse_input_line(line, length, &point, why, sizeof why)) {
            std::fprintf(stderr, "field_calculator: %s: line %d: %s\n", input_path, number, why);
            return false;
        }
        char where[CALCULATOR_LINE_KEEP];
        std::snprintf(where, sizeof where, "%s: line %d: ", input_path, number);
        if (!check_point(state, point, where))
            return false;
        int printed;
        if (!compute_line(state, point, output, sizeof output, &printed, why, sizeof why)) {
            std::fprintf(stderr, "field_calculator: %s: line %d: %s\n", input_path, number, why);
            return false;
        }
        // The newline takes the place of the terminating NUL, at index CALCULATOR_LINE_MAX at the
        // latest. From here on output is not a string and has to be written by its length.
        output[printed] = '\n';
        std::fwrite(output, 1, printed + 1, out);
    }
    if (std::ferror(in)) {
        std::fprintf(stderr, "field_calculator: %s: read error\n", input_path);
        return false;
    }
    // A single such date was already told in full by check_point, so the total adds something only
    // from two on.
    if (state->dates_outside > 1)
        std::fprintf(stderr, "field_calculator: warning: %d points in all have dates outside the validity\n",
                     state->dates_outside);
    if (state->notes > 1)
        std::fprintf(stderr,
                     "field_calculator: warning: %d lines in all are read otherwise than they seem to mean\n",
                     state->notes);
    return true;
}

static int run_file(calculator_state *state, const char *input_path, const char *output_path) {
    FILE *in = std::fopen(input_path, "r");
    if (in == nullptr) {
        std::fprintf(stderr, "field_calculator: %s: cannot open: %s\n", input_path, std::strerror(errno));
        return 1;
    }
    // Opened only after the input, so an input file that cannot be read ends the run before the
    // output is touched.
    atomic_file out;
    if (!atomic_file_open(&out, output_path)) {
        // The message is printed before the input is closed, because fclose may change errno.
        std::fprintf(stderr, "field_calculator: %s: cannot create: %s\n", output_path, std::strerror(errno));
        std::fclose(in);
        return 1;
    }
    std::fprintf(out.stream, "%s\n", CALCULATOR_HEADER);
    bool ok = convert_lines(state, in, input_path, out.stream);
    std::fclose(in);
    // The header and the lines before the failure are already in the stream, so they are given up
    // together.
    if (!ok) {
        atomic_file_discard(&out);
        return 1;
    }
    if (!atomic_file_commit(&out)) {
        std::fprintf(stderr, "field_calculator: %s: cannot write: %s\n", output_path, std::strerror(errno));
        return 1;
    }
    return 0;
}

// The five arguments are read as one input line would be.
static int run_point(calculator_state *state, const char *const *fields) {
    char line[INPUT_LINE_SIZE];
    // Joining the arguments lets one parser judge both modes. An empty argument vanishes in the
    // joined text and leaves four fields, and one with a space inside makes six; the parser's
    // field count refuses both.
    int length = std::snprintf(line, sizeof line, "%s %s %s %s %s", fields[0], fields[1], fields[2],
                               fields[3], fields[4]);
    // snprintf returns the length the whole text needs, so a result equal to the buffer size or
    // larger means that the text was cut.
    if (length < 0 || length >= (int)sizeof line) {
        std::fprintf(stderr, "field_calculator: the point's fields are too long\n");
        return 1;
    }
    calculator_point point;
    char why[WHY_SIZE];
    if (!parse_input_line(line, length, &point, why, sizeof why)) {
        std::fprintf(stderr, "field_calculator: %s\n", why);
        return 1;
    }
    if (!check_point(state, point, ""))
        return 1;
    char output[CALCULATOR_LINE_MAX + 1];
    int printed;
    if (!compute_line(state, point, output, sizeof output, &printed, why, sizeof why)) {
        std::fprintf(stderr, "field_calculator: %s\n", why);
        return 1;
    }
    // The exit status rests on out_finish, so output that it reports as failed ends the program
    // with 1 even though the point was computed.
    checked_output out = {stdout, 0};
    out_printf(&out, "%s\n", output);
    return out_finish(&out, "field_calculator", "standard output") ? 0 : 1;
}

int main(int argc, char **argv) {
    guard_standard_streams();
    const char *operands[6];
    int count;
    const program_command command = {PROGRAM, USAGE, ABOUT, nullptr, 0, nullptr, 6};
    // Zero or more is an exit status and ends the program here; a negative status means that the
    // operands are ready for use.
    if (int status = parse_command_line(command, argc, argv, operands, &count); status >= 0)
        return status;
    // Four operands count as file mode only with "f" in second place. Six are taken as a single
    // point, and everything else is a usage error.
    bool file_mode = count == 4 && std::strcmp(operands[1], "f") == 0;
    if (!file_mode && count != 6)
        return usage_error(PROGRAM, "MODEL_FILE f INPUT_FILE OUTPUT_FILE or MODEL_FILE DATE COORD ALT LAT "
                                    "LON expected");
    // Static storage starts as zeros, and the checks rely on it: both counters begin at 0 and
    // is_prepared begins false.
    static calculator_state state;
    char why[WHY_SIZE];
    if (!load_field_model(operands[0], &state.model, why, sizeof why))
        return data_error(PROGRAM, "%s: %s", operands[0], why);
    if (file_mode)
        return run_file(&state, operands[2], operands[3]);
    // Steps over MODEL_FILE, so that fields[0] is the date and fields[4] the longitude.
    return run_point(&state, operands + 1);
}
