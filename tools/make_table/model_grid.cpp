/*
 * Fills a table grid by carrying each node through the calculator's text layouts. An input line is
 * formed and parsed, the field is evaluated at the parsed point, and the output line is formed and
 * read back, so a node holds what the printed line says rather than the raw model result. The
 * first failure ends the walk, and nodes filled before it keep their values.
 */
#include "model_grid.h"

#include "calculator_files.h"
#include "calculator_format.h"

#include <cstdio>

bool model_grid(const field_at_date &field, const char *date_text, declination_grid *grid,
                char *why, int why_size) {
    char input[CALCULATOR_LINE_MAX + 2];
    char output[CALCULATOR_LINE_MAX + 2];
    for (int r = 0; r < GRID_ROWS; ++r) {
        for (int c = 0; c < GRID_COLS; ++c) {
            // The same input line as "Build Input File" writes, and the same
            // output line as the calculator gives for it.
            int length = format_input_line(input, sizeof input, date_text,
                                           static_cast<short>(row_latitude(r)),
                                           static_cast<short>(column_longitude(c)));
            calculator_point point;
            // The length is tested first, so a negative one never reaches the parser.
            if (length < 0 || !parse_input_line(input, length, &point, why, why_size))
                return false;
            length = format_output_line(output, sizeof output, point,
                                        evaluate_calculator_point(field, point));
            if (length < 0) {
                std::snprintf(why, why_size, "row %d column %d: the result does not fit a line", r, c);
                return false;
            }
            line_reading reading = read_calculator_line(output, length);
            if (reading.problem != line_problem::none) {
                std::snprintf(why, why_size, "row %d column %d: %s", r, c,
                              line_problem_text(reading.problem));
                return false;
            }
            grid->value[r][c] = reading.declination;
        }
    }
    return true;
}
