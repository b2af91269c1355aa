// A rollback journal for a pair of files (see file_pair.h).
//
// The journal, "FIRST.commit" beside the first file, in the machine's own
// byte order (it never leaves the machine): a pair_record, the old texts
// of the two files that existed, in order, then an FNV-1a checksum
// (uint64) of everything before it. It is written to a temporary file,
// flushed and renamed into place, so a journal is whole or absent; one
// whose checksum fails was damaged afterwards.
//
// A replacement, holding the lock of both directories: a journal left
// there is dealt with first (below); the targets are checked (absent, or
// regular files of at most FILE_PAIR_MAX_SIZE bytes); the journal of their
// old texts is put in place and its directory flushed; each new file's
// temporary, already flushed, is renamed over its target and the
// directory flushed; removing the journal (and flushing its directory)
// commits. A failure after the journal is in place puts the old pair back
// at once.
//
// A journal found by the next writer of the same pair: the old files are
// put back (those that did not exist removed first, the others replaced
// whole by their old texts and modes), the directories flushed, the
// journal removed. Putting back may be stopped too and is simply done again.
// A journal is used only when it is a regular file with one link, owned by
// this program's user or the first directory's owner, its checksum holds
// and it names the same second file; otherwise the write is refused and
// nothing changes.
//
// Invariants:
//  - Neither target changes unless a whole journal of both old files is on
//    the disk.
//  - A journal is removed only when the two files are one pair, flushed.
#include "file_pair.h"
#include "table_journal.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char FILE_PAIR_JOURNAL_SUFFIX[] = ".commit";

static const char MAGIC[16] = "wmm_ss pair 1\n";

struct pair_record {
    char magic[16];
    uint64_t dev, ino;  // the second file's directory
    int64_t length[2];  // -1 for a file that did not exist
    uint32_t mode[2];
    char second_name[256];  // the second file's name in it
};

// The two files, their directories (open and locked) and the journal.
struct pair_place {
    const char *path[2];
    const char *base[2];
    char dir[2][ATOMIC_PATH_SIZE];
    int dir_fd[2];  // dir_fd[1] is -1 when both are in one directory
    struct stat second_dir;
    char journal[ATOMIC_PATH_SIZE];
};

static bool say(char *why, int why_size, const char *path, const char *what, int error) {
    std::snprintf(why, why_size, "%s: %s%s%s", path, what, error != 0 ? ": " : "",
                  error != 0 ? std::strerror(error) : "");
    return false;
}

static void unlock_pair(pair_place *p) {
    for (int &fd : p->dir_fd)
        if (fd >= 0) {
            close(fd);  // and with it its flock
            fd = -1;
        }
}

