// A rollback journal for the twelve files of a table (see table_commit.h).
//
// The journal, "wmm_ss.commit" in the table directory, in the machine's own
// byte order (it never leaves the machine):
//
//   0    "wmm_ss journal3\n", 16 bytes
//   16   the mark, 8 bytes: "open   \n" while the journal is written,
//        "sealed \n" once it is complete and flushed
//   24   for each of the twelve files: its old length (int64, -1 for a file
//        that did not exist), mode, owner and group (uint32 each), 0 (uint32)
//   312  the old texts of the files that existed, in file order
//   end  an FNV-1a checksum (uint64) of everything before it but the mark
//
// The states of a directory, and what the next holder of the lock does:
//
//   no journal             the files are one table: nothing to do
//   journal "open"         no file was changed yet: the journal is removed
//                          where it can be (so is one torn before or in
//                          its mark)
//   sealed, checksum holds the files may be half replaced: those that did
//                          not exist are removed, then each of the others
//                          that does not hold its old text, mode and owner
//                          is put back; the directories are flushed and the
//                          journal removed
//   sealed, checksum fails the journal was damaged after the files began to
//   (or any other mark)    change: refused, naming it, and nothing is read
//   the record of 0.2.0    complete: read as a journal of its old texts;
//                          incomplete: removed (no file was changed yet)
//   anything else          refused, naming it (so is the record an earlier
//                          build than 0.2.0 wrote, which no release had)
//
// A replacement, holding the lock: the targets are checked (absent or
// regular files of at most TABLE_FILE_MAX_SIZE bytes); the journal is
// written "open", flushed with its directory, then marked "sealed" and
// flushed again; the files to remove go first, then each new text is
// written to a temporary file beside its target, flushed and renamed over
// it; the directories are flushed; removing the journal (and flushing the
// directory) commits. A failure before "sealed" changes nothing; after it,
// the old table is put back at once.
//
// Invariants:
//  - No table file changes unless a sealed journal of all twelve old files
//    is on the disk.
//  - A journal is removed only when the files are one whole table, flushed.
//  - Putting back frees room before it needs any: files that did not exist
//    go first, so a full disk cannot stop the removal of new rate files.
//  - Every file is reached by a name in the table directory or its "rates"
//    directory, opened with O_NOFOLLOW; the journal names files only by
//    their place in the list, never by a path.
//  - A journal is used only when it is a regular file with one link, owned
//    by the directory's owner or by this program's user; a file put back
//    gets the mode, owner and group recorded for it, or the program refuses.
#include "table_commit.h"
#include "table_journal.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char TABLE_COMMIT_FILE[] = "wmm_ss.commit";
const char TABLE_RATES_DIR[] = "rates";

int (*table_commit_hook)(const char *step, int file) = nullptr;

int table_hook(const char *step, int file) {
    return table_commit_hook != nullptr ? table_commit_hook(step, file) : 0;
}

constexpr int HEAD = 24, MARK_AT = 16;
static const char OPEN_HEAD[HEAD + 1] = "wmm_ss journal3\nopen   \n";
static const char SEALED_HEAD[HEAD + 1] = "wmm_ss journal3\nsealed \n";
static const char EARLIER[] = "wmm_ss commit ";        // records of earlier builds
static const char RELEASED[17] = "wmm_ss commit 2\n";  // the one of them 0.2.0 wrote

struct journal_entry {
    int64_t length;  // ABSENT for a file that did not exist
    uint32_t mode, uid, gid, unused;
};
constexpr int64_t ABSENT = -1;
constexpr long TEXTS_AT = HEAD + TABLE_SET_FILES * sizeof(journal_entry);
constexpr long JOURNAL_MAX = TEXTS_AT + TABLE_SET_FILES * (long)TABLE_FILE_MAX_SIZE + 8;
constexpr int CHUNK = 4096;

struct journal {
    journal_entry entry[TABLE_SET_FILES];
    long offset[TABLE_SET_FILES];  // where each old text lies in the journal
};

uint64_t journal_fnv1a(uint64_t sum, const void *data, size_t size) {
    const unsigned char *p = static_cast<const unsigned char *>(data);
    for (size_t i = 0; i < size; ++i)
        sum = (sum ^ p[i]) * 1099511628211u;
    return sum;
}

