// Two files that belong together, such as a C header and the C source that
// includes it, replaced as one: whatever stops the program (a failed
// rename, a kill, a power loss), the two hold the old pair or the new one,
// or, until the next write of the same pair finishes it, a mix that a
// journal beside the first file names.
//
// The lock. A writer holds flock on the directory of each file (the table
// lock's, see table_commit.h), taken in the order of their device and inode
// numbers; the two may be one directory or two.
//
// The journal. While the pair is replaced, "FIRST.commit" beside the first
// file holds the old texts of both files and names the second by its path
// from the first's directory. The pair is a file set (file_set.h): one
// format, recovery and trust rule with the table's. The replacement is
// committed when the journal is removed; until then, the next writer of the
// same pair puts the old pair back from it. A writer of the first file with
// another second file, or alone, refuses. See file_pair.cpp.
#ifndef DECLINATION_FILE_PAIR_H
#define DECLINATION_FILE_PAIR_H

#include "atomic_file.h"

extern const char FILE_PAIR_JOURNAL_SUFFIX[];  // ".commit", after the first file's name

// The largest old file a journal keeps; a larger one is not replaced.
constexpr long FILE_PAIR_MAX_SIZE = 16L << 20;

// Replaces the targets of files[0] and files[1], both opened with
// atomic_file_open and written, as one, putting back first the old pair of
// a replacement that was left unfinished. The temporary files are gone
// afterwards either way. False with a one-line reason: the old pair stays
// or, should even putting it back fail, the journal stays for the next run.
// A target written in place (a device, a link) cannot be put back: such a
// pair is written file by file, as it always was.
bool file_pair_commit(atomic_file files[2], char *why, int why_size);

// The recovery alone: takes the lock of first's and second's directories
// and puts back the old pair where a journal beside first says a
// replacement of the same pair was left unfinished. True when there was
// none.
bool file_pair_recover(const char *first, const char *second, char *why, int why_size);

// False, with the reason, when a replacement of a pair whose first file is
// path was left unfinished (a writer of path alone must not go on).
bool file_pair_none_unfinished(const char *path, char *why, int why_size);

#endif
