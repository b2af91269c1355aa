// Reading the field calculator's output into a grid of whole degrees, with
// every line checked against the grid node it stands for.
#ifndef DECLINATION_CALCULATOR_OUTPUT_H
#define DECLINATION_CALCULATOR_OUTPUT_H

#include "table_format.h"

#include <cstdint>
#include <cstdio>

// The longest line read. The calculator's lines are at most 160
// characters; a longer one is refused at once, unread beyond this bound.
constexpr int CALCULATOR_LINE_KEEP = 1024;

// After the header and the point lines only this many blank lines may
// follow; a file with more lines is refused at the first one too many.
constexpr int CALCULATOR_TRAILING_BLANK_LINES = 8;

// Reads one line (line end excluded, a CR before it dropped) into line,
// keeping at most CALCULATOR_LINE_KEEP bytes. Returns the number of bytes
// kept, or -1 at the end of the input. *too_long tells that the line goes on
// past the bound; the rest of it is then left unread.
int read_text_line(FILE *in, char line[CALCULATOR_LINE_KEEP], bool *too_long);

// What the point lines read so far have in common: the echoed date,
// coordinate letter and altitude of the first one. Start from {}.
constexpr int ECHO_TEXT_SIZE = 32;
struct calculator_reader {
    int points;  // point lines taken
    char date[ECHO_TEXT_SIZE];
    char coord[ECHO_TEXT_SIZE];
    char altitude[ECHO_TEXT_SIZE];
};

// Takes the output line of the next grid point (in grid order): its echo
// must name that node (a pole row may be asked at +-89.99 or +-90), with the
// date, coordinate letter (D, or M of older input files) and altitude of the
// first point line, and it must hold the quantity (enum decl_quantity) asked
// for, whose value in stored units goes to *value (see
// read_calculator_line). False with a one-line reason in why (without file
// or line, which the caller knows).
bool take_point_line(calculator_reader *reader, const char *line, int length, int16_t *value, char *why,
                     int why_size, int quantity = DECL_QUANTITY_DECLINATION);

// Reads a calculator output from in: a header line, then one line per grid
// point in grid order, then at most a few blank lines; grid takes the
// quantity's column. False with a one-line reason in why (naming name and
// the line) when anything is amiss.
bool read_calculator_stream(FILE *in, const char *name, node_grid *grid, char *why, int why_size,
                            int quantity = DECL_QUANTITY_DECLINATION);

// The same for the file at path, which must be a regular file: a FIFO or a
// device is refused, never waited on.
bool read_calculator_output(const char *path, node_grid *grid, char *why, int why_size,
                            int quantity = DECL_QUANTITY_DECLINATION);

#endif