static const char *name_of(int file) {
    return TABLE_FILE_NAMES[file % TABLE_FILE_COUNT];
}

// The reason why: "PATH: what" (and ": error" when error is not 0), PATH
// being the journal for file -1, else the file.
static bool say(char *why, int why_size, const table_lock *lock, int file, const char *what, int error) {
    char name[ATOMIC_PATH_SIZE], path[ATOMIC_PATH_SIZE];
    std::snprintf(name, sizeof name, "%s%s", file >= TABLE_FILE_COUNT ? "rates/" : "",
                  file < 0 ? TABLE_COMMIT_FILE : name_of(file));
    if (!join_path(path, sizeof path, lock->dir, name))
        std::snprintf(path, sizeof path, "%s", name);
    std::snprintf(why, why_size, "%s: %s%s%s", path, what, error != 0 ? ": " : "",
                  error != 0 ? std::strerror(error) : "");
    return false;
}

static bool write_all(int fd, const void *data, size_t size) {
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool journal_read_at(int fd, void *data, size_t size, long offset) {
    char *p = static_cast<char *>(data);
    while (size > 0) {
        ssize_t n = pread(fd, p, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

// The one copy: length bytes of from at offset, appended to to and added
// to *sum when sum is not null. *read_failed tells which side failed.
static bool copy_bytes(int from, long offset, long length, int to, uint64_t *sum, bool *read_failed) {
    char chunk[CHUNK];
    for (long at = 0; at < length; at += CHUNK) {
        size_t n = static_cast<size_t>(length - at < CHUNK ? length - at : CHUNK);
        *read_failed = !journal_read_at(from, chunk, n, offset + at);
        if (*read_failed || !write_all(to, chunk, n))
            return false;
        if (sum != nullptr)
            *sum = journal_fnv1a(*sum, chunk, n);
    }
    return true;
}

static int dir_of(const table_lock *lock, int file) {
    return file < TABLE_FILE_COUNT ? lock->dir_fd : lock->rates_fd;
}

static bool flush_dirs(const table_lock *lock, char *why, int why_size) {
    if (!table_flush_dir(lock->rates_fd))
        return say(why, why_size, lock, TABLE_FILE_COUNT, "cannot flush its directory", errno);
    if (!table_flush_dir(lock->dir_fd))
        return say(why, why_size, lock, -1, "cannot flush its directory", errno);
    return true;
}

// Replaces file with a new one holding the length bytes of text.
static bool replace_file(const table_lock *lock, int file, const char *text, long length, char *why,
                         int why_size) {
    int dir = dir_of(lock, file);
    char temp[ATOMIC_PATH_SIZE];
    std::snprintf(temp, sizeof temp, "%s.tmp.%ld.commit", name_of(file), static_cast<long>(getpid()));
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = openat(dir, temp, flags, 0666);
    if (fd < 0 && errno == EEXIST && unlinkat(dir, temp, 0) == 0)
        fd = openat(dir, temp, flags, 0666);  // a killed run's, of the same process id
    if (fd < 0)
        return say(why, why_size, lock, file, "cannot create", errno);
    const char *what = "cannot write";
    int error = write_all(fd, text, static_cast<size_t>(length)) ? table_hook("written", file) : errno;
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0) {
        what = "cannot replace";
        error = table_hook("rename", file);
        if (error == 0 && renameat(dir, temp, dir, name_of(file)) != 0)
            error = errno;
    }
    if (error != 0) {
        unlinkat(dir, temp, 0);
        return say(why, why_size, lock, file, what, error);
    }
    error = table_hook("renamed", file);
    return error == 0 || say(why, why_size, lock, file, "cannot replace", error);
}

// Writes the old text of file back in place (or into a new file where it
// is gone), with its mode and owner. In place, the file needs no more room
// than its old text did; a write cut short is done again from the journal.
static bool put_back_file(const table_lock *lock, int file, int journal_fd, long offset,
                          const journal_entry &entry, char *why, int why_size) {
    int dir = dir_of(lock, file);
    struct stat st;
    // Only a regular file is opened: never a device or a FIFO planted there.
    bool exists = fstatat(dir, name_of(file), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return say(why, why_size, lock, file,
                   "cannot put it back: not the file a replacement wrote (a link, or not a "
                   "regular file)",
                   0);
    int fd = exists ? openat(dir, name_of(file), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
    if (!exists || (fd < 0 && errno == ENOENT))
        fd = openat(dir, name_of(file), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return say(why, why_size, lock, file, "cannot put it back", errno);
    const char *what = "cannot put it back";
    int error = 0;
    bool read_failed = false;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        what = "cannot put it back: not the file a replacement wrote (a link, or not a "
               "regular file)";
    } else if (((st.st_uid != entry.uid || st.st_gid != entry.gid) &&
                fchown(fd, entry.uid, entry.gid) != 0) ||
               fchmod(fd, static_cast<mode_t>(entry.mode & 07777)) != 0) {
        // Only one who may give a file its owner can put it back.
        what = "cannot give it back its owner and mode";
        error = errno;
    } else if (ftruncate(fd, 0) != 0 ||
               !copy_bytes(journal_fd, offset, static_cast<long>(entry.length), fd, nullptr, &read_failed) ||
               (error = table_hook("put back", file)) != 0 || fsync(fd) != 0) {
        what = read_failed ? "cannot read the journal for" : "cannot write";
        error = error != 0 ? error : errno;
    } else {
        what = nullptr;
    }
    if (close(fd) != 0 && what == nullptr) {
        what = "cannot write";
        error = errno;
    }
    return what == nullptr || say(why, why_size, lock, file, what, error);
}

static bool remove_file(const table_lock *lock, int file, char *why, int why_size) {
    int dir = dir_of(lock, file);
    if (dir >= 0 && unlinkat(dir, name_of(file), 0) != 0 && errno != ENOENT)
        return say(why, why_size, lock, file, "cannot remove", errno);
    return true;
}

// Opens file, never through a link, when it is a regular file no larger
// than a table file; fd -1 when it does not exist. False with the reason
// otherwise.
static bool open_target(const table_lock *lock, int file, int *fd, struct stat *st, char *why, int why_size) {
    int dir = dir_of(lock, file);
    *fd = dir < 0 ? -1 : openat(dir, name_of(file), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (*fd < 0)
        return dir < 0 || errno == ENOENT ||
               say(why, why_size, lock, file,
                   errno == ELOOP ? "a symbolic link, not a table file" : "cannot read",
                   errno == ELOOP ? 0 : errno);
    if (fstat(*fd, st) == 0 && S_ISREG(st->st_mode) && st->st_size <= TABLE_FILE_MAX_SIZE)
        return true;
    close(*fd);
    *fd = -1;
    return say(why, why_size, lock, file, "not a table file (not a regular file, or too large)", 0);
}

// True when file holds exactly its old text, mode and owner.
static bool holds_old(const table_lock *lock, int file, int journal_fd, long offset,
                      const journal_entry &entry) {
    int fd;
    struct stat st;
    char ignored[8];
    if (!open_target(lock, file, &fd, &st, ignored, sizeof ignored) || fd < 0)
        return false;
    bool same = st.st_size == entry.length && (st.st_mode & 07777) == entry.mode && st.st_uid == entry.uid &&
                st.st_gid == entry.gid;
    char mine[CHUNK], theirs[CHUNK];
    for (long at = 0; same && at < entry.length; at += CHUNK) {
        size_t n = static_cast<size_t>(entry.length - at < CHUNK ? entry.length - at : CHUNK);
        same = journal_read_at(fd, mine, n, at) && journal_read_at(journal_fd, theirs, n, offset + at) &&
               std::memcmp(mine, theirs, n) == 0;
    }
    close(fd);
    return same;
}

// Puts the old table back, freeing room before it takes any: the files
// that did not exist go first, then those that shrink or keep their size,
// then the others. No state on the way needs more room than the larger of
// the present one and the old table's.
static bool put_back(const table_lock *lock, int journal_fd, const journal &j, char *why, int why_size) {
    for (int file = 0; file < TABLE_SET_FILES; ++file)
        if (j.entry[file].length == ABSENT && !remove_file(lock, file, why, why_size))
            return false;
    bool done[TABLE_SET_FILES] = {};
    for (int pass = 0; pass < 2; ++pass)
        for (int file = 0; file < TABLE_SET_FILES; ++file) {
            const journal_entry &e = j.entry[file];
            struct stat st;
            int dir = dir_of(lock, file);
            bool shrinks = dir >= 0 && fstatat(dir, name_of(file), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                           st.st_size >= e.length;
            if (done[file] || e.length == ABSENT || (pass == 0 && !shrinks))
                continue;
            done[file] = true;
            if (holds_old(lock, file, journal_fd, j.offset[file], e))
                continue;
            if (dir < 0)
                return lock->rates_why[0] != '\0'
                           ? std::snprintf(why, why_size, "%s", lock->rates_why) < 0
                           : say(why, why_size, lock, file, "cannot put it back", ENOENT);
            if (!put_back_file(lock, file, journal_fd, j.offset[file], e, why, why_size))
                return false;
        }
    return flush_dirs(lock, why, why_size);
}

// The offsets of the old texts; returns where the checksum lies.
static long place_texts(journal *j) {
    long offset = TEXTS_AT;
    for (int file = 0; file < TABLE_SET_FILES; ++file) {
        j->offset[file] = offset;
        offset += j->entry[file].length > 0 ? static_cast<long>(j->entry[file].length) : 0;
    }
    return offset;
}

// True when the checksum at end of fd holds for its bytes from begin to
// end, after the sum of what is before them.
static bool sum_holds(int fd, uint64_t sum, long begin, long end) {
    char chunk[CHUNK];
    for (long at = begin; at < end; at += CHUNK) {
        size_t n = static_cast<size_t>(end - at < CHUNK ? end - at : CHUNK);
        if (!journal_read_at(fd, chunk, n, at))
            return false;
        sum = journal_fnv1a(sum, chunk, n);
    }
    uint64_t stored;
    return journal_read_at(fd, &stored, sizeof stored, end) && stored == sum;
}

// Reads the entries of a sealed journal of size bytes; false when it is
// damaged (its checksum fails).
static bool read_journal(int fd, long size, journal *j) {
    if (size < TEXTS_AT + 8 || size > JOURNAL_MAX || !journal_read_at(fd, j->entry, sizeof j->entry, HEAD))
        return false;
    for (const journal_entry &e : j->entry)
        if (e.length < ABSENT || e.length > TABLE_FILE_MAX_SIZE)
            return false;
    long end = place_texts(j);
    return end + 8 == size && sum_holds(fd, journal_fnv1a(FNV_START, OPEN_HEAD, MARK_AT), HEAD, end);
}

// The record 0.2.0 wrote: RELEASED, for each of the twelve files its old
// and its new length (int64, -1 for none), those texts in the same order,
// then the FNV-1a checksum of everything before it. Read as a journal of
// its old texts, each file keeping the mode and owner it has now (or
// getting a new file's). False when it is incomplete: that build had not
// begun to replace the files.
static bool read_released_record(const table_lock *lock, int fd, long size, journal *j) {
    int64_t lengths[2 * TABLE_SET_FILES];
    const long texts_at = sizeof RELEASED - 1 + sizeof lengths;
    if (size < texts_at + 8 || size > texts_at + 2 * (JOURNAL_MAX - TEXTS_AT) ||
        !journal_read_at(fd, lengths, sizeof lengths, sizeof RELEASED - 1))
        return false;
    long end = texts_at;
    mode_t mask = umask(0);
    umask(mask);
    for (int k = 0; k < 2 * TABLE_SET_FILES; ++k) {
        if (lengths[k] < ABSENT || lengths[k] > TABLE_FILE_MAX_SIZE)
            return false;
        journal_entry &e = j->entry[k / 2];
        struct stat st;
        int dir = dir_of(lock, k / 2);
        if (k % 2 == 0) {
            bool now = dir >= 0 && fstatat(dir, name_of(k / 2), &st, AT_SYMLINK_NOFOLLOW) == 0;
            e = {lengths[k], now ? st.st_mode & 07777 : 0666 & ~mask, now ? st.st_uid : geteuid(),
                 now ? st.st_gid : getegid(), 0};
            j->offset[k / 2] = end;
        }
        end += lengths[k] > 0 ? static_cast<long>(lengths[k]) : 0;
    }
    return end + 8 == size && sum_holds(fd, FNV_START, 0, end);
}

// Ends a recovery: the temporary files of the stopped run go, then the journal.
static bool remove_journal(const table_lock *lock, char *why, int why_size) {
    for (int file = 0; file < TABLE_SET_FILES; file += TABLE_FILE_COUNT)
        for (const char *name : TABLE_FILE_NAMES)
            if (dir_of(lock, file) >= 0)
                atomic_remove_stale_at(dir_of(lock, file), name);
    if (unlinkat(lock->dir_fd, TABLE_COMMIT_FILE, 0) != 0)
        return say(why, why_size, lock, -1, "cannot remove", errno);
    return table_flush_dir(lock->dir_fd) || say(why, why_size, lock, -1, "cannot flush its directory", errno);
}

bool table_journal_recover(table_lock *lock, char *why, int why_size) {
    struct stat named, st;
    if (fstatat(lock->dir_fd, TABLE_COMMIT_FILE, &named, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || say(why, why_size, lock, -1, "cannot read", errno);
    const char *distrust = S_ISLNK(named.st_mode)    ? "a symbolic link"
                           : !S_ISREG(named.st_mode) ? "not a regular file"
                           : named.st_nlink != 1     ? "a file with other links"
                           : !table_trusted(lock, named)
                               ? "owned by neither the directory's owner nor this user"
                               : nullptr;
    char text[200];
    if (distrust != nullptr) {
        std::snprintf(text, sizeof text, "refused as a journal (%s); nothing was changed", distrust);
        return say(why, why_size, lock, -1, text, 0);
    }
    int fd = openat(lock->dir_fd, TABLE_COMMIT_FILE, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return say(why, why_size, lock, -1, "cannot read", errno);
    char head[HEAD];
    ssize_t got = fstat(fd, &st) == 0 && table_same_file(st, named) ? pread(fd, head, HEAD, 0) : -1;
    journal j;
    bool ok;
    if (got < 0) {
        ok = say(why, why_size, lock, -1, "cannot read", errno != 0 ? errno : EAGAIN);
    } else if (std::memcmp(head, OPEN_HEAD, static_cast<size_t>(got)) == 0) {
        // Never sealed: no file was changed, and a reader reads the table
        // even where the journal cannot be removed (a read-only file system).
        ok = remove_journal(lock, why, why_size) || !lock->writing;
    } else if (got == HEAD && std::memcmp(head, SEALED_HEAD, HEAD) == 0 &&
               read_journal(fd, static_cast<long>(st.st_size), &j)) {
        ok = put_back(lock, fd, j, why, why_size) && remove_journal(lock, why, why_size);
    } else if (got >= MARK_AT && std::memcmp(head, OPEN_HEAD, MARK_AT) == 0) {
        ok = say(why, why_size, lock, -1,
                 "the journal of a replacement under way is damaged: the table there may be a "
                 "mix of two and is not used",
                 0);
    } else if (got >= (ssize_t)sizeof RELEASED - 1 && std::memcmp(head, RELEASED, sizeof RELEASED - 1) == 0) {
        ok = read_released_record(lock, fd, static_cast<long>(st.st_size), &j)
                 ? put_back(lock, fd, j, why, why_size) && remove_journal(lock, why, why_size)
                 : remove_journal(lock, why, why_size);
    } else if (got >= (ssize_t)std::strlen(EARLIER) &&
               std::memcmp(head, EARLIER, std::strlen(EARLIER)) == 0) {
        ok = say(why, why_size, lock, -1,
                 "a replacement an earlier build left unfinished; finish it with that build, "
                 "or remove this file and write the table again",
                 0);
    } else {
        ok = say(why, why_size, lock, -1, "not a journal of these programs; nothing was changed", 0);
    }
    close(fd);
    return ok;
}

// Writes and seals the journal of the old files (open in old, described
// by j); its descriptor, or -1 with the reason and no journal left.
static int write_journal(const table_lock *lock, const int old[TABLE_SET_FILES], const journal &j, char *why,
                         int why_size) {
    int fd =
        openat(lock->dir_fd, TABLE_COMMIT_FILE, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return say(why, why_size, lock, -1, "cannot create", errno), -1;
    uint64_t sum = journal_fnv1a(journal_fnv1a(FNV_START, OPEN_HEAD, MARK_AT), j.entry, sizeof j.entry);
    int error = write_all(fd, OPEN_HEAD, HEAD) && write_all(fd, j.entry, sizeof j.entry)
                    ? table_hook("record begun", -1)
                    : errno;
    int failed = -1;  // the file that could not be read
    for (int file = 0; error == 0 && file < TABLE_SET_FILES; ++file) {
        bool read_failed = false;
        if (!copy_bytes(old[file], 0, static_cast<long>(j.entry[file].length), fd, &sum, &read_failed)) {
            error = errno;
            failed = read_failed ? file : -1;
        }
    }
    if (error == 0 &&
        !(write_all(fd, &sum, sizeof sum) && fsync(fd) == 0 && table_flush_dir(lock->dir_fd) &&
          pwrite(fd, SEALED_HEAD + MARK_AT, HEAD - MARK_AT, MARK_AT) == HEAD - MARK_AT && fsync(fd) == 0))
        error = errno != 0 ? errno : EIO;
    if (error == 0 && (error = table_hook("committed", -1)) == 0)
        return fd;
    close(fd);
    unlinkat(lock->dir_fd, TABLE_COMMIT_FILE, 0);  // not sealed: no file was changed
    say(why, why_size, lock, failed, failed >= 0 ? "cannot read" : "cannot write", error);
    return -1;
}

bool table_commit(table_lock *lock, const char *const texts[TABLE_SET_FILES],
                  const int lengths[TABLE_SET_FILES], char *why, int why_size) {
    for (int file = TABLE_FILE_COUNT; file < TABLE_SET_FILES; ++file)
        if (texts[file] != nullptr && lock->rates_fd < 0) {
            if (!table_lock_rates_dir(lock, why, why_size))
                return false;
            break;
        }
    int old[TABLE_SET_FILES];
    journal j = {};
    bool opened = true;
    for (int file = 0; file < TABLE_SET_FILES; ++file) {
        struct stat st;
        old[file] = -1;
        opened = opened && open_target(lock, file, &old[file], &st, why, why_size);
        journal_entry &e = j.entry[file];
        e.length = old[file] >= 0 ? static_cast<int64_t>(st.st_size) : ABSENT;
        if (old[file] >= 0)
            e = {e.length, static_cast<uint32_t>(st.st_mode & 07777), static_cast<uint32_t>(st.st_uid),
                 static_cast<uint32_t>(st.st_gid), 0};
    }
    int fd = opened ? write_journal(lock, old, j, why, why_size) : -1;
    for (int file : old)
        if (file >= 0)
            close(file);
    if (fd < 0)
        return false;

    // Removals first: they free room for the files written after them.
    char first[ATOMIC_PATH_SIZE + 200];
    bool done = true;
    for (int file = 0; done && file < TABLE_SET_FILES; ++file)
        done = texts[file] != nullptr || remove_file(lock, file, first, sizeof first);
    for (int file = 0; done && file < TABLE_SET_FILES; ++file)
        done = texts[file] == nullptr ||
               replace_file(lock, file, texts[file], lengths[file], first, sizeof first);
    done = done && flush_dirs(lock, first, sizeof first);
    int injected = done ? table_hook("replaced", -1) : 0;
    if (injected != 0)
        done = say(first, sizeof first, lock, -1, "cannot finish", injected);
    if (done) {
        close(fd);
        if (unlinkat(lock->dir_fd, TABLE_COMMIT_FILE, 0) == 0)  // committed
            return table_flush_dir(lock->dir_fd) ||
                   say(why, why_size, lock, -1, "cannot flush its directory (the new table is in place)",
                       errno);
        say(first, sizeof first, lock, -1, "cannot remove", errno);
        fd = openat(lock->dir_fd, TABLE_COMMIT_FILE, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }

    char undo[ATOMIC_PATH_SIZE + 200];
    place_texts(&j);
    if (fd >= 0 && put_back(lock, fd, j, undo, sizeof undo) && remove_journal(lock, undo, sizeof undo))
        std::snprintf(why, why_size, "%s; the old table is kept", first);
    else
        std::snprintf(why, why_size,
                      "%s; putting the old table back failed too (%s): the next run of a table "
                      "program puts it back",
                      first, fd >= 0 ? undo : std::strerror(errno));
    if (fd >= 0)
        close(fd);
    return false;
}
