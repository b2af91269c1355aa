// Files that are replaced whole or not at all: the text is written to a
// temporary file beside the target, flushed to the disk, and renamed over
// the target only once it is complete; the directory is then flushed too.
//
// A temporary file is named "TARGET.tmp.PID.XXXXXX" after the process that
// writes it. Opening a target first removes the temporaries of that target
// whose writer is gone (killed, say), so none stays for good.
//
// A target that exists and is not a regular file (a device, a FIFO, a link
// such as /dev/stdout) is written in place: it is never replaced by a file.
// A link another user made in a sticky directory anyone may write is not
// followed at all (EACCES), as the kernel's protected links would have it.
#ifndef DECLINATION_ATOMIC_FILE_H
#define DECLINATION_ATOMIC_FILE_H

#include <cstdio>

constexpr int ATOMIC_PATH_SIZE = 4096;

// Lives where it was opened: the stream refers to it, so it must not be
// copied or moved while the stream is open.
struct atomic_file {
    FILE *stream;   // write here; null once closed
    int fd;         // the file under the stream, -1 once closed
    int error;      // errno of the first failed write, 0 while none failed
    bool in_place;  // the target itself is written
    char target[ATOMIC_PATH_SIZE];
    char temp[ATOMIC_PATH_SIZE];  // empty when no temporary file exists
};

// Creates a fresh temporary file beside path (or opens path itself, see
// above). On failure errno tells why and nothing is left behind.
bool atomic_file_open(atomic_file *file, const char *path);

// Flushes the text to the disk and closes the file; false (with errno, the
// one of the first write that failed) when any write failed. The target is
// still untouched unless it is written in place.
bool atomic_file_close(atomic_file *file);

// Closes the file if still open, renames the temporary file over its target
// and flushes the directory. False with errno when the text could not be
// written or the target cannot be replaced (the temporary file is then
// removed).
bool atomic_file_commit(atomic_file *file);

// Closes and removes the temporary file, if any; the target stays as it was.
void atomic_file_discard(atomic_file *file);

// Removes the temporary files of path whose writer is no longer running.
void atomic_remove_stale(const char *path);

// The same for the temporaries of the file named base in the open
// directory dir_fd.
void atomic_remove_stale_at(int dir_fd, const char *base);

// Flushes the directory that holds path, so that a rename or a new name in
// it survives a power loss. False with errno on failure.
bool sync_parent_dir(const char *path);

// The directory part of path ("." when it has none) and where its last
// component starts. Slashes at the end do not count ("out/" is in ".").
// False with errno ENAMETOOLONG when the directory does not fit.
bool split_path(const char *path, char *dir, int dir_size, const char **base);

// Joins a directory and a file name into out ("name" alone for dir "" or
// null). False when it does not fit.
bool join_path(char *out, int out_size, const char *dir, const char *name);

#endif
