// Reading a whole file that a program of the project wrote, within a bound:
// only a regular file is read, opened without waiting (a FIFO with no
// writer would block the open, and its reads or a device's need not end),
// and never more than the bound.
#ifndef DECLINATION_BOUNDED_FILE_H
#define DECLINATION_BOUNDED_FILE_H

// Reads path into text[0..max): *length bytes, and *cut when the file goes
// on past max. False with a one-line reason in why ("PATH: not a regular
// file", "PATH: cannot open: ERROR", "PATH: cannot read: ERROR").
bool read_bounded_file(const char *path, char *text, long max, long *length, bool *cut, char *why,
                       int why_size);

// The same for the file open in fd (read from its start), path naming it
// in the reason; fd stays open.
bool read_bounded_fd(int fd, const char *path, char *text, long max, long *length, bool *cut, char *why,
                     int why_size);

#endif