// Opens and locks the directories of first and second.
static bool lock_pair(pair_place *p, const char *first, const char *second, char *why, int why_size) {
    p->path[0] = first;
    p->path[1] = second;
    p->dir_fd[0] = p->dir_fd[1] = -1;
    struct stat st[2];
    for (int i = 0; i < 2; ++i) {
        bool split = split_path(p->path[i], p->dir[i], ATOMIC_PATH_SIZE, &p->base[i]);
        if (split)
            p->dir_fd[i] = open(p->dir[i], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (!split || p->dir_fd[i] < 0 || fstat(p->dir_fd[i], &st[i]) != 0) {
            int error = errno;
            unlock_pair(p);
            return say(why, why_size, split ? p->dir[i] : p->path[i], split ? "cannot open" : "cannot write",
                       error);
        }
    }
    p->second_dir = st[1];
    if (table_same_file(st[0], st[1])) {
        close(p->dir_fd[1]);  // one directory, locked once
        p->dir_fd[1] = -1;
    }
    int n = std::snprintf(p->journal, sizeof p->journal, "%s%s", first, FILE_PAIR_JOURNAL_SUFFIX);
    const int fds[TABLE_LOCK_DIRS] = {p->dir_fd[0], p->dir_fd[1], -1};
    const char *names[TABLE_LOCK_DIRS] = {p->dir[0], p->dir[1], nullptr};
    if (n >= (int)sizeof p->journal) {
        unlock_pair(p);
        return say(why, why_size, first, "cannot write", ENAMETOOLONG);
    }
    if (!table_lock_dirs(fds, names, TABLE_LOCK_WAIT_MS, why, why_size)) {
        unlock_pair(p);
        return false;
    }
    return true;
}

static bool sum_and_write(FILE *to, const void *data, size_t size, uint64_t *sum) {
    *sum = journal_fnv1a(*sum, data, size);
    return std::fwrite(data, 1, size, to) == size;
}

// Appends length bytes of from at offset to to (adding them to *sum when
// it is not null).
static bool copy_into(int from, long offset, long length, FILE *to, uint64_t *sum) {
    char chunk[4096];
    for (long at = 0; at < length; at += (long)sizeof chunk) {
        size_t n = static_cast<size_t>(length - at < (long)sizeof chunk ? length - at : (long)sizeof chunk);
        if (!journal_read_at(from, chunk, n, offset + at))
            return false;
        if (sum != nullptr)
            *sum = journal_fnv1a(*sum, chunk, n);
        if (std::fwrite(chunk, 1, n, to) != n)
            return false;
    }
    return true;
}

// Where the old text of file lies in the journal.
static long text_at(const pair_record &r, int file) {
    return static_cast<long>(sizeof r) + (file == 1 && r.length[0] > 0 ? static_cast<long>(r.length[0]) : 0);
}

// Puts the old pair back from the journal open in fd and removes the
// journal. Done again from the start when stopped.
static bool put_back(const pair_place *p, int fd, const pair_record &r, char *why, int why_size) {
    for (int i = 0; i < 2; ++i)
        if (r.length[i] < 0 && ((unlink(p->path[i]) != 0 && errno != ENOENT) || !sync_parent_dir(p->path[i])))
            return say(why, why_size, p->path[i], "cannot remove", errno);
    for (int i = 0; i < 2; ++i) {
        if (r.length[i] < 0) {
            atomic_remove_stale(p->path[i]);
            continue;
        }
        atomic_file f;
        if (!atomic_file_open(&f, p->path[i]))
            return say(why, why_size, p->path[i], "cannot put it back", errno);
        int error = 0;
        if (f.in_place)
            error = EEXIST;  // not a regular file any more: nothing of ours
        else if (!copy_into(fd, text_at(r, i), static_cast<long>(r.length[i]), f.stream, nullptr) ||
                 fchmod(f.fd, static_cast<mode_t>(r.mode[i] & 07777)) != 0)
            error = errno != 0 ? errno : EIO;
        if (error == 0)
            error = table_hook("put back", i);
        if (error != 0 || !atomic_file_commit(&f)) {
            error = error != 0 ? error : errno;
            atomic_file_discard(&f);
            return say(why, why_size, p->path[i], "cannot put it back", error);
        }
    }
    atomic_remove_stale(p->journal);
    if (unlink(p->journal) != 0 || !sync_parent_dir(p->journal))
        return say(why, why_size, p->journal, "cannot remove", errno);
    return true;
}

// Reads the record of the journal open in fd, of size bytes; false when it
// is damaged.
static bool read_record(int fd, long size, pair_record *r) {
    if (size < (long)sizeof *r + 8 || !journal_read_at(fd, r, sizeof *r, 0) ||
        std::memcmp(r->magic, MAGIC, sizeof MAGIC) != 0 ||
        std::memchr(r->second_name, '\0', sizeof r->second_name) == nullptr)
        return false;
    long end = sizeof *r;
    for (int64_t length : r->length) {
        if (length < -1 || length > FILE_PAIR_MAX_SIZE)
            return false;
        end += length > 0 ? static_cast<long>(length) : 0;
    }
    if (end + 8 != size)
        return false;
    uint64_t sum = FNV_START, stored;
    char chunk[4096];
    for (long at = 0; at < end; at += (long)sizeof chunk) {
        size_t n = static_cast<size_t>(end - at < (long)sizeof chunk ? end - at : (long)sizeof chunk);
        if (!journal_read_at(fd, chunk, n, at))
            return false;
        sum = journal_fnv1a(sum, chunk, n);
    }
    return journal_read_at(fd, &stored, sizeof stored, end) && stored == sum;
}

// With the lock held: puts back the old pair of an unfinished replacement
// of the same pair; true when there is none.
static bool recover_locked(const pair_place *p, char *why, int why_size) {
    struct stat named, st, dir;
    if (lstat(p->journal, &named) != 0)
        return errno == ENOENT || say(why, why_size, p->journal, "cannot read", errno);
    bool trusted =
        named.st_uid == geteuid() || (fstat(p->dir_fd[0], &dir) == 0 && named.st_uid == dir.st_uid);
    if (!S_ISREG(named.st_mode) || named.st_nlink != 1 || !trusted)
        return say(why, why_size, p->journal,
                   "refused as a journal (a link, not a regular file, or another user's); "
                   "nothing was changed",
                   0);
    int fd = open(p->journal, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return say(why, why_size, p->journal, "cannot read", errno);
    pair_record r;
    bool ok;
    if (fstat(fd, &st) != 0 || !table_same_file(st, named) ||
        !read_record(fd, static_cast<long>(st.st_size), &r))
        ok = say(why, why_size, p->journal,
                 "the journal of an unfinished replacement is damaged: the pair may be a mix of "
                 "two; nothing was changed",
                 0);
    else if (r.dev != static_cast<uint64_t>(p->second_dir.st_dev) ||
             r.ino != static_cast<uint64_t>(p->second_dir.st_ino) ||
             std::strcmp(r.second_name, p->base[1]) != 0) {
        char text[400];
        std::snprintf(text, sizeof text,
                      "a replacement with %.255s (in the directory it was written to) was left "
                      "unfinished; write that pair again to put it back",
                      r.second_name);
        ok = say(why, why_size, p->journal, text, 0);
    } else {
        ok = put_back(p, fd, r, why, why_size);
    }
    close(fd);
    return ok;
}

// Opens file's target to read its old text: fd -1 when it does not exist.
static bool open_old(const char *path, int *fd, struct stat *st, char *why, int why_size) {
    *fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (*fd < 0)
        return errno == ENOENT || say(why, why_size, path, "cannot read", errno);
    if (fstat(*fd, st) == 0 && S_ISREG(st->st_mode) && st->st_size <= FILE_PAIR_MAX_SIZE)
        return true;
    close(*fd);
    *fd = -1;
    return say(why, why_size, path, "not replaced: not a regular file, or larger than 16 MiB", 0);
}

// Writes the journal of the old files and puts it in place.
static bool write_journal(const pair_place *p, pair_record *r, char *why, int why_size) {
    std::memset(r, 0, sizeof *r);
    std::memcpy(r->magic, MAGIC, sizeof MAGIC);
    r->dev = static_cast<uint64_t>(p->second_dir.st_dev);
    r->ino = static_cast<uint64_t>(p->second_dir.st_ino);
    if (std::snprintf(r->second_name, sizeof r->second_name, "%s", p->base[1]) >= (int)sizeof r->second_name)
        return say(why, why_size, p->path[1], "cannot write", ENAMETOOLONG);
    int old[2] = {-1, -1};
    bool ok = true;
    for (int i = 0; i < 2 && ok; ++i) {
        struct stat st;
        ok = open_old(p->path[i], &old[i], &st, why, why_size);
        r->length[i] = old[i] >= 0 ? static_cast<int64_t>(st.st_size) : -1;
        r->mode[i] = old[i] >= 0 ? static_cast<uint32_t>(st.st_mode & 07777) : 0;
    }
    atomic_file journal;
    if (ok && !atomic_file_open(&journal, p->journal))
        ok = say(why, why_size, p->journal, "cannot create", errno);
    else if (ok && journal.in_place) {
        atomic_file_discard(&journal);
        ok = say(why, why_size, p->journal, "refused as a journal (not a regular file)", 0);
    } else if (ok) {
        uint64_t sum = FNV_START;
        int failed = -1;
        bool written = sum_and_write(journal.stream, r, sizeof *r, &sum);
        for (int i = 0; i < 2 && written; ++i)
            if (old[i] >= 0 && !copy_into(old[i], 0, static_cast<long>(r->length[i]), journal.stream, &sum))
                written = false, failed = i;
        int error = written && std::fwrite(&sum, sizeof sum, 1, journal.stream) == 1
                        ? table_hook("record written", -1)
                    : errno != 0 ? errno
                                 : EIO;
        if (error == 0 && !atomic_file_commit(&journal))
            error = errno;
        if (error == 0)
            error = table_hook("committed", -1);
        if (error != 0) {
            atomic_file_discard(&journal);
            unlink(p->journal);  // the old files were not changed
            ok = say(why, why_size, failed >= 0 ? p->path[failed] : p->journal,
                     failed >= 0 ? "cannot read" : "cannot write", error);
        }
    }
    for (int fd : old)
        if (fd >= 0)
            close(fd);
    return ok;
}

// Renames the two temporary files over their targets and removes the
// journal; on a failure, puts the old pair back.
static bool replace_locked(const pair_place *p, atomic_file files[2], char *why, int why_size) {
    pair_record r;
    if (!write_journal(p, &r, why, why_size))
        return false;
    char first[ATOMIC_PATH_SIZE + 200] = "";
    for (int i = 0; i < 2 && first[0] == '\0'; ++i) {
        int error = table_hook("rename", i);
        if (error == 0 && std::rename(files[i].temp, files[i].target) != 0)
            error = errno;
        if (error == 0) {
            files[i].temp[0] = '\0';
            error = table_hook("renamed", i);
        }
        if (error == 0 && !sync_parent_dir(files[i].target))
            error = errno;
        if (error != 0)
            say(first, sizeof first, files[i].target, "cannot replace", error);
    }
    if (first[0] == '\0') {
        int error = table_hook("replaced", -1);
        if (error == 0 && (unlink(p->journal) != 0 || !sync_parent_dir(p->journal)))
            error = errno;
        if (error == 0)
            return true;  // committed
        say(first, sizeof first, p->journal, "cannot finish", error);
    }
    for (int i = 0; i < 2; ++i)
        atomic_file_discard(&files[i]);
    char undo[ATOMIC_PATH_SIZE + 200];
    int fd = open(p->journal, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && put_back(p, fd, r, undo, sizeof undo))
        std::snprintf(why, why_size, "%s; the old pair is kept", first);
    else
        std::snprintf(why, why_size,
                      "%s; putting the old pair back failed too (%s): the next make_table that "
                      "writes this pair puts it back",
                      first, fd >= 0 ? undo : std::strerror(errno));
    if (fd >= 0)
        close(fd);
    return false;
}

bool file_pair_commit(atomic_file files[2], char *why, int why_size) {
    for (int i = 0; i < 2; ++i)
        if (!atomic_file_close(&files[i])) {
            say(why, why_size, files[i].target, "cannot write", errno);
            atomic_file_discard(&files[0]);
            atomic_file_discard(&files[1]);
            return false;
        }
    if (files[0].in_place || files[1].in_place) {
        for (int i = 0; i < 2; ++i)
            if (!atomic_file_commit(&files[i])) {
                say(why, why_size, files[i].target, "cannot write", errno);
                atomic_file_discard(&files[1]);
                return false;
            }
        return true;
    }
    pair_place p;
    bool ok = lock_pair(&p, files[0].target, files[1].target, why, why_size);
    ok = ok && recover_locked(&p, why, why_size) && replace_locked(&p, files, why, why_size);
    unlock_pair(&p);
    atomic_file_discard(&files[0]);
    atomic_file_discard(&files[1]);
    return ok;
}

bool file_pair_recover(const char *first, const char *second, char *why, int why_size) {
    pair_place p;
    if (!lock_pair(&p, first, second, why, why_size))
        return false;
    bool ok = recover_locked(&p, why, why_size);
    unlock_pair(&p);
    return ok;
}

bool file_pair_none_unfinished(const char *path, char *why, int why_size) {
    char journal[ATOMIC_PATH_SIZE];
    struct stat st;
    if (std::snprintf(journal, sizeof journal, "%s%s", path, FILE_PAIR_JOURNAL_SUFFIX) >=
            (int)sizeof journal ||
        lstat(journal, &st) != 0)
        return true;
    return say(why, why_size, journal,
               "a replacement of this file with a second one (--c-source) was left unfinished; "
               "write that pair again to put it back",
               0);
}
