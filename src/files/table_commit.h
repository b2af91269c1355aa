// The six table files of a directory, and the six of its rate table in the
// "rates" directory beside them, are replaced as one: whatever stops a
// program, the directory holds the old table or the new one, whole.
//
// The lock. A program that reads or writes a table holds flock on the table
// directory itself, opened read-only (so a reader needs no right to write
// and creates nothing), and on its "rates" directory when there is one; a
// program that reads a rate table from elsewhere locks that directory too.
// The locks are taken in the order of their device and inode numbers, each
// waited for a bounded time.
//
// The journal. While a replacement is under way, "wmm_ss.commit" in the
// table directory holds the old contents of the twelve files. The
// replacement is committed when the journal is removed; until then the next
// holder of the lock puts the old table back from it. The twelve files are
// a file set (file_set.h): see file_set.cpp for the journal's format, the
// states and the invariants, table_commit.cpp for the set and the journals
// of earlier builds, and table_lock.cpp for the lock.
//
// Nothing outside the table is touched: every file is reached through the
// directory's descriptor and never through a link, "rates" must be a real
// directory, and a journal is used only when this program's user wrote it;
// it gives back contents, never an owner or a mode.
#ifndef DECLINATION_TABLE_COMMIT_H
#define DECLINATION_TABLE_COMMIT_H

#include "atomic_file.h"
#include "file_set.h"
#include "table_files.h"

#include <sys/stat.h>

extern const char TABLE_COMMIT_FILE[];  // "wmm_ss.commit", the journal
extern const char TABLE_RATES_DIR[];    // "rates", beside the table's files

// The files replaced as one: the table's six (TABLE_FILE_NAMES), then the
// same six names in TABLE_RATES_DIR.
constexpr int TABLE_SET_FILES = 2 * TABLE_FILE_COUNT;

// How long a program waits for another one that holds the lock.
constexpr int TABLE_LOCK_WAIT_MS = 10000;

// A file a reader opened, kept open until the lock is released (so that a
// reader without the lock can check it).
struct table_held_file {
    int fd, dir_fd;
    char name[64];
    struct stat st;  // as it was opened
};
constexpr int TABLE_LOCK_HELD = TABLE_SET_FILES;

struct table_lock {
    int dir_fd;                        // the table directory
    int rates_fd;                      // its "rates" directory, -1 when there is none
    int foreign_fd;                    // a rate table read from another directory, -1 when none
    int read_rates_fd;                 // where the rates asked for are read: one of the above, or -1
    int read_rates_error;              // why read_rates_fd is -1
    bool writing;                      // taken to write
    bool unlocked;                     // read without the lock (dir_fd is an O_PATH descriptor)
    char dir[ATOMIC_PATH_SIZE];        // as given ("" for the current directory)
    char rates_why[ATOMIC_PATH_SIZE];  // why "rates" is refused ("" when it is not)
    table_held_file held[TABLE_LOCK_HELD];
    int held_count;
};

// A writer of rates makes the "rates" directory before it takes the lock.
enum class table_access { read, write, write_with_rates };

// Takes dir's lock (and rates_dir's, when that is not dir's own rates),
// waiting at most wait_ms for another holder, and puts back the old table
// of a replacement that was left unfinished. A reader that may not open
// dir, where no journal exists, reads without the lock. False with a
// one-line reason.
bool table_lock_take(table_lock *lock, const char *dir, table_access access, int wait_ms, char *why,
                     int why_size, const char *rates_dir = nullptr);

// Releases the lock.
void table_lock_release(table_lock *lock);

// Opens name in dir_fd (one of the lock's directories) to read it: every
// file a reader reads is opened so, never by its path, so that a path
// switched under the reader gives one table or the other. The descriptor
// is the lock's, closed with it. -1 with errno.
int table_lock_open(table_lock *lock, int dir_fd, const char *name);

// For a reader without the lock: true when every file it opened is still
// the one its name holds, unchanged, and no replacement began there since
// the lock was taken (the files read are one table). True for a reader
// holding the lock.
bool table_lock_read_whole(const table_lock *lock);

// Replaces the twelve files of the locked directory with texts[i],
// lengths[i] bytes each, as one; a file whose text is null is removed (a
// table written without rates takes the old rates away with it). A rates
// file with a text needs the lock taken with write_with_rates. False with a one-line
// reason when the old files stay, or, should even putting them back fail,
// when the journal stays for the next run to put them back.
bool table_commit(table_lock *lock, const char *const texts[TABLE_SET_FILES],
                  const int lengths[TABLE_SET_FILES], char *why, int why_size);

// The recovery alone, for a program that starts: does nothing when dir
// holds no journal.
bool table_recover(const char *dir, char *why, int why_size);

#endif
