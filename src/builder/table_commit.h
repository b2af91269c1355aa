// The six table files of a directory, and the six of its rate table in the
// "rates" directory beside them, are replaced as one, the way a database
// commits a transaction. One extra file, "wmm_ss.commit", is both the
// directory's lock and the commit record:
//
//  1. The lock is taken (flock on the file, waiting a bounded time).
//  2. A replacement that an earlier run left unfinished is finished from the
//     record, or undone when it cannot be finished.
//  3. Every target is checked: absent or a regular file that a rename can
//     replace.
//  4. The record (the old and the new text of each of the twelve files, and
//     a checksum) is written and flushed. From here on the replacement takes
//     place, whatever stops the process: a record that is incomplete or
//     fails its checksum was never committed and is dropped.
//  5. Each file is replaced (a temporary file, flushed, renamed over it) and
//     the directory flushed. When a file cannot be replaced, the ones
//     already replaced are put back from the record.
//  6. The record is emptied and, with the lock, removed.
//
// Readers take the same lock (the table's, for its rates too), so that they
// never see a replacement half done, and run step 2 first. The file is removed by whoever releases the
// lock with the record empty; a killed run leaves it for the next one.
#ifndef DECLINATION_TABLE_COMMIT_H
#define DECLINATION_TABLE_COMMIT_H

#include "atomic_file.h"
#include "table_writer.h"

extern const char TABLE_COMMIT_FILE[];  // "wmm_ss.commit"
extern const char TABLE_RATES_DIR[];    // "rates", beside the table's files

// The files replaced as one: the table's six (TABLE_FILE_NAMES), then the
// same six names in TABLE_RATES_DIR.
constexpr int TABLE_SET_FILES = 2 * TABLE_FILE_COUNT;

// How long a program waits for another one that holds the lock.
constexpr int TABLE_LOCK_WAIT_MS = 10000;

struct table_lock {
    int fd;                           // the commit file; -1 when none is needed
    char dir[ATOMIC_PATH_SIZE];       // as given ("" for the current directory)
    char path[ATOMIC_PATH_SIZE];      // the commit file
};

enum class table_access { read, write };

// Takes dir's lock, waiting at most wait_ms for another holder, and
// finishes or undoes an interrupted replacement. A reader in a directory it
// cannot write, where no commit file exists, needs no lock (no writer with
// its rights can be at work there). False with a one-line reason.
bool table_lock_take(table_lock *lock, const char *dir, table_access access, int wait_ms,
                     char *why, int why_size);

// Releases the lock, removing the commit file when its record is empty.
void table_lock_release(table_lock *lock);

// Replaces the twelve files of the locked directory with texts[i],
// lengths[i] bytes each, as one; a file whose text is null is removed (a
// table written without rates takes the old rates away with it). The rates
// directory is made when a rates file has a text. False with a one-line
// reason when the old files stay, or, should even putting them back fail,
// when the record stays for the next run to finish.
bool table_commit(table_lock *lock, const char *const texts[TABLE_SET_FILES],
                  const int lengths[TABLE_SET_FILES], char *why, int why_size);

// Step 2 alone, for a program that starts: does nothing (and creates
// nothing) when dir holds no commit file.
bool table_recover(const char *dir, char *why, int why_size);

// For tests only: when set, called at each step of a replacement (file is
// the index 0..11 of the file concerned, or -1). A non-zero result is taken
// as the errno of a failure of that step.
extern int (*table_commit_hook)(const char *step, int file);

#endif
