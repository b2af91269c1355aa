// Files that are replaced whole or not at all: the text is written to a
// temporary file beside the target and renamed over it only once it is
// complete and closed.
#ifndef DECLINATION_ATOMIC_FILE_H
#define DECLINATION_ATOMIC_FILE_H

#include <cstdio>

constexpr int ATOMIC_PATH_SIZE = 4096;

struct atomic_file {
    FILE *stream;                    // write here; null once closed
    char target[ATOMIC_PATH_SIZE];
    char temp[ATOMIC_PATH_SIZE];     // empty when no temporary file exists
};

// Creates a fresh temporary file beside path. On failure errno tells why and
// nothing is left behind.
bool atomic_file_open(atomic_file *file, const char *path);

// Flushes and closes the temporary file; false (with errno) when any write
// to it failed. The target is still untouched.
bool atomic_file_close(atomic_file *file);

// Renames the closed temporary file over its target. False with errno when
// the target cannot be replaced (the temporary file is then removed).
bool atomic_file_commit(atomic_file *file);

// Closes and removes the temporary file, if any; the target stays as it was.
void atomic_file_discard(atomic_file *file);

// True when path names something that a rename could not replace with a
// file, such as a directory. Checked before a group of renames so that the
// group either goes through whole or is not begun.
bool atomic_target_blocked(const char *path);

// Joins a directory and a file name into out ("name" alone for dir "" or
// null). False when it does not fit.
bool join_path(char *out, int out_size, const char *dir, const char *name);

#endif
