// One rollback journal for a set of files (see file_set.h).
//
// The journal, in the machine's own byte order (it never leaves the
// machine), created with mode 0600 beside the first member:
//
//   0    "wmm_ss journal4\n", 16 bytes
//   16   the mark, 8 bytes: "open   \n" while the journal is written,
//        "sealed \n" once it is complete and flushed
//   24   the number of members N and the size of their names (uint32 each)
//   32   for each member its old length (int64, -1 for a file that did
//        not exist)
//        then the members' names, each ended by a NUL: paths relative to
//        the journal's directory, only ever compared with the caller's
//        the old texts of the members that existed, in order
//   end  an FNV-1a checksum (uint64) of everything before it but the mark
//
// The states of a set, and what the next holder of the lock does
// (file_set_recover):
//
//   no journal              the members are one set: nothing to do
//   journal "open"          no member was changed yet: the journal is
//                           removed (so is one torn before or in its mark)
//   sealed, whole, the      members may be half replaced: those that did
//   caller's members        not exist are removed, then each other member
//                           that does not hold its old text gets it back;
//                           the directories are flushed and the journal
//                           removed
//   sealed, whole, other    refused, naming them: the set of another call
//   members
//   sealed, damaged         refused: the members may be a mix of two
//   anything else           an earlier build's record where the caller
//                           reads those, else refused
//
// Invariants, and the one function that performs each state change:
//  1. No member changes unless a sealed journal of all old members is on
//     the disk (write_journal seals it; apply_changes and put_back change
//     members only after it).
//  2. A journal is removed only when the members are one whole set,
//     flushed (commit after apply_changes, remove_journal after put_back;
//     an unsealed one by remove_journal, no member having changed).
//  3. Putting back frees room before it takes any: members that did not
//     exist go first, then those that shrink or keep their size (put_back).
//  4. Every member is reached by its name in a directory the caller opened,
//     never through a link (O_NOFOLLOW); the names a journal records only
//     select whether it is this set's (read_journal).
//  5. A journal is read only when it is a regular file with one link owned
//     by this program's user (trusted_journal).
//  6. A member put back gets its old contents and nothing else: it keeps
//     the owner, group and mode of the file it replaces, without the
//     set-user-ID, set-group-ID and sticky bits, or is created as a new
//     file of this user (put_back_file).
// Debug builds check 1, 2 and 5 with assertions.
#include "file_set.h"
#include "table_journal.h"

#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int (*table_commit_hook)(const char *step, int file) = nullptr;

int table_hook(const char *step, int file) {
    return table_commit_hook != nullptr ? table_commit_hook(step, file) : 0;
}

constexpr int HEAD = 24, MARK_AT = 16, COUNTS_AT = 24, LENGTHS_AT = 32;
static const char OPEN_HEAD[HEAD + 1] = "wmm_ss journal4\nopen   \n";
static const char SEALED_HEAD[HEAD + 1] = "wmm_ss journal4\nsealed \n";
constexpr int64_t ABSENT = -1;
constexpr int CHUNK = 4096;

// What a journal of this build holds: the members' old lengths and where
// their texts lie.
typedef file_set_old journal;


uint64_t journal_fnv1a(uint64_t sum, const void *data, size_t size) {
    const unsigned char *p = static_cast<const unsigned char *>(data);
    for (size_t i = 0; i < size; ++i)
        sum = (sum ^ p[i]) * 1099511628211u;
    return sum;
}

// The reason why: "NAME: what" (and ": error" when error is not 0), NAME
// being the journal for file -1, else the member.
static bool say(char *why, int why_size, const file_set *set, int file, const char *what, int error) {
    std::snprintf(why, why_size, "%s: %s%s%s", file < 0 ? set->shown : set->file[file].shown, what,
                  error != 0 ? ": " : "", error != 0 ? std::strerror(error) : "");
    return false;
}

