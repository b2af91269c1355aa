/*
 * Turns the calculator's output into a grid of values, accepting a point line only when it answers
 * the grid point expected at its place. read_calculator_output opens the file and hands the stream
 * to read_calculator_stream, which fetches lines with read_text_line and passes the point lines to
 * take_point_line. A calculator_reader carries the state from line to line: the number of points
 * taken, which gives the row and column, and the first point's date, coordinate letter and
 * altitude. The first problem ends the reading with a reason in why; the grid may then be partly
 * filled.
 */
#include "calculator_output.h"

#include "calculator_files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Returns the length without the line end: 0 for an empty line, -1 only when no character at all
// came before the end of the file or an error. A last line without a newline therefore still
// counts. No NUL is added, so callers must go by the length.
int read_text_line(FILE *in, char line[CALCULATOR_LINE_KEEP], bool *too_long) {
    int kept = 0;
    bool any = false;
    *too_long = false;
    for (int ch; (ch = std::getc(in)) != EOF;) {
        any = true;
        if (ch == '\n')
            break;
        // Tested after the newline, so a line of exactly CALCULATOR_LINE_KEEP characters still
        // fits. The rest of a longer line stays unread in the stream, and another call would start
        // in the middle of it.
        if (kept == CALCULATOR_LINE_KEEP) {
            *too_long = true;
            break;
        }
        line[kept++] = static_cast<char>(ch);
    }
    if (!any)
        return -1;
    // Drops the CR of a CR LF line end, which would otherwise count as part of the last field.
    if (kept > 0 && line[kept - 1] == '\r' && !*too_long)
        --kept;
    return kept;
}

// The piece of an echo as a C string in out (cut to fit).
static void echo_text(const line_reading &r, int field, char *out, int out_size) {
    // The echo pointers must be set, so this is not for a line with too_few_spaces.
    int n = r.echo_length[field] < out_size - 1 ? r.echo_length[field] : out_size - 1;
    std::memcpy(out, r.echo[field], n);
    out[n] = '\0';
}

// The echoed latitude of row r: the node's own, or for a pole row the
// latitude the input file asks for instead.
static bool latitude_of_row(double value, int row) {
    if (value == row_latitude(row))
        return true;
    // Row 0 thus also takes -89.99 and the last row 89.99; in the rows between, only the node's
    // own latitude passes.
    double pole = std::strtod(POLE_ROW_LATITUDE, nullptr);
    return (row == 0 && value == -pole) || (row == GRID_ROWS - 1 && value == pole);
}

// Checks that a field repeats the first point line's.
static bool same_as_first(char *first, const char *text, bool is_first, const char *what, char *why,
                          int why_size) {
    // The first point's text is kept and later ones are compared as text, not as numbers: after
    // "100", an altitude of "100.0" is refused. The buffer at first must hold ECHO_TEXT_SIZE
    // bytes.
    if (is_first) {
        std::snprintf(first, ECHO_TEXT_SIZE, "%s", text);
        return true;
    }
    if (std::strcmp(first, text) == 0)
        return true;
    std::snprintf(why, why_size, "%s %s, where every line has the first point's %s", what, text, first);
    return false;
}

bool take_point_line(calculator_reader *reader, const char *line, int length, int16_t *value, char *why,
                     int why_size, int quantity) {
    // The count of points taken so far is the place of this line: with 73 columns, count 74 means
    // row 1, column 1.
    const int row = reader->points / GRID_COLS, column = reader->points % GRID_COLS;
    if (row >= GRID_ROWS) {
        std::snprintf(why, why_size, "a line beyond the %d grid points", GRID_NODES);
        return false;
    }
    // Only missing echo fields end the check at once. Other problems wait until the echo has been
    // compared, so a line in the wrong place is reported as that, and the messages below can name
    // the point.
    line_reading r = read_calculator_line(line, length, quantity);
    if (r.problem == line_problem::too_few_spaces) {
        std::snprintf(why, why_size, "%s", line_problem_text(r.problem));
        return false;
    }

    char text[ECHO_FIELDS][ECHO_TEXT_SIZE];
    for (int i = 0; i < ECHO_FIELDS; ++i)
        echo_text(r, i, text[i], ECHO_TEXT_SIZE);
    double date, latitude, longitude;
    const bool first = reader->points == 0;
    if (!read_plain_decimal(r.echo[ECHO_DATE], r.echo_length[ECHO_DATE], &date)) {
        std::snprintf(why, why_size, "the date \"%s\" is not a decimal year", text[ECHO_DATE]);
        return false;
    }
    if (std::strcmp(text[ECHO_COORD], "D") != 0 && std::strcmp(text[ECHO_COORD], "M") != 0) {
        std::snprintf(why, why_size, "coordinate letter \"%s\": the grid points are geodetic (D)",
                      text[ECHO_COORD]);
        return false;
    }
    // Refused because the copy in text is cut: two long altitudes that differ only behind the cut
    // would compare as equal.
    if (r.echo_length[ECHO_ALTITUDE] >= ECHO_TEXT_SIZE) {
        std::snprintf(why, why_size, "the altitude \"%s...\" is longer than %d characters",
                      text[ECHO_ALTITUDE], ECHO_TEXT_SIZE - 1);
        return false;
    }
    if (!same_as_first(reader->date, text[ECHO_DATE], first, "date", why, why_size) ||
        !same_as_first(reader->coord, text[ECHO_COORD], first, "coordinate letter", why, why_size) ||
        !same_as_first(reader->altitude, text[ECHO_ALTITUDE], first, "altitude", why, why_size))
        return false;
    // A missing, doubled or swapped line shows here, at the first point that is out of step.
    if (!read_plain_decimal(r.echo[ECHO_LATITUDE], r.echo_length[ECHO_LATITUDE], &latitude) ||
        !read_plain_decimal(r.echo[ECHO_LONGITUDE], r.echo_length[ECHO_LONGITUDE], &longitude) ||
        !latitude_of_row(latitude, row) || longitude != column_longitude(column)) {
        std::snprintf(why, why_size,
                      "the line answers latitude %s longitude %s, but the grid point here is "
                      "latitude %d longitude %d (the %d points in grid order are expected)",
                      text[ECHO_LATITUDE], text[ECHO_LONGITUDE], row_latitude(row), column_longitude(column),
                      GRID_NODES);
        return false;
    }

    // Comes up only when the declination is asked for; for the other quantities
    // read_calculator_line steps over a NaN in D.
    if (r.problem == line_problem::no_declination) {
        if (row == 0 || row == GRID_ROWS - 1)
            std::snprintf(why, why_size,
                          "no declination (NaN) at latitude %s: the calculator gives none at a "
                          "geographic pole; make the input file again with 2, which asks for "
                          "-%s and %s",
                          text[ECHO_LATITUDE], POLE_ROW_LATITUDE, POLE_ROW_LATITUDE);
        else
            std::snprintf(why, why_size,
                          "no declination (NaN) at latitude %s longitude %s: a magnetic pole, "
                          "where the horizontal field is too weak for one, and the table "
                          "cannot hold a node without a declination",
                          text[ECHO_LATITUDE], text[ECHO_LONGITUDE]);
        return false;
    }
    if (r.problem != line_problem::none) {
        if (quantity == DECL_QUANTITY_DECLINATION)
            std::snprintf(why, why_size, "%s", line_problem_text(r.problem));
        else
            std::snprintf(why, why_size, "column %s: %s", r.column, line_problem_text(r.problem));
        return false;
    }
    *value = r.value;
    // Counted only once the line has passed every check; a refused line leaves both the count and
    // *value as they were.
    ++reader->points;
    return true;
}

