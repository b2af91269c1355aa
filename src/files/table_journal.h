// What the table lock (table_lock.cpp), the file sets (file_set.cpp) and
// their journals share; the programs use table_commit.h and file_pair.h.
#ifndef DECLINATION_TABLE_JOURNAL_H
#define DECLINATION_TABLE_JOURNAL_H

#include "table_commit.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

// With the lock held: removes the journal a stopped run left, or puts the
// old table back from it, when it can be trusted. False with the reason.
bool table_journal_recover(table_lock *lock, char *why, int why_size);

// Locks the open directories among fds (-1 for none; each directory given
// once) in the order of their (device, inode), so that two programs never
// wait for each other, waiting at most wait_ms in all. False with the
// reason (names[k] naming fds[k]), holding none.
constexpr int TABLE_LOCK_DIRS = 3;
bool table_lock_dirs(const int fds[TABLE_LOCK_DIRS], const char *const names[TABLE_LOCK_DIRS], int wait_ms,
                     char *why, int why_size);

// A file is trusted when the directory's owner or this program's user
// made it.
bool table_trusted(const table_lock *lock, const struct stat &st);

// table_commit_hook's answer for a step (0 when none is set).
int table_hook(const char *step, int file);

// The FNV-1a sum of size bytes of data, after sum (FNV_START at first).
constexpr uint64_t FNV_START = 14695981039346656037u;
uint64_t journal_fnv1a(uint64_t sum, const void *data, size_t size);

// True when the FNV-1a checksum stored at end of fd holds for its bytes
// from begin to end, after sum (the sum of what comes before them).
bool journal_sum_holds(int fd, uint64_t sum, long begin, long end);

// Reads exactly size bytes at offset; false with errno (EIO for a file that
// is shorter than that).
bool journal_read_at(int fd, void *data, size_t size, long offset);

inline bool table_same_file(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Some file systems cannot flush a directory and say so with EINVAL.
inline bool table_flush_dir(int fd) {
    return fd < 0 || fsync(fd) == 0 || errno == EINVAL;
}

#endif