// All size bytes between data and fd: written at the file's position, or
// read at offset. False with errno (EIO for a file that ends first).
static bool move_all(int fd, char *data, size_t size, long offset, bool reading) {
    while (size > 0) {
        ssize_t n = reading ? pread(fd, data, size, offset) : write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

static bool write_all(int fd, const void *data, size_t size) {
    return move_all(fd, const_cast<char *>(static_cast<const char *>(data)), size, 0, false);
}

bool journal_read_at(int fd, void *data, size_t size, long offset) {
    return move_all(fd, static_cast<char *>(data), size, offset, true);
}

// The one copy: length bytes of from at offset, appended to to and added
// to *sum when sum is not null. *read_failed tells which side failed.
static bool copy_bytes(int from, long offset, long length, int to, uint64_t *sum, bool *read_failed) {
    char chunk[CHUNK];
    *read_failed = false;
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

// For the assertions: the journal open in fd is sealed.
[[maybe_unused]] static bool sealed(int fd) {
    char head[HEAD];
    return journal_read_at(fd, head, HEAD, 0) && std::memcmp(head, SEALED_HEAD, HEAD) == 0;
}

// For the assertions: the journal open in fd is one of this build never sealed.
[[maybe_unused]] static bool unsealed(int fd) {
    char head[HEAD];
    return journal_read_at(fd, head, HEAD, 0) && std::memcmp(head, OPEN_HEAD, HEAD) == 0;
}

// Flushes every directory of the set, each once.
static bool flush_dirs(const file_set *set, char *why, int why_size) {
    for (int k = 0; k < set->count; ++k) {
        int dir = set->file[k].dir_fd;
        bool first = dir >= 0 && dir != set->dir_fd;
        for (int e = 0; first && e < k; ++e)
            first = set->file[e].dir_fd != dir;
        if (first && !table_flush_dir(dir))
            return say(why, why_size, set, k, "cannot flush its directory", errno);
    }
    return table_flush_dir(set->dir_fd) || say(why, why_size, set, -1, "cannot flush its directory", errno);
}

bool file_set_no_journal(const file_set *set) {
    struct stat st;
    return fstatat(set->dir_fd, set->name, &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

// The temporary name of a member's new or old text while it is written:
// one a stopped run's successor removes (atomic_remove_stale_at).
static void temp_name(char *temp, int size, const file_set_member &m) {
    std::snprintf(temp, size, "%s.tmp.%ld.commit", m.name, static_cast<long>(getpid()));
}

// A fresh temporary file for member m, mode 0666 less the umask.
static int create_temp(const file_set_member &m, char *temp, int size) {
    temp_name(temp, size, m);
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = openat(m.dir_fd, temp, flags, 0666);
    if (fd < 0 && errno == EEXIST && unlinkat(m.dir_fd, temp, 0) == 0)
        fd = openat(m.dir_fd, temp, flags, 0666);  // a killed run's, of the same process id
    return fd;
}

// Renames member file's flushed temporary file over it.
static bool rename_in(const file_set *set, int file, const char *temp, char *why, int why_size) {
    const file_set_member &m = set->file[file];
    int error = table_hook("rename", file);
    if (error == 0 && renameat(m.dir_fd, temp, m.dir_fd, m.name) != 0)
        error = errno;
    if (error != 0) {
        unlinkat(m.dir_fd, temp, 0);
        return say(why, why_size, set, file, "cannot replace", error);
    }
    error = table_hook("renamed", file);
    return error == 0 || say(why, why_size, set, file, "cannot replace", error);
}

// Writes member file's new text from memory to a temporary file and
// renames it over the member.
static bool write_in(const file_set *set, int file, char *why, int why_size) {
    const file_set_member &m = set->file[file];
    char temp[ATOMIC_PATH_SIZE];
    int fd = create_temp(m, temp, sizeof temp);
    if (fd < 0)
        return say(why, why_size, set, file, "cannot create", errno);
    int error = write_all(fd, m.text, static_cast<size_t>(m.length)) ? table_hook("written", file) : errno;
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        unlinkat(m.dir_fd, temp, 0);
        return say(why, why_size, set, file, "cannot write", error);
    }
    return rename_in(set, file, temp, why, why_size);
}

static bool remove_member(const file_set *set, int file, char *why, int why_size) {
    const file_set_member &m = set->file[file];
    if (m.dir_fd >= 0 && unlinkat(m.dir_fd, m.name, 0) != 0 && errno != ENOENT)
        return say(why, why_size, set, file, "cannot remove", errno);
    return true;
}

// Opens member file, never through a link, when it is a regular file no
// larger than set->max_size; fd -1 when it does not exist. False with the
// reason otherwise.
static bool open_member(const file_set *set, int file, int *fd, struct stat *st, char *why, int why_size) {
    const file_set_member &m = set->file[file];
    *fd = m.dir_fd < 0 ? -1 : openat(m.dir_fd, m.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (*fd < 0)
        return m.dir_fd < 0 || errno == ENOENT ||
               say(why, why_size, set, file, errno == ELOOP ? "a symbolic link, not a file it writes" : "cannot read",
                   errno == ELOOP ? 0 : errno);
    if (fstat(*fd, st) == 0 && S_ISREG(st->st_mode) && st->st_size <= set->max_size)
        return true;
    close(*fd);
    *fd = -1;
    char what[120];
    std::snprintf(what, sizeof what, "not replaced: not a regular file, or larger than %ld KiB",
                  set->max_size / 1024);
    return say(why, why_size, set, file, what, 0);
}

// True when member file holds exactly its old text.
static bool holds_old(const file_set *set, int file, int journal_fd, long offset, long length) {
    int fd;
    struct stat st;
    char ignored[8];
    if (!open_member(set, file, &fd, &st, ignored, sizeof ignored) || fd < 0)
        return false;
    bool same = st.st_size == length;
    char mine[CHUNK], theirs[CHUNK];
    for (long at = 0; same && at < length; at += CHUNK) {
        size_t n = static_cast<size_t>(length - at < CHUNK ? length - at : CHUNK);
        same = journal_read_at(fd, mine, n, at) && journal_read_at(journal_fd, theirs, n, offset + at) &&
               std::memcmp(mine, theirs, n) == 0;
    }
    close(fd);
    return same;
}

// Writes length bytes of the journal at offset into fd from its start.
static int write_old_text(int fd, int journal_fd, long offset, long length, int file, bool *read_failed) {
    if (ftruncate(fd, 0) != 0 || !copy_bytes(journal_fd, offset, length, fd, nullptr, read_failed))
        return errno != 0 ? errno : EIO;
    if (int error = table_hook("put back", file))
        return error;
    return fsync(fd) == 0 ? 0 : errno;
}

// Gives member file its old text back (invariant 6). A file that exists is
// replaced by a new one with its owner, group and mode (less 07000), or,
// where the disk has no room for that, written in place; one that is gone
// is created as a new file of this user.
static bool put_back_file(const file_set *set, int file, int journal_fd, long offset, long length, char *why,
                          int why_size) {
    const file_set_member &m = set->file[file];
    static const char NOT_OURS[] = "cannot put it back: not the file a replacement wrote (a link, or not a "
                                   "regular file)";
    struct stat present;
    bool exists = fstatat(m.dir_fd, m.name, &present, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && (!S_ISREG(present.st_mode) || present.st_nlink != 1))
        return say(why, why_size, set, file, NOT_OURS, 0);
    bool read_failed = false;
    int error = 0;
    const char *what = "cannot put it back";
    if (!exists) {
        int fd = openat(m.dir_fd, m.name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0)
            return say(why, why_size, set, file, what, errno);
        error = write_old_text(fd, journal_fd, offset, length, file, &read_failed);
        if (close(fd) != 0 && error == 0)
            error = errno;
    } else {
        char temp[ATOMIC_PATH_SIZE];
        int fd = create_temp(m, temp, sizeof temp);
        struct stat made;
        if (fd < 0 || fstat(fd, &made) != 0)
            error = errno;
        else if ((made.st_uid != present.st_uid || made.st_gid != present.st_gid) &&
                 fchown(fd, present.st_uid, present.st_gid) != 0)
            error = errno, what = "cannot give it back its owner";
        else if (fchmod(fd, present.st_mode & 0777) != 0)
            error = errno;
        else
            error = write_old_text(fd, journal_fd, offset, length, file, &read_failed);
        if (fd >= 0 && close(fd) != 0 && error == 0)
            error = errno;
        if (error == 0 && renameat(m.dir_fd, temp, m.dir_fd, m.name) != 0)
            error = errno;
        if (fd >= 0 && error != 0)
            unlinkat(m.dir_fd, temp, 0);
        if (error == ENOSPC || error == EDQUOT) {
            // No room for a second copy: in place, in the room the file has.
            error = 0;
            what = "cannot put it back";
            fd = openat(m.dir_fd, m.name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            struct stat st;
            if (fd < 0)
                error = errno;
            else if (fstat(fd, &st) != 0 || !table_same_file(st, present) || st.st_nlink != 1)
                what = NOT_OURS;
            else if ((st.st_mode & 07000) != 0 && fchmod(fd, st.st_mode & 0777) != 0)
                error = errno;
            else
                error = write_old_text(fd, journal_fd, offset, length, file, &read_failed);
            if (fd >= 0 && close(fd) != 0 && error == 0)
                error = errno;
            if (what == NOT_OURS)
                return say(why, why_size, set, file, what, 0);
        }
    }
    if (error != 0)
        return say(why, why_size, set, file, read_failed ? "cannot read the journal for" : what, error);
    return true;
}

// True when every member holds its old text (absent where it was): the
// journal proves the set whole though it cannot be removed.
static bool all_old(const file_set *set, int journal_fd, const journal &j) {
    for (int file = 0; file < set->count; ++file) {
        const file_set_member &m = set->file[file];
        struct stat st;
        bool gone = m.dir_fd < 0 || (fstatat(m.dir_fd, m.name, &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT);
        if (j.length[file] == ABSENT ? !gone : !holds_old(set, file, journal_fd, j.offset[file], j.length[file]))
            return false;
    }
    return true;
}

// Puts the old set back (invariants 3 and 6): the members that did not
// exist go first, then those that shrink or keep their size, then the
// others.
static bool put_back(const file_set *set, int journal_fd, const journal &j, char *why, int why_size) {
    assert(!unsealed(journal_fd));  // invariant 1
    for (int file = 0; file < set->count; ++file)
        if (j.length[file] == ABSENT && !remove_member(set, file, why, why_size))
            return false;
    bool done[FILE_SET_MAX] = {};
    for (int pass = 0; pass < 2; ++pass)
        for (int file = 0; file < set->count; ++file) {
            const file_set_member &m = set->file[file];
            struct stat st;
            bool shrinks = m.dir_fd >= 0 && fstatat(m.dir_fd, m.name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                           st.st_size >= j.length[file];
            if (done[file] || j.length[file] == ABSENT || (pass == 0 && !shrinks))
                continue;
            done[file] = true;
            if (holds_old(set, file, journal_fd, j.offset[file], j.length[file]))
                continue;
            if (m.dir_fd < 0)
                return set->missing_why != nullptr && set->missing_why[0] != '\0'
                           ? std::snprintf(why, why_size, "%s", set->missing_why) < 0
                           : say(why, why_size, set, file, "cannot put it back", ENOENT);
            if (!put_back_file(set, file, journal_fd, j.offset[file], j.length[file], why, why_size))
                return false;
        }
    if (!flush_dirs(set, why, why_size))
        return false;
    assert(all_old(set, journal_fd, j));  // invariant 2, for remove_journal
    return true;
}

// Ends a recovery (invariant 2): the temporary files of the stopped run go,
// then the journal.
static bool remove_journal(const file_set *set, char *why, int why_size) {
    for (int file = 0; file < set->count; ++file)
        if (set->file[file].dir_fd >= 0)
            atomic_remove_stale_at(set->file[file].dir_fd, set->file[file].name);
    atomic_remove_stale_at(set->dir_fd, set->name);
    if (unlinkat(set->dir_fd, set->name, 0) != 0)
        return say(why, why_size, set, -1, "cannot remove", errno);
    return table_flush_dir(set->dir_fd) || say(why, why_size, set, -1, "cannot flush its directory", errno);
}

// True when the checksum at end of fd holds for its bytes from begin to
// end, after the sum of what is before them.
bool journal_sum_holds(int fd, uint64_t sum, long begin, long end) {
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

enum class verdict { whole, other_set, damaged };

// Reads a sealed journal of size bytes (invariant 4): whole and of this
// set, whole and of other members (*other then names the first that
// differs), or damaged.
static verdict read_journal(const file_set *set, int fd, long size, journal *j, char *other, int other_size) {
    uint32_t counts[2];
    if (size < LENGTHS_AT + 8 || !journal_read_at(fd, counts, sizeof counts, COUNTS_AT) || counts[0] == 0 ||
        counts[0] > FILE_SET_MAX || counts[1] > static_cast<uint32_t>(counts[0] * ATOMIC_PATH_SIZE))
        return verdict::damaged;
    int count = static_cast<int>(counts[0]);
    int64_t lengths[FILE_SET_MAX];
    if (!journal_read_at(fd, lengths, count * sizeof(int64_t), LENGTHS_AT))
        return verdict::damaged;
    long end = LENGTHS_AT + count * 8L + counts[1];
    for (int file = 0; file < count; ++file) {
        if (lengths[file] < ABSENT || lengths[file] > set->max_size)
            return verdict::damaged;
        j->length[file] = static_cast<long>(lengths[file]);
        j->offset[file] = end;
        end += lengths[file] > 0 ? static_cast<long>(lengths[file]) : 0;
    }
    if (end + 8 != size || !journal_sum_holds(fd, journal_fnv1a(FNV_START, OPEN_HEAD, MARK_AT), COUNTS_AT, end))
        return verdict::damaged;
    // The names, one at a time, against the caller's.
    long at = LENGTHS_AT + count * 8L, names_end = at + counts[1];
    bool same = count == set->count;
    other[0] = '\0';
    for (int file = 0; file < count; ++file) {
        char name[ATOMIC_PATH_SIZE];
        long n = names_end - at < (long)sizeof name ? names_end - at : (long)sizeof name;
        if (n <= 0 || !journal_read_at(fd, name, static_cast<size_t>(n), at) ||
            std::memchr(name, '\0', static_cast<size_t>(n)) == nullptr)
            return verdict::damaged;
        at += static_cast<long>(std::strlen(name)) + 1;
        if (same && file < set->count && std::strcmp(name, set->file[file].recorded) != 0) {
            same = false;
            std::snprintf(other, other_size, "%s", name);
        }
    }
    if (at != names_end)
        return verdict::damaged;
    return same ? verdict::whole : verdict::other_set;
}

// Invariant 5: why the journal's name is not to be used, or null.
static const char *distrusted(const struct stat &st, char *text, int size) {
    if (S_ISLNK(st.st_mode))
        return "a symbolic link";
    if (!S_ISREG(st.st_mode))
        return "not a regular file";
    if (st.st_nlink != 1)
        return "a file with other links";
    if (st.st_uid != geteuid()) {
        std::snprintf(text, size,
                      "another user's (uid %ld): only that user's programs put the files back",
                      static_cast<long>(st.st_uid));
        return text;
    }
    return nullptr;
}

[[maybe_unused]] static bool trusted_journal(const struct stat &st) {
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == geteuid();
}

bool file_set_recover(const file_set *set, bool for_reading, file_set_legacy_reader legacy, char *why,
                      int why_size) {
    struct stat named, st;
    if (fstatat(set->dir_fd, set->name, &named, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || say(why, why_size, set, -1, "cannot read", errno);
    char text[ATOMIC_PATH_SIZE + 300];
    if (const char *distrust = distrusted(named, text, 200)) {
        char what[400];
        std::snprintf(what, sizeof what, "refused as a journal (%.200s); nothing was changed", distrust);
        return say(why, why_size, set, -1, what, 0);
    }
    int fd = openat(set->dir_fd, set->name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return say(why, why_size, set, -1, "cannot read", errno);
    char head[HEAD];
    ssize_t got = fstat(fd, &st) == 0 && table_same_file(st, named) ? pread(fd, head, HEAD, 0) : -1;
    assert(got < 0 || trusted_journal(st));
    journal j = {};
    bool ok;
    char other[ATOMIC_PATH_SIZE];
    verdict v = verdict::damaged;
    file_set_legacy old = file_set_legacy::not_one;
    if (got >= 0 && std::memcmp(head, OPEN_HEAD, static_cast<size_t>(got)) != 0 && legacy != nullptr)
        old = legacy(set, fd, static_cast<long>(st.st_size), head, static_cast<int>(got), &j, why, why_size);
    if (got < 0) {
        ok = say(why, why_size, set, -1, "cannot read", errno != 0 ? errno : EAGAIN);
    } else if (std::memcmp(head, OPEN_HEAD, static_cast<size_t>(got)) == 0 || old == file_set_legacy::remove) {
        // Never sealed: no member was changed, and a reader reads the set
        // even where the journal cannot be removed (a read-only file system).
        ok = remove_journal(set, why, why_size) || for_reading;
    } else if (old == file_set_legacy::refuse) {
        ok = false;
    } else if (old == file_set_legacy::put_back ||
               (got == HEAD && std::memcmp(head, SEALED_HEAD, HEAD) == 0 &&
                (v = read_journal(set, fd, static_cast<long>(st.st_size), &j, other, sizeof other)) ==
                    verdict::whole)) {
        char undo[ATOMIC_PATH_SIZE + 300];
        ok = put_back(set, fd, j, undo, sizeof undo) && remove_journal(set, undo, sizeof undo);
        if (!ok && for_reading && all_old(set, fd, j)) {
            ok = true;  // the old set stands whole: read it, the journal stays
        } else if (!ok) {
            std::snprintf(why, why_size,
                          "%s (a replacement of the %s there was left unfinished; run this again "
                          "where that can be done to put the old %s back)",
                          undo, set->kind, set->kind);
        }
    } else if (got == HEAD && std::memcmp(head, SEALED_HEAD, HEAD) == 0 && v == verdict::other_set) {
        std::snprintf(text, sizeof text,
                      "a replacement with %.4000s was left unfinished; write that %s again to put it back",
                      other, set->kind);
        ok = say(why, why_size, set, -1, text, 0);
    } else if (got >= MARK_AT && std::memcmp(head, OPEN_HEAD, MARK_AT) == 0) {
        std::snprintf(text, sizeof text,
                      "the journal of a replacement under way is damaged: the %s there may be a mix "
                      "of two and is not used; nothing was changed",
                      set->kind);
        ok = say(why, why_size, set, -1, text, 0);
    } else {
        ok = say(why, why_size, set, -1, "not a journal of these programs; nothing was changed", 0);
    }
    close(fd);
    return ok;
}

// Writes and seals the journal of the old members (open in old, of the
// lengths in j); its descriptor, or -1 with the reason and no journal left.
static int write_journal(const file_set *set, const int old[FILE_SET_MAX], const journal &j, char *why,
                         int why_size) {
    int fd = openat(set->dir_fd, set->name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return say(why, why_size, set, -1, "cannot create", errno), -1;
    uint32_t counts[2] = {static_cast<uint32_t>(set->count), 0};
    int64_t lengths[FILE_SET_MAX];
    for (int file = 0; file < set->count; ++file) {
        counts[1] += static_cast<uint32_t>(std::strlen(set->file[file].recorded) + 1);
        lengths[file] = j.length[file];
    }
    uint64_t sum = journal_fnv1a(journal_fnv1a(FNV_START, OPEN_HEAD, MARK_AT), counts, sizeof counts);
    sum = journal_fnv1a(sum, lengths, set->count * sizeof(int64_t));
    bool written = write_all(fd, OPEN_HEAD, HEAD) && write_all(fd, counts, sizeof counts) &&
                   write_all(fd, lengths, set->count * sizeof(int64_t));
    for (int file = 0; written && file < set->count; ++file) {
        const char *name = set->file[file].recorded;
        sum = journal_fnv1a(sum, name, std::strlen(name) + 1);
        written = write_all(fd, name, std::strlen(name) + 1);
    }
    int error = written ? table_hook("record begun", -1) : errno;
    int failed = -1;  // the member that could not be read
    for (int file = 0; error == 0 && file < set->count; ++file) {
        bool read_failed = false;
        if (!copy_bytes(old[file], 0, j.length[file] > 0 ? j.length[file] : 0, fd, &sum, &read_failed)) {
            error = errno != 0 ? errno : EIO;
            failed = read_failed ? file : -1;
        }
    }
    if (error == 0 &&
        !(write_all(fd, &sum, sizeof sum) && fsync(fd) == 0 && table_flush_dir(set->dir_fd) &&
          pwrite(fd, SEALED_HEAD + MARK_AT, HEAD - MARK_AT, MARK_AT) == HEAD - MARK_AT && fsync(fd) == 0))
        error = errno != 0 ? errno : EIO;
    if (error == 0 && (error = table_hook("committed", -1)) == 0)
        return fd;
    close(fd);
    unlinkat(set->dir_fd, set->name, 0);  // not sealed: no member was changed
    say(why, why_size, set, failed, failed >= 0 ? "cannot read" : "cannot write", error);
    return -1;
}

// For the assertions: every member removed is gone, every other one there.
[[maybe_unused]] static bool applied(const file_set *set) {
    for (int file = 0; file < set->count; ++file) {
        const file_set_member &m = set->file[file];
        struct stat st;
        bool there = m.dir_fd >= 0 && fstatat(m.dir_fd, m.name, &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (there != (m.temp != nullptr || m.text != nullptr))
            return false;
    }
    return true;
}

// Removals first, as they free room for what is written after them; then
// each new text renamed over its member; then the directories flushed.
static bool apply_changes(const file_set *set, int journal_fd, char *why, int why_size) {
    assert(sealed(journal_fd));  // invariant 1
    (void)journal_fd;
    bool done = true;
    for (int file = 0; done && file < set->count; ++file)
        if (set->file[file].temp == nullptr && set->file[file].text == nullptr)
            done = remove_member(set, file, why, why_size);
    for (int file = 0; done && file < set->count; ++file)
        if (set->file[file].temp != nullptr)
            done = rename_in(set, file, set->file[file].temp, why, why_size);
        else if (set->file[file].text != nullptr)
            done = write_in(set, file, why, why_size);
    return done && flush_dirs(set, why, why_size);
}

bool file_set_replace(const file_set *set, char *why, int why_size) {
    assert(set->count > 0 && set->count <= FILE_SET_MAX && file_set_no_journal(set));
    int old[FILE_SET_MAX];
    journal j = {};
    bool opened = true;
    for (int file = 0; file < set->count; ++file) {
        struct stat st;
        old[file] = -1;
        opened = opened && open_member(set, file, &old[file], &st, why, why_size);
        j.length[file] = old[file] >= 0 ? static_cast<long>(st.st_size) : ABSENT;
    }
    int fd = opened ? write_journal(set, old, j, why, why_size) : -1;
    for (int file = 0; file < set->count; ++file)
        if (old[file] >= 0)
            close(old[file]);
    if (fd < 0)
        return false;
    char first[ATOMIC_PATH_SIZE + 300];
    bool done = apply_changes(set, fd, first, sizeof first);
    int injected = done ? table_hook("replaced", -1) : 0;
    if (injected != 0)
        done = say(first, sizeof first, set, -1, "cannot finish", injected);
    if (done) {
        assert(applied(set));  // invariant 2
        close(fd);
        if (unlinkat(set->dir_fd, set->name, 0) == 0)
            return table_flush_dir(set->dir_fd) ||
                   say(why, why_size, set, -1, "cannot flush its directory (the new files are in place)",
                       errno);
        say(first, sizeof first, set, -1, "cannot remove", errno);
        fd = openat(set->dir_fd, set->name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }

    long offset = LENGTHS_AT + set->count * 8L;
    for (int file = 0; file < set->count; ++file)
        offset += static_cast<long>(std::strlen(set->file[file].recorded) + 1);
    for (int file = 0; file < set->count; ++file) {
        j.offset[file] = offset;
        offset += j.length[file] > 0 ? j.length[file] : 0;
    }
    char undo[ATOMIC_PATH_SIZE + 300];
    if (fd >= 0 && put_back(set, fd, j, undo, sizeof undo) && remove_journal(set, undo, sizeof undo))
        std::snprintf(why, why_size, "%s; the old %s is kept", first, set->kind);
    else
        std::snprintf(why, why_size,
                      "%s; putting the old %s back failed too (%s): %s puts it back", first, set->kind,
                      fd >= 0 ? undo : std::strerror(errno), set->next_run);
    if (fd >= 0)
        close(fd);
    return false;
}