static bool blank(const char *line, int length) {
    for (int i = 0; i < length; ++i)
        if (line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            return false;
    return true;
}

bool read_calculator_stream(FILE *in, const char *name, node_grid *grid, char *why, int why_size,
                            int quantity) {
    char line[CALCULATOR_LINE_KEEP];
    char reason[600];
    calculator_reader reader = {};
    const int last_line = 1 + GRID_NODES + CALCULATOR_TRAILING_BLANK_LINES;
    for (int number = 1;; ++number) {
        bool too_long;
        int length = read_text_line(in, line, &too_long);
        if (length < 0) {
            // read_text_line gives -1 for a read error as well as for the end of the file, so the
            // error is ruled out before the line count is judged.
            if (std::ferror(in))
                std::snprintf(why, why_size, "%s: line %d: cannot read: %s", name, number,
                              std::strerror(errno));
            else if (number == 1)
                std::snprintf(why, why_size, "%s: the file is empty", name);
            else if (reader.points < GRID_NODES)
                std::snprintf(why, why_size,
                              "%s: line %d: the file ends after %d lines; a header and %d "
                              "points are needed",
                              name, number, number - 1, GRID_NODES);
            else
                return true;
            return false;
        }
        if (too_long) {
            std::snprintf(why, why_size,
                          "%s: line %d: longer than %d characters (the calculator's lines are "
                          "at most 160)",
                          name, number, CALCULATOR_LINE_KEEP);
            return false;
        }
        if (number == 1)
            continue;  // the header
        // Blank lines are passed over only after the last point. One between points goes on to
        // take_point_line, which refuses it for its missing fields.
        if (reader.points == GRID_NODES && blank(line, length) && number <= last_line)
            continue;
        if (number > last_line) {
            std::snprintf(why, why_size, "%s: line %d: more lines than a header and %d points", name, number,
                          GRID_NODES);
            return false;
        }
        // Worked out before the call, since take_point_line moves the count on. For surplus text
        // after the last point r equals GRID_ROWS, but the call then fails and the grid is not
        // written.
        int r = reader.points / GRID_COLS, c = reader.points % GRID_COLS;
        int16_t value;
        if (!take_point_line(&reader, line, length, &value, reason, sizeof reason, quantity)) {
            std::snprintf(why, why_size, "%s: line %d: %s", name, number, reason);
            return false;
        }
        grid->value[r][c] = value;
    }
}

bool read_calculator_output(const char *path, node_grid *grid, char *why, int why_size, int quantity) {
    // Opened without waiting (a FIFO with no writer would block the open),
    // then refused unless it is a plain file, whose reads always end.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::snprintf(why, why_size, "%s: cannot open: %s", path, std::strerror(errno));
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::snprintf(why, why_size,
                      "%s: not a regular file (a directory, FIFO or device); give "
                      "the calculator's output as a file",
                      path);
        close(fd);
        return false;
    }
    FILE *in = fdopen(fd, "r");
    // Without a stream the descriptor still belongs to this function and is closed here, after
    // errno has gone into the message. Once fdopen succeeds, the stream owns it and fclose closes
    // both.
    if (in == nullptr) {
        std::snprintf(why, why_size, "%s: cannot open: %s", path, std::strerror(errno));
        close(fd);
        return false;
    }
    bool ok = read_calculator_stream(in, path, grid, why, why_size, quantity);
    std::fclose(in);
    return ok;
}
