#include "calculator_output.h"

#include "calculator_files.h"

#include <cerrno>
#include <cstring>

int read_text_line(FILE *in, char line[CALCULATOR_LINE_KEEP], bool *truncated) {
    int kept = 0;
    bool any = false;
    *truncated = false;
    for (int ch; (ch = std::getc(in)) != EOF;) {
        any = true;
        if (ch == '\n')
            break;
        if (kept < CALCULATOR_LINE_KEEP)
            line[kept++] = static_cast<char>(ch);
        else
            *truncated = true;
    }
    if (!any)
        return -1;
    if (kept > 0 && line[kept - 1] == '\r' && !*truncated)
        --kept;
    return kept;
}

bool read_calculator_stream(FILE *in, const char *name, declination_grid *grid, char *why,
                            int why_size) {
    char line[CALCULATOR_LINE_KEEP];
    bool truncated;
    if (read_text_line(in, line, &truncated) < 0) {
        if (std::ferror(in))
            std::snprintf(why, why_size, "%s: cannot read: %s", name, std::strerror(errno));
        else
            std::snprintf(why, why_size, "%s: the file is empty", name);
        return false;
    }
    int line_number = 1;
    for (int r = 0; r < GRID_ROWS; ++r) {
        for (int c = 0; c < GRID_COLS; ++c) {
            ++line_number;
            int length = read_text_line(in, line, &truncated);
            if (length < 0) {
                if (std::ferror(in))
                    std::snprintf(why, why_size, "%s: line %d: cannot read: %s", name,
                                  line_number, std::strerror(errno));
                else
                    std::snprintf(why, why_size,
                                  "%s: line %d: the file ends after %d lines; a header and %d "
                                  "points are needed",
                                  name, line_number, line_number - 1, GRID_NODES);
                return false;
            }
            line_reading reading = read_calculator_line(line, length);
            if (reading.problem != line_problem::none) {
                std::snprintf(why, why_size, "%s: line %d: %s%s", name, line_number,
                              line_problem_text(reading.problem),
                              truncated ? " (in its first 1024 characters)" : "");
                return false;
            }
            grid->value[r][c] = reading.declination;
        }
    }
    return true;
}

bool read_calculator_output(const char *path, declination_grid *grid, char *why, int why_size) {
    FILE *in = std::fopen(path, "r");
    if (in == nullptr) {
        std::snprintf(why, why_size, "%s: cannot open: %s", path, std::strerror(errno));
        return false;
    }
    bool ok = read_calculator_stream(in, path, grid, why, why_size);
    std::fclose(in);
    return ok;
}
