// Reading the field calculator's output into a grid of whole degrees.
#ifndef DECLINATION_CALCULATOR_OUTPUT_H
#define DECLINATION_CALCULATOR_OUTPUT_H

#include "table_format.h"

#include <cstdio>

// Of a longer line only this much is kept; the declination sits near its
// start, and the rest of the line is read and dropped, never taken for a
// line of its own.
constexpr int CALCULATOR_LINE_KEEP = 1024;

// Reads one line (line end excluded, a CR before it dropped) into line,
// keeping at most CALCULATOR_LINE_KEEP bytes. Returns the number of bytes
// kept, or -1 at the end of the input. *truncated tells whether more was
// dropped.
int read_text_line(FILE *in, char line[CALCULATOR_LINE_KEEP], bool *truncated);

// Reads a calculator output from in: a header line, then one line per grid
// point in grid order; later lines are ignored. False with a one-line reason
// in why (naming name and the line) when it is short or a line cannot be read.
bool read_calculator_stream(FILE *in, const char *name, declination_grid *grid, char *why,
                            int why_size);

// The same for the file at path.
bool read_calculator_output(const char *path, declination_grid *grid, char *why, int why_size);

#endif
