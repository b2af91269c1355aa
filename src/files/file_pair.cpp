// A pair of files (see file_pair.h) as a file set (file_set.h): the header,
// recorded by its name, and the source, recorded by its path relative to
// the header's directory ("src/t.c", "../src/t.c"), so the journal still
// names it after the file system comes back under another device number or
// the directory is copied. The journal is "FIRST.commit" beside the header.
//
// A journal found by the next writer of the same pair (the same header,
// and a source that its recorded path reaches) puts the old pair back
// before it writes; one of another pair, or alone, refuses. The journal of
// the builds before this one ("wmm_ss pair 1", naming the source's
// directory by device and inode) is read too, for its old texts.
#include "file_pair.h"
#include "file_set.h"
#include "table_journal.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char FILE_PAIR_JOURNAL_SUFFIX[] = ".commit";

// The two files, their directories (open and locked) and the journal.
struct pair_place {
    const char *path[2];
    const char *base[2];
    char dir[2][ATOMIC_PATH_SIZE];
    int dir_fd[2];  // dir_fd[1] is -1 when both are in one directory
    char journal[ATOMIC_PATH_SIZE];
    char journal_name[ATOMIC_PATH_SIZE];
    char source_recorded[ATOMIC_PATH_SIZE];  // the source's path from the header's directory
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

// The path of directory to from directory from, both absolute and free of
// links, "." and ".." (as realpath gives them): "." when they are one.
static bool relative_dir(const char *from, const char *to, char *out, int size) {
    size_t i = 0, common = 0;
    while (from[i] != '\0' && from[i] == to[i])
        if (from[i++] == '/')
            common = i;
    if ((from[i] == '\0' || from[i] == '/') && (to[i] == '\0' || to[i] == '/'))
        common = i;
    int n = 0;
    for (const char *p = from + common; *p != '\0'; ++p)
        if (*p != '/' && (p == from + common || p[-1] == '/'))
            n += std::snprintf(out + n, size > n ? size - n : 0, "%s..", n > 0 ? "/" : "");
    const char *rest = to + common;
    while (*rest == '/')
        ++rest;
    if (*rest != '\0')
        n += std::snprintf(out + n, size > n ? size - n : 0, "%s%s", n > 0 ? "/" : "", rest);
    else if (n == 0)
        n = std::snprintf(out, size, ".");
    return n < size;
}

// Opens and locks the directories of first and second.
static bool lock_pair(pair_place *p, const char *first, const char *second, char *why, int why_size) {
    p->path[0] = first;
    p->path[1] = second;
    p->dir_fd[0] = p->dir_fd[1] = -1;
    struct stat st[2];
    char real[2][PATH_MAX];
    for (int i = 0; i < 2; ++i) {
        bool split = split_path(p->path[i], p->dir[i], ATOMIC_PATH_SIZE, &p->base[i]);
        if (split)
            p->dir_fd[i] = open(p->dir[i], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (!split || p->dir_fd[i] < 0 || fstat(p->dir_fd[i], &st[i]) != 0 ||
            realpath(p->dir[i], real[i]) == nullptr) {
            int error = errno;
            unlock_pair(p);
            return say(why, why_size, split ? p->dir[i] : p->path[i], split ? "cannot open" : "cannot write",
                       error);
        }
    }
    char relative[ATOMIC_PATH_SIZE];
    if (table_same_file(st[0], st[1])) {
        close(p->dir_fd[1]);  // one directory, locked once
        p->dir_fd[1] = -1;
        std::snprintf(relative, sizeof relative, ".");
    } else if (!relative_dir(real[0], real[1], relative, sizeof relative)) {
        unlock_pair(p);
        return say(why, why_size, second, "cannot write", ENAMETOOLONG);
    }
    int n = std::snprintf(p->journal, sizeof p->journal, "%s%s", first, FILE_PAIR_JOURNAL_SUFFIX);
    int m = std::snprintf(p->journal_name, sizeof p->journal_name, "%s%s", p->base[0], FILE_PAIR_JOURNAL_SUFFIX);
    int r = std::strcmp(relative, ".") == 0
                ? std::snprintf(p->source_recorded, sizeof p->source_recorded, "%s", p->base[1])
                : std::snprintf(p->source_recorded, sizeof p->source_recorded, "%s/%s", relative, p->base[1]);
    if (n >= (int)sizeof p->journal || m >= (int)sizeof p->journal_name || r >= (int)sizeof p->source_recorded) {
        unlock_pair(p);
        return say(why, why_size, first, "cannot write", ENAMETOOLONG);
    }
    const int fds[TABLE_LOCK_DIRS] = {p->dir_fd[0], p->dir_fd[1], -1};
    const char *names[TABLE_LOCK_DIRS] = {p->dir[0], p->dir[1], nullptr};
    if (!table_lock_dirs(fds, names, TABLE_LOCK_WAIT_MS, why, why_size)) {
        unlock_pair(p);
        return false;
    }
    return true;
}

// The pair as a file set, with the temporary files of files[0..1] as the
// new texts when files is not null.
static void pair_set(const pair_place *p, const atomic_file *files, file_set *set) {
    set->count = 2;
    for (int i = 0; i < 2; ++i) {
        file_set_member &m = set->file[i];
        m.dir_fd = p->dir_fd[i] >= 0 ? p->dir_fd[i] : p->dir_fd[0];
        m.name = p->base[i];
        std::snprintf(m.recorded, sizeof m.recorded, "%s", i == 0 ? p->base[0] : p->source_recorded);
        std::snprintf(m.shown, sizeof m.shown, "%s", p->path[i]);
        m.temp = nullptr;
        if (files != nullptr) {
            char dir[ATOMIC_PATH_SIZE];
            split_path(files[i].temp, dir, sizeof dir, &m.temp);
        }
        m.text = nullptr;
        m.length = 0;
    }
    set->dir_fd = p->dir_fd[0];
    set->name = p->journal_name;
    std::snprintf(set->shown, sizeof set->shown, "%s", p->journal);
    set->max_size = FILE_PAIR_MAX_SIZE;
    set->kind = "pair";
    set->next_run = "the next make_table that writes this pair";
    set->missing_why = "";
}

static const char PAIR1[16] = "wmm_ss pair 1\n";

// The journal of the builds before: PAIR1, the source's directory (device
// and inode, uint64 each), the old lengths (int64, -1 for none) and modes
// (uint32, never used) of the two, the source's name (256 bytes), the old
// texts and an FNV-1a checksum of everything before it.
static file_set_legacy read_pair1(const file_set *set, int fd, long size, const char *head, int got,
                                  file_set_old *old, char *why, int why_size) {
    struct {
        char magic[16];
        uint64_t dev, ino;
        int64_t length[2];
        uint32_t mode[2];
        char second_name[256];
    } r;
    if (got < 16 || std::memcmp(head, PAIR1, sizeof PAIR1) != 0)
        return file_set_legacy::not_one;
    bool whole = size >= (long)sizeof r + 8 && journal_read_at(fd, &r, sizeof r, 0) &&
                 std::memchr(r.second_name, '\0', sizeof r.second_name) != nullptr;
    long end = sizeof r;
    for (int i = 0; whole && i < 2; ++i) {
        whole = r.length[i] >= -1 && r.length[i] <= FILE_PAIR_MAX_SIZE;
        old->length[i] = static_cast<long>(r.length[i]);
        old->offset[i] = end;
        end += r.length[i] > 0 ? static_cast<long>(r.length[i]) : 0;
    }
    if (!whole || end + 8 != size || !journal_sum_holds(fd, FNV_START, 0, end)) {
        std::snprintf(why, why_size,
                      "%s: the journal of a replacement under way is damaged: the pair there may be a mix "
                      "of two and is not used; nothing was changed",
                      set->shown);
        return file_set_legacy::refuse;
    }
    struct stat dir;
    if (fstat(set->file[1].dir_fd, &dir) == 0 && r.dev == static_cast<uint64_t>(dir.st_dev) &&
        r.ino == static_cast<uint64_t>(dir.st_ino) && std::strcmp(r.second_name, set->file[1].name) == 0)
        return file_set_legacy::put_back;
    std::snprintf(why, why_size,
                  "%s: a replacement with %.255s (in the directory it was written to) was left "
                  "unfinished; write that pair again to put it back",
                  set->shown, r.second_name);
    return file_set_legacy::refuse;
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
    if (ok) {
        file_set set;
        pair_set(&p, nullptr, &set);
        ok = file_set_recover(&set, false, read_pair1, why, why_size);
        pair_set(&p, files, &set);
        ok = ok && file_set_replace(&set, why, why_size);
        if (ok)
            files[0].temp[0] = files[1].temp[0] = '\0';  // renamed
        unlock_pair(&p);
    }
    atomic_file_discard(&files[0]);
    atomic_file_discard(&files[1]);
    return ok;
}

bool file_pair_recover(const char *first, const char *second, char *why, int why_size) {
    pair_place p;
    if (!lock_pair(&p, first, second, why, why_size))
        return false;
    file_set set;
    pair_set(&p, nullptr, &set);
    bool ok = file_set_recover(&set, false, read_pair1, why, why_size);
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
