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
//                          (so is one torn before or in its mark)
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

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const char TABLE_COMMIT_FILE[] = "wmm_ss.commit";
const char TABLE_RATES_DIR[] = "rates";

int (*table_commit_hook)(const char *step, int file) = nullptr;

constexpr int HEAD = 24, MARK_AT = 16;
static const char OPEN_HEAD[HEAD + 1] = "wmm_ss journal3\nopen   \n";
static const char SEALED_HEAD[HEAD + 1] = "wmm_ss journal3\nsealed \n";
static const char EARLIER[] = "wmm_ss commit ";      // records of earlier builds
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

static int hook(const char *step, int file) {
    return table_commit_hook != nullptr ? table_commit_hook(step, file) : 0;
}

static uint64_t fnv1a(uint64_t sum, const void *data, size_t size) {
    const unsigned char *p = static_cast<const unsigned char *>(data);
    for (size_t i = 0; i < size; ++i)
        sum = (sum ^ p[i]) * 1099511628211u;
    return sum;
}
constexpr uint64_t FNV_START = 14695981039346656037u;

static const char *shown(const char *dir) { return dir[0] != '\0' ? dir : "."; }
static const char *name_of(int file) { return TABLE_FILE_NAMES[file % TABLE_FILE_COUNT]; }

// The reason why: "PATH: what" (and ": error" when error is not 0), PATH
// being the journal for file -1, else the file.
static bool say(char *why, int why_size, const table_lock *lock, int file, const char *what,
                int error) {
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

// Reads exactly size bytes at offset; false with errno (EIO for a file that
// is shorter than that).
static bool read_at(int fd, void *data, size_t size, long offset) {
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
static bool copy_bytes(int from, long offset, long length, int to, uint64_t *sum,
                       bool *read_failed) {
    char chunk[CHUNK];
    for (long at = 0; at < length; at += CHUNK) {
        size_t n = static_cast<size_t>(length - at < CHUNK ? length - at : CHUNK);
        *read_failed = !read_at(from, chunk, n, offset + at);
        if (*read_failed || !write_all(to, chunk, n))
            return false;
        if (sum != nullptr)
            *sum = fnv1a(*sum, chunk, n);
    }
    return true;
}

static bool same_file(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Files are trusted when the directory's owner or this program's user made them.
static bool trusted(const table_lock *lock, const struct stat &st) {
    struct stat dir;
    return st.st_uid == geteuid() || (fstat(lock->dir_fd, &dir) == 0 && st.st_uid == dir.st_uid);
}

static int dir_of(const table_lock *lock, int file) {
    return file < TABLE_FILE_COUNT ? lock->dir_fd : lock->rates_fd;
}

// Some file systems cannot flush a directory and say so with EINVAL.
static bool flush_dir(int fd) { return fd < 0 || fsync(fd) == 0 || errno == EINVAL; }

static bool flush_dirs(const table_lock *lock, char *why, int why_size) {
    if (!flush_dir(lock->rates_fd))
        return say(why, why_size, lock, TABLE_FILE_COUNT, "cannot flush its directory", errno);
    if (!flush_dir(lock->dir_fd))
        return say(why, why_size, lock, -1, "cannot flush its directory", errno);
    return true;
}

// Replaces file with a new one holding the length bytes of text.
static bool replace_file(const table_lock *lock, int file, const char *text, long length,
                         char *why, int why_size) {
    int dir = dir_of(lock, file);
    char temp[ATOMIC_PATH_SIZE];
    std::snprintf(temp, sizeof temp, "%s.tmp.%ld.commit", name_of(file),
                  static_cast<long>(getpid()));
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = openat(dir, temp, flags, 0666);
    if (fd < 0 && errno == EEXIST && unlinkat(dir, temp, 0) == 0)
        fd = openat(dir, temp, flags, 0666);  // a killed run's, of the same process id
    if (fd < 0)
        return say(why, why_size, lock, file, "cannot create", errno);
    const char *what = "cannot write";
    int error = write_all(fd, text, static_cast<size_t>(length)) ? hook("written", file) : errno;
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0) {
        what = "cannot replace";
        error = hook("rename", file);
        if (error == 0 && renameat(dir, temp, dir, name_of(file)) != 0)
            error = errno;
    }
    if (error != 0) {
        unlinkat(dir, temp, 0);
        return say(why, why_size, lock, file, what, error);
    }
    error = hook("renamed", file);
    return error == 0 || say(why, why_size, lock, file, "cannot replace", error);
}

// Writes the old text of file back in place (or into a new file where it
// is gone), with its mode and owner. In place, the file needs no more room
// than its old text did; a write cut short is done again from the journal.
static bool put_back_file(const table_lock *lock, int file, int journal_fd, long offset,
                          const journal_entry &entry, char *why, int why_size) {
    int dir = dir_of(lock, file);
    int fd = openat(dir, name_of(file), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        fd = openat(dir, name_of(file), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return say(why, why_size, lock, file, "cannot put it back", errno);
    struct stat st;
    const char *what = "cannot put it back";
    int error = 0;
    bool read_failed = false;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        what = "cannot put it back: not the file a replacement wrote (a link or not a regular file)";
    } else if (((st.st_uid != entry.uid || st.st_gid != entry.gid) &&
                fchown(fd, entry.uid, entry.gid) != 0) ||
               fchmod(fd, static_cast<mode_t>(entry.mode & 07777)) != 0) {
        // Only one who may give a file its owner can put it back.
        what = "cannot give it back its owner and mode";
        error = errno;
    } else if (ftruncate(fd, 0) != 0 ||
               !copy_bytes(journal_fd, offset, static_cast<long>(entry.length), fd, nullptr,
                           &read_failed) ||
               (error = hook("put back", file)) != 0 || fsync(fd) != 0) {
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
static bool open_target(const table_lock *lock, int file, int *fd, struct stat *st, char *why,
                        int why_size) {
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
    return say(why, why_size, lock, file, "not a table file (not a regular file, or too large)",
               0);
}

// True when file holds exactly its old text, mode and owner.
static bool holds_old(const table_lock *lock, int file, int journal_fd, long offset,
                      const journal_entry &entry) {
    int fd;
    struct stat st;
    char ignored[8];
    if (!open_target(lock, file, &fd, &st, ignored, sizeof ignored) || fd < 0)
        return false;
    bool same = st.st_size == entry.length && (st.st_mode & 07777) == entry.mode &&
                st.st_uid == entry.uid && st.st_gid == entry.gid;
    char mine[CHUNK], theirs[CHUNK];
    for (long at = 0; same && at < entry.length; at += CHUNK) {
        size_t n = static_cast<size_t>(entry.length - at < CHUNK ? entry.length - at : CHUNK);
        same = read_at(fd, mine, n, at) && read_at(journal_fd, theirs, n, offset + at) &&
               std::memcmp(mine, theirs, n) == 0;
    }
    close(fd);
    return same;
}

// Puts the old table back, freeing room before it takes any: the files
// that did not exist go first, then those that shrink or keep their size,
// then the others. No state on the way needs more room than the larger of
// the present one and the old table's.
static bool put_back(const table_lock *lock, int journal_fd, const journal &j, char *why,
                     int why_size) {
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
        if (!read_at(fd, chunk, n, at))
            return false;
        sum = fnv1a(sum, chunk, n);
    }
    uint64_t stored;
    return read_at(fd, &stored, sizeof stored, end) && stored == sum;
}

// Reads the entries of a sealed journal of size bytes; false when it is
// damaged (its checksum fails).
static bool read_journal(int fd, long size, journal *j) {
    if (size < TEXTS_AT + 8 || size > JOURNAL_MAX ||
        !read_at(fd, j->entry, sizeof j->entry, HEAD))
        return false;
    for (const journal_entry &e : j->entry)
        if (e.length < ABSENT || e.length > TABLE_FILE_MAX_SIZE)
            return false;
    long end = place_texts(j);
    return end + 8 == size && sum_holds(fd, fnv1a(FNV_START, OPEN_HEAD, MARK_AT), HEAD, end);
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
        !read_at(fd, lengths, sizeof lengths, sizeof RELEASED - 1))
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
    return flush_dir(lock->dir_fd) || say(why, why_size, lock, -1, "cannot flush its directory", errno);
}

// A journal a stopped run left: used only when it can be trusted, then
// removed, or the old table put back from it first.
static bool recover(table_lock *lock, char *why, int why_size) {
    struct stat named, st;
    if (fstatat(lock->dir_fd, TABLE_COMMIT_FILE, &named, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || say(why, why_size, lock, -1, "cannot read", errno);
    const char *distrust = S_ISLNK(named.st_mode)   ? "a symbolic link"
                           : !S_ISREG(named.st_mode) ? "not a regular file"
                           : named.st_nlink != 1     ? "a file with other links"
                           : !trusted(lock, named)   ? "owned by another user than the directory"
                                                     : nullptr;
    char text[200];
    if (distrust != nullptr) {
        std::snprintf(text, sizeof text, "refused as a journal (%s); nothing was changed",
                      distrust);
        return say(why, why_size, lock, -1, text, 0);
    }
    int fd = openat(lock->dir_fd, TABLE_COMMIT_FILE, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return say(why, why_size, lock, -1, "cannot read", errno);
    char head[HEAD];
    ssize_t got = fstat(fd, &st) == 0 && same_file(st, named) ? pread(fd, head, HEAD, 0) : -1;
    journal j;
    bool ok;
    if (got < 0) {
        ok = say(why, why_size, lock, -1, "cannot read", errno != 0 ? errno : EAGAIN);
    } else if (std::memcmp(head, OPEN_HEAD, static_cast<size_t>(got)) == 0) {
        ok = remove_journal(lock, why, why_size);  // never sealed: no file was changed
    } else if (got == HEAD && std::memcmp(head, SEALED_HEAD, HEAD) == 0 &&
               read_journal(fd, static_cast<long>(st.st_size), &j)) {
        ok = put_back(lock, fd, j, why, why_size) && remove_journal(lock, why, why_size);
    } else if (got >= MARK_AT && std::memcmp(head, OPEN_HEAD, MARK_AT) == 0) {
        ok = say(why, why_size, lock, -1,
                 "the journal of a replacement under way is damaged: the table there may be a "
                 "mix of two and is not used",
                 0);
    } else if (got >= (ssize_t)sizeof RELEASED - 1 &&
               std::memcmp(head, RELEASED, sizeof RELEASED - 1) == 0) {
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
        ok = say(why, why_size, lock, -1, "not a journal of these programs; nothing was changed",
                 0);
    }
    close(fd);
    return ok;
}

static double seconds_now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Waits for fd's lock until deadline: 0, or the errno of the failure
// (EWOULDBLOCK when the time ran out).
static int flock_until(int fd, double deadline) {
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return errno;
        if (seconds_now() > deadline)
            return EWOULDBLOCK;
        timespec pause = {0, 2000000};
        nanosleep(&pause, nullptr);
    }
    return 0;
}

static bool lock_failed(char *why, int why_size, const char *name, int error, int wait_ms) {
    if (error == EWOULDBLOCK)
        std::snprintf(why, why_size,
                      "%s: another program is writing or reading the table there; waited %d s, "
                      "try again later",
                      name, wait_ms / 1000);
    else
        std::snprintf(why, why_size, "%s: cannot lock: %s", name, std::strerror(error));
    return false;
}

// Locks the open directories in the order of (device, inode), so that two
// programs never wait for each other. False with the reason, holding none.
static bool lock_dirs(const table_lock *lock, const char *const names[3], int wait_ms, char *why,
                      int why_size) {
    int fds[3] = {lock->dir_fd, lock->rates_fd, lock->foreign_fd};
    struct stat st[3];
    int order[3], count = 0;
    for (int k = 0; k < 3; ++k)
        if (fds[k] >= 0 && fstat(fds[k], &st[k]) == 0)
            order[count++] = k;
    for (int a = 0; a < count; ++a)
        for (int b = a + 1; b < count; ++b) {
            const struct stat &x = st[order[a]], &y = st[order[b]];
            if (y.st_dev < x.st_dev || (y.st_dev == x.st_dev && y.st_ino < x.st_ino)) {
                int t = order[a];
                order[a] = order[b];
                order[b] = t;
            }
        }
    double deadline = seconds_now() + wait_ms / 1000.0;
    for (int taken = 0; taken < count; ++taken)
        if (int error = flock_until(fds[order[taken]], deadline)) {
            for (int u = 0; u < taken; ++u)
                flock(fds[order[u]], LOCK_UN);
            return lock_failed(why, why_size, names[order[taken]], error, wait_ms);
        }
    return true;
}

// Opens "rates" in the table directory: a real directory (never a link)
// made by the directory's owner or this program's user. -1 when there is
// none, or when it is refused: lock->rates_why then says why.
static int open_rates(table_lock *lock) {
    int fd = openat(lock->dir_fd, TABLE_RATES_DIR, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    const char *refused = nullptr;
    if (fd < 0 && errno != ENOENT)
        refused = errno == ELOOP || errno == ENOTDIR ? "not a directory (a link or a file)"
                                                     : std::strerror(errno);
    else if (fd >= 0 && !(fstat(fd, &st) == 0 && trusted(lock, st)))
        refused = "owned by another user than the table";
    if (refused == nullptr)
        return fd;
    if (fd >= 0)
        close(fd);
    char path[ATOMIC_PATH_SIZE];
    if (!join_path(path, sizeof path, lock->dir, TABLE_RATES_DIR))
        std::snprintf(path, sizeof path, "%s", TABLE_RATES_DIR);
    std::snprintf(lock->rates_why, sizeof lock->rates_why, "%.3900s: refused: %s", path, refused);
    return -1;
}

// A rate table read from another directory must not be half way through a
// replacement of its own, nor of the table whose "rates" it is.
static bool foreign_rates_whole(const table_lock *lock, const char *rates_dir, char *why,
                                int why_size) {
    struct stat st, here, there;
    const char *where = nullptr;
    int parent = openat(lock->foreign_fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fstatat(lock->foreign_fd, TABLE_COMMIT_FILE, &st, AT_SYMLINK_NOFOLLOW) == 0)
        where = "";
    else if (parent >= 0 && fstat(lock->foreign_fd, &here) == 0 &&
             fstatat(parent, TABLE_RATES_DIR, &there, AT_SYMLINK_NOFOLLOW) == 0 &&
             same_file(here, there) &&
             fstatat(parent, TABLE_COMMIT_FILE, &st, AT_SYMLINK_NOFOLLOW) == 0)
        where = "/..";
    if (parent >= 0)
        close(parent);
    if (where != nullptr)
        std::snprintf(why, why_size,
                      "%s%s: a replacement of the table there was left unfinished; run a table "
                      "program on it first",
                      rates_dir, where);
    return where == nullptr;
}

static void close_fds(table_lock *lock) {
    for (int *fd : {&lock->dir_fd, &lock->rates_fd, &lock->foreign_fd})
        if (*fd >= 0) {
            close(*fd);  // and with it its flock
            *fd = -1;
        }
}

bool table_lock_take(table_lock *lock, const char *dir, table_access access, int wait_ms,
                     char *why, int why_size, const char *rates_dir) {
    lock->dir_fd = lock->rates_fd = lock->foreign_fd = -1;
    lock->rates_why[0] = '\0';
    if (std::snprintf(lock->dir, sizeof lock->dir, "%s", dir) >= (int)sizeof lock->dir) {
        std::snprintf(why, why_size, "%.200s...: %s", dir, std::strerror(ENAMETOOLONG));
        return false;
    }
    lock->dir_fd = open(shown(dir), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock->dir_fd < 0) {
        int error = errno;
        char journal_path[ATOMIC_PATH_SIZE];
        struct stat st;
        // No writer with this program's rights can be at work in a
        // directory it may not open.
        if (access == table_access::read && error == EACCES && rates_dir == nullptr &&
            join_path(journal_path, sizeof journal_path, dir, TABLE_COMMIT_FILE) &&
            lstat(journal_path, &st) != 0 && errno == ENOENT)
            return true;
        std::snprintf(why, why_size, "%s: cannot open: %s", shown(dir), std::strerror(error));
        return false;
    }
    lock->rates_fd = open_rates(lock);
    // A refused "rates" is not written, nor read as the table's rates.
    char own_rates[ATOMIC_PATH_SIZE];
    size_t given = rates_dir != nullptr ? std::strlen(rates_dir) : 0;
    while (given > 1 && rates_dir[given - 1] == '/')
        --given;
    bool reads_own = rates_dir != nullptr &&
                     join_path(own_rates, sizeof own_rates, dir, TABLE_RATES_DIR) &&
                     std::strlen(own_rates) == given && std::strncmp(own_rates, rates_dir, given) == 0;
    if ((access == table_access::write || reads_own) && lock->rates_why[0] != '\0') {
        std::snprintf(why, why_size, "%s", lock->rates_why);
        close_fds(lock);
        return false;
    }
    if (rates_dir != nullptr) {
        // One that cannot be opened is not read either: its reader says why.
        lock->foreign_fd = open(rates_dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat a, b;
        for (int own : {lock->dir_fd, lock->rates_fd})
            if (lock->foreign_fd >= 0 && own >= 0 && fstat(lock->foreign_fd, &a) == 0 &&
                fstat(own, &b) == 0 && same_file(a, b)) {
                close(lock->foreign_fd);  // the table's own, locked with it
                lock->foreign_fd = -1;
            }
    }
    char rates_name[ATOMIC_PATH_SIZE];
    if (!join_path(rates_name, sizeof rates_name, dir, TABLE_RATES_DIR))
        std::snprintf(rates_name, sizeof rates_name, "%s", TABLE_RATES_DIR);
    const char *names[3] = {shown(dir), rates_name, rates_dir};
    if (!lock_dirs(lock, names, wait_ms, why, why_size)) {
        close_fds(lock);
        return false;
    }
    int injected = hook("locked", -1);
    if (injected != 0)
        say(why, why_size, lock, -1, "cannot lock", injected);
    if (injected != 0 || !recover(lock, why, why_size) ||
        (lock->foreign_fd >= 0 && !foreign_rates_whole(lock, rates_dir, why, why_size))) {
        close_fds(lock);
        return false;
    }
    return true;
}

void table_lock_release(table_lock *lock) { close_fds(lock); }

bool table_recover(const char *dir, char *why, int why_size) {
    char path[ATOMIC_PATH_SIZE];
    struct stat st;
    if (!join_path(path, sizeof path, dir, TABLE_COMMIT_FILE) || lstat(path, &st) != 0)
        return true;
    table_lock lock;
    if (!table_lock_take(&lock, dir, table_access::read, TABLE_LOCK_WAIT_MS, why, why_size))
        return false;
    table_lock_release(&lock);
    return true;
}

// The rates directory, made and locked when a rates file is to be written.
static bool make_rates_dir(table_lock *lock, char *why, int why_size) {
    if (mkdirat(lock->dir_fd, TABLE_RATES_DIR, 0777) != 0 && errno != EEXIST)
        return say(why, why_size, lock, TABLE_FILE_COUNT, "cannot create its directory", errno);
    if (!flush_dir(lock->dir_fd))
        return say(why, why_size, lock, -1, "cannot flush its directory", errno);
    lock->rates_fd = open_rates(lock);
    if (lock->rates_fd < 0)
        return lock->rates_why[0] != '\0'
                   ? std::snprintf(why, why_size, "%s", lock->rates_why) < 0
                   : say(why, why_size, lock, TABLE_FILE_COUNT, "cannot open its directory", errno);
    // A directory no one else knew of until now: locked after the table's.
    int error = flock_until(lock->rates_fd, seconds_now() + TABLE_LOCK_WAIT_MS / 1000.0);
    return error == 0 || say(why, why_size, lock, TABLE_FILE_COUNT, "cannot lock its directory",
                             error);
}

// Writes and seals the journal of the old files (open in old, described
// by j); its descriptor, or -1 with the reason and no journal left.
static int write_journal(const table_lock *lock, const int old[TABLE_SET_FILES],
                         const journal &j, char *why, int why_size) {
    int fd = openat(lock->dir_fd, TABLE_COMMIT_FILE,
                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return say(why, why_size, lock, -1, "cannot create", errno), -1;
    uint64_t sum = fnv1a(fnv1a(FNV_START, OPEN_HEAD, MARK_AT), j.entry, sizeof j.entry);
    int error = write_all(fd, OPEN_HEAD, HEAD) && write_all(fd, j.entry, sizeof j.entry)
                    ? hook("record begun", -1)
                    : errno;
    int failed = -1;  // the file that could not be read
    for (int file = 0; error == 0 && file < TABLE_SET_FILES; ++file) {
        bool read_failed = false;
        if (!copy_bytes(old[file], 0, static_cast<long>(j.entry[file].length), fd, &sum,
                        &read_failed)) {
            error = errno;
            failed = read_failed ? file : -1;
        }
    }
    if (error == 0 &&
        !(write_all(fd, &sum, sizeof sum) && fsync(fd) == 0 && flush_dir(lock->dir_fd) &&
          pwrite(fd, SEALED_HEAD + MARK_AT, HEAD - MARK_AT, MARK_AT) == HEAD - MARK_AT &&
          fsync(fd) == 0))
        error = errno != 0 ? errno : EIO;
    if (error == 0 && (error = hook("committed", -1)) == 0)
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
            if (!make_rates_dir(lock, why, why_size))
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
            e = {e.length, static_cast<uint32_t>(st.st_mode & 07777),
                 static_cast<uint32_t>(st.st_uid), static_cast<uint32_t>(st.st_gid), 0};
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
    int injected = done ? hook("replaced", -1) : 0;
    if (injected != 0)
        done = say(first, sizeof first, lock, -1, "cannot finish", injected);
    if (done) {
        close(fd);
        if (unlinkat(lock->dir_fd, TABLE_COMMIT_FILE, 0) == 0)  // committed
            return flush_dir(lock->dir_fd) ||
                   say(why, why_size, lock, -1,
                       "cannot flush its directory (the new table is in place)", errno);
        say(first, sizeof first, lock, -1, "cannot remove", errno);
        fd = openat(lock->dir_fd, TABLE_COMMIT_FILE, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }

    char undo[ATOMIC_PATH_SIZE + 200];
    place_texts(&j);
    if (fd >= 0 && put_back(lock, fd, j, undo, sizeof undo) &&
        remove_journal(lock, undo, sizeof undo))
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
