// A set of files replaced as one, under one rollback journal: whatever
// stops a program (a failed write, a full disk, a kill, a power loss), the
// files hold the old set or the new one, or, until the next holder of their
// lock finishes it, a mix that the journal beside them names.
//
// The twelve table files (table_commit.h) and a C header with its source
// (file_pair.h) are both such sets. Their callers open and lock the
// directories; this module writes, applies, recovers and removes the
// journal. See file_set.cpp for the format, the states and the invariants.
//
// What a journal grants: nothing. It is used only when it is a regular
// file with one link owned by the user running the program (another
// user's is refused, never read); it names its files only to be matched
// against the set the caller gives, each reached by a name in a directory
// the caller opened; and a file put back gets only its old contents: it
// keeps the owner and mode of the file it replaces, or, where it is gone,
// is the running user's with the ordinary mode of a new file.
#ifndef DECLINATION_FILE_SET_H
#define DECLINATION_FILE_SET_H

#include "atomic_file.h"

constexpr int FILE_SET_MAX = 12;

struct file_set_member {
    int dir_fd;        // its directory, open; -1 where that directory does not exist
    const char *name;  // its name there
    // How the journal names it: its path relative to the journal's directory.
    char recorded[ATOMIC_PATH_SIZE];
    char shown[ATOMIC_PATH_SIZE];  // how messages name it
    // Its new contents for a replacement: a flushed temporary file of that
    // name in dir_fd, or text[0..length) in memory; neither: it is removed.
    const char *temp;
    const char *text;
    long length;
};

struct file_set {
    int count;
    file_set_member file[FILE_SET_MAX];
    int dir_fd;                    // the journal's directory
    const char *name;              // the journal's name there
    char shown[ATOMIC_PATH_SIZE];  // how messages name the journal
    long max_size;                 // the largest old file a journal keeps
    const char *kind;              // "table" or "pair", for messages
    const char *next_run;          // who recovers it: "the next run of a table program"
    // Why a member whose directory does not exist cannot be put back there
    // ("" when for no other reason than that).
    const char *missing_why;
};

// How a journal in a format of an earlier build is read: the old lengths
// and where the texts lie, or what to do instead.
struct file_set_old {
    long length[FILE_SET_MAX];  // -1 for a file that did not exist
    long offset[FILE_SET_MAX];
};
enum class file_set_legacy { not_one, put_back, remove, refuse };
// Reads the journal open in fd (size bytes, head its first 24) when it is a
// record of an earlier build; refuse fills why.
typedef file_set_legacy (*file_set_legacy_reader)(const file_set *set, int fd, long size, const char *head,
                                                  int head_size, file_set_old *old, char *why, int why_size);

// With the lock held: puts back the old set from a journal a stopped run
// left, or removes one that was never sealed. True when none is left. A
// reader (for_reading) goes on where a journal never sealed cannot be
// removed, and where the files are proved to be the old set whole.
bool file_set_recover(const file_set *set, bool for_reading, file_set_legacy_reader legacy, char *why,
                      int why_size);

// With the lock held and no journal there: replaces the members as one.
// False with a one-line reason ending "the old KIND is kept", or, should
// even putting them back fail, saying the journal stays for the next run.
bool file_set_replace(const file_set *set, char *why, int why_size);

// True when the journal's name holds nothing (or the lstat fails otherwise
// than ENOENT: false, errno set).
bool file_set_no_journal(const file_set *set);

// For tests only: when set, called at each step of a replacement or a
// recovery (file is the member's index, or -1), and before a reader opens
// a table file ("read", file the count opened before). A non-zero result is taken
// as the errno of a failure of that step.
extern int (*table_commit_hook)(const char *step, int file);

#endif
