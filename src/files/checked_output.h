// Output whose failure is told: the programs' standard output, where a
// failed write must end in one line on standard error and a non-zero exit
// status, naming the error of the write that failed.
#ifndef DECLINATION_CHECKED_OUTPUT_H
#define DECLINATION_CHECKED_OUTPUT_H

#include <cstdio>

struct checked_output {
    FILE *stream;
    int error;  // errno of the first failed write, 0 while none failed
};

// At the start of a program: a standard stream that is closed is held open
// on /dev/null for reading only, so that no file the program opens takes
// its number (and the dialogue with it), and writes to it fail with EBADF
// as they would on the closed stream. A file-size limit then shows as a
// failed write (EFBIG) instead of killing the program.
void guard_standard_streams();

// fprintf to out->stream, keeping the errno of the first failure.
int out_printf(checked_output *out, const char *format, ...) __attribute__((format(printf, 2, 3)));
int out_puts(checked_output *out, const char *text);

// Flushes out->stream. False when any write to it failed, after one line
// "PROGRAM: NAME: cannot write: ERROR" on standard error.
bool out_finish(checked_output *out, const char *program, const char *name);

#endif
