// What the table lock (table_lock.cpp) and the journal (table_commit.cpp)
// share; the programs use table_commit.h alone.
#ifndef DECLINATION_TABLE_JOURNAL_H
#define DECLINATION_TABLE_JOURNAL_H

#include "table_commit.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// With the lock held: removes the journal a stopped run left, or puts the
// old table back from it, when it can be trusted. False with the reason.
bool table_journal_recover(table_lock *lock, char *why, int why_size);

// Makes the table's rates directory and adds it to the lock.
bool table_lock_rates_dir(table_lock *lock, char *why, int why_size);

// A file is trusted when the directory's owner or this program's user
// made it.
bool table_trusted(const table_lock *lock, const struct stat &st);

// table_commit_hook's answer for a step (0 when none is set).
int table_hook(const char *step, int file);

inline bool table_same_file(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Some file systems cannot flush a directory and say so with EINVAL.
inline bool table_flush_dir(int fd) { return fd < 0 || fsync(fd) == 0 || errno == EINVAL; }

#endif
