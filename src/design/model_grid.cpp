/*
 * Fills the grid by sending every node through text: an input line is formed and parsed, the model
 * is evaluated at the parsed point, and the value is read back from the formatted output line.
 * Whatever rounding the line layouts bring therefore reaches the table too. The first failure ends
 * the work with a reason in why.
 */
#include "model_grid.h"

#include "calculator_files.h"
#include "calculator_output.h"
#include "calculator_format.h"

#include <cstdio>

bool grid_point(int row, int column, const char *date_text, calculator_point *point, char *why,
                int why_size) {
    char input[CALCULATOR_LINE_MAX + 2];
    int length = format_input_line(input, sizeof input, date_text, static_cast<short>(row_latitude(row)),
                                   static_cast<short>(column_longitude(column)));
    if (length < 0) {
        std::snprintf(why, why_size, "row %d column %d: the input line does not fit", row, column);
        return false;
    }
    return parse_input_line(input, length, point, why, why_size);
}

bool model_grid(const calculator_model &field, const char *date_text, node_grid *grid, FILE *warnings,
                char *why, int why_size, int quantity) {
    char output[CALCULATOR_LINE_MAX + 2];
    char reason[600];
    // One reader serves all the nodes, so what it keeps from one line is there for the next; it
    // must not be reset inside the loops.
    calculator_reader reader = {};
    for (int r = 0; r < GRID_ROWS; ++r) {
        for (int c = 0; c < GRID_COLS; ++c) {
            // The same output line as the calculator gives for the input
            // line of the node.
            calculator_point point;
            if (!grid_point(r, c, date_text, &point, why, why_size))
                return false;
            calculator_answer answer = evaluate_calculator_point(field, point);
            // For the other quantities the flag stays set and the line is formatted with it.
            if (answer.no_declination && quantity == DECL_QUANTITY_DECLINATION) {
                // The calculator writes NaN here, and "Build Lookup Table"
                // refuses its answer; the model's own value is kept instead.
                answer.no_declination = false;
                if (warnings != nullptr)
                    std::fprintf(warnings,
                                 "make_table: warning: latitude %d longitude %d lies at a magnetic pole "
                                 "(horizontal field %.1f nT), where the field calculator gives no "
                                 "declination; the table takes the model's %.1f degrees\n",
                                 row_latitude(r), column_longitude(c), answer.now.h, answer.now.d);
            }
            int length = format_output_line(output, sizeof output, point, answer);
            if (length < 0) {
                std::snprintf(why, why_size, "row %d column %d: the result does not fit a line", r, c);
                return false;
            }
            // The value goes straight into the caller's grid, so after a failure the nodes before
            // this one are already overwritten.
            if (!take_point_line(&reader, output, length, &grid->value[r][c], reason, sizeof reason,
                                 quantity)) {
                std::snprintf(why, why_size, "row %d column %d: %s", r, c, reason);
                return false;
            }
        }
    }
    return true;
}
