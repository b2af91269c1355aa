// The table lock: flock on the table directory, its "rates" directory and
// a rate table read from elsewhere, taken in one order (see table_commit.h).
#include "table_commit.h"
#include "table_journal.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <initializer_list>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static const char *shown(const char *dir) {
    return dir[0] != '\0' ? dir : ".";
}

bool table_trusted(const table_lock *lock, const struct stat &st) {
    struct stat dir;
    return st.st_uid == geteuid() || (fstat(lock->dir_fd, &dir) == 0 && st.st_uid == dir.st_uid);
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

bool table_lock_dirs(const int fds[TABLE_LOCK_DIRS], const char *const names[TABLE_LOCK_DIRS], int wait_ms,
                     char *why, int why_size) {
    struct stat st[TABLE_LOCK_DIRS];
    int order[TABLE_LOCK_DIRS], count = 0;
    for (int k = 0; k < TABLE_LOCK_DIRS; ++k)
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
        refused =
            errno == ELOOP || errno == ENOTDIR ? "not a directory (a link or a file)" : std::strerror(errno);
    else if (fd >= 0 && !(fstat(fd, &st) == 0 && table_trusted(lock, st)))
        refused = "owned by neither the table directory's owner nor this user";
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
static bool foreign_rates_whole(const table_lock *lock, const char *rates_dir, char *why, int why_size) {
    struct stat st, here, there;
    const char *where = nullptr;
    int parent = openat(lock->foreign_fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fstatat(lock->foreign_fd, TABLE_COMMIT_FILE, &st, AT_SYMLINK_NOFOLLOW) == 0)
        where = "";
    else if (parent >= 0 && fstat(lock->foreign_fd, &here) == 0 &&
             fstatat(parent, TABLE_RATES_DIR, &there, AT_SYMLINK_NOFOLLOW) == 0 &&
             table_same_file(here, there) &&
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
    for (int k = 0; k < lock->held_count; ++k)
        close(lock->held[k].fd);
    lock->held_count = 0;
    for (int *fd : {&lock->dir_fd, &lock->rates_fd, &lock->foreign_fd})
        if (*fd >= 0) {
            close(*fd);  // and with it its flock
            *fd = -1;
        }
    lock->read_rates_fd = -1;
}

// Makes "rates" in the table directory when it is not there, before any
// lock is taken: an empty directory changes no table, and no lock is ever
// taken out of the order of table_lock_dirs.
static bool make_rates_dir(table_lock *lock, char *why, int why_size) {
    if (mkdirat(lock->dir_fd, TABLE_RATES_DIR, 0777) != 0 && errno != EEXIST) {
        int error = errno;
        char path[ATOMIC_PATH_SIZE];
        if (!join_path(path, sizeof path, lock->dir, TABLE_RATES_DIR))
            std::snprintf(path, sizeof path, "%s", TABLE_RATES_DIR);
        std::snprintf(why, why_size, "%s: cannot create: %s", path, std::strerror(error));
        return false;
    }
    if (table_flush_dir(lock->dir_fd))
        return true;
    std::snprintf(why, why_size, "%s: cannot flush its directory: %s", shown(lock->dir), std::strerror(errno));
    return false;
}

// A reader that may not open dir to lock it: the directory is held by an
// O_PATH descriptor (every file is still read relative to it), and what is
// read is checked afterwards (table_lock_read_whole). While a journal is
// there it waits, as long as a locked reader would, then refuses; so does
// a directory it cannot reach at all.
static bool take_unlocked(table_lock *lock, int error, int wait_ms, char *why, int why_size) {
    lock->dir_fd = error == EACCES ? open(shown(lock->dir), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
    if (lock->dir_fd < 0) {
        std::snprintf(why, why_size, "%s: cannot open: %s", shown(lock->dir), std::strerror(error));
        return false;
    }
    double deadline = seconds_now() + wait_ms / 1000.0;
    struct stat st;
    while (fstatat(lock->dir_fd, TABLE_COMMIT_FILE, &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
        if (seconds_now() > deadline) {
            close(lock->dir_fd);
            lock->dir_fd = -1;
            std::snprintf(why, why_size,
                          "%s: a replacement of the table there is under way or was left unfinished "
                          "(waited %d s), and this user may not open the directory to put it back: %s",
                          shown(lock->dir), wait_ms / 1000, std::strerror(error));
            return false;
        }
        timespec pause = {0, 2000000};
        nanosleep(&pause, nullptr);
    }
    lock->unlocked = true;
    return true;
}

bool table_lock_take(table_lock *lock, const char *dir, table_access access, int wait_ms, char *why,
                     int why_size, const char *rates_dir) {
    lock->dir_fd = lock->rates_fd = lock->foreign_fd = lock->read_rates_fd = -1;
    lock->writing = access != table_access::read;
    lock->unlocked = false;
    lock->held_count = 0;
    lock->read_rates_error = 0;
    lock->rates_why[0] = '\0';
    if (std::snprintf(lock->dir, sizeof lock->dir, "%s", dir) >= (int)sizeof lock->dir) {
        std::snprintf(why, why_size, "%.200s...: %s", dir, std::strerror(ENAMETOOLONG));
        return false;
    }
    lock->dir_fd = open(shown(dir), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock->dir_fd < 0) {
        // No writer with this program's rights can be at work in a
        // directory it may not open.
        int error = errno;
        if (access == table_access::read && rates_dir == nullptr)
            return take_unlocked(lock, error, wait_ms, why, why_size);
        std::snprintf(why, why_size, "%s: cannot open: %s", shown(dir), std::strerror(error));
        return false;
    }
    if (access == table_access::write_with_rates && !make_rates_dir(lock, why, why_size)) {
        close_fds(lock);
        return false;
    }
    lock->rates_fd = open_rates(lock);
    // A refused "rates" is not written, nor read as the table's rates.
    char own_rates[ATOMIC_PATH_SIZE];
    size_t given = rates_dir != nullptr ? std::strlen(rates_dir) : 0;
    while (given > 1 && rates_dir[given - 1] == '/')
        --given;
    bool reads_own = rates_dir != nullptr && join_path(own_rates, sizeof own_rates, dir, TABLE_RATES_DIR) &&
                     std::strlen(own_rates) == given && std::strncmp(own_rates, rates_dir, given) == 0;
    if ((lock->writing || reads_own) && lock->rates_why[0] != '\0') {
        std::snprintf(why, why_size, "%s", lock->rates_why);
        close_fds(lock);
        return false;
    }
    if (rates_dir != nullptr) {
        // One that cannot be opened is not read either: its reader says why.
        lock->foreign_fd = reads_own ? -1 : open(rates_dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        lock->read_rates_error = lock->foreign_fd < 0 ? errno : 0;
        lock->read_rates_fd = reads_own ? lock->rates_fd : lock->foreign_fd;
        if (reads_own && lock->rates_fd < 0)
            lock->read_rates_error = ENOENT;
        struct stat a, b;
        for (int own : {lock->dir_fd, lock->rates_fd})
            if (lock->foreign_fd >= 0 && own >= 0 && fstat(lock->foreign_fd, &a) == 0 &&
                fstat(own, &b) == 0 && table_same_file(a, b)) {
                close(lock->foreign_fd);  // the table's own, locked with it
                lock->foreign_fd = -1;
                lock->read_rates_fd = own;
            }
    }
    char rates_name[ATOMIC_PATH_SIZE];
    if (!join_path(rates_name, sizeof rates_name, dir, TABLE_RATES_DIR))
        std::snprintf(rates_name, sizeof rates_name, "%s", TABLE_RATES_DIR);
    const char *names[TABLE_LOCK_DIRS] = {shown(dir), rates_name, rates_dir};
    const int fds[TABLE_LOCK_DIRS] = {lock->dir_fd, lock->rates_fd, lock->foreign_fd};
    if (!table_lock_dirs(fds, names, wait_ms, why, why_size)) {
        close_fds(lock);
        return false;
    }
    int injected = table_hook("locked", -1);
    if (injected != 0)
        std::snprintf(why, why_size, "%s: cannot lock: %s", shown(dir), std::strerror(injected));
    if (injected != 0 || !table_journal_recover(lock, why, why_size) ||
        (lock->foreign_fd >= 0 && !foreign_rates_whole(lock, rates_dir, why, why_size))) {
        close_fds(lock);
        return false;
    }
    return true;
}

int table_lock_open(table_lock *lock, int dir_fd, const char *name) {
    if (int injected = table_hook("read", lock->held_count)) {
        errno = injected;
        return -1;
    }
    int fd = dir_fd < 0 ? (errno = lock->read_rates_error != 0 ? lock->read_rates_error : ENOENT, -1) : openat(dir_fd, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fd;
    if (lock->held_count == TABLE_LOCK_HELD || fstat(fd, &lock->held[lock->held_count].st) != 0) {
        close(fd);
        errno = EMFILE;
        return -1;
    }
    table_held_file &h = lock->held[lock->held_count++];
    h.fd = fd;
    h.dir_fd = dir_fd;
    std::snprintf(h.name, sizeof h.name, "%s", name);
    return fd;
}

static bool same_times(const timespec &a, const timespec &b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool table_lock_read_whole(const table_lock *lock) {
    if (!lock->unlocked)
        return true;
    struct stat st;
    if (fstatat(lock->dir_fd, TABLE_COMMIT_FILE, &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
        return false;
    for (int k = 0; k < lock->held_count; ++k) {
        const table_held_file &h = lock->held[k];
        struct stat named, now;
        if (fstatat(h.dir_fd, h.name, &named, 0) != 0 || !table_same_file(named, h.st) || fstat(h.fd, &now) != 0 ||
            now.st_size != h.st.st_size || !same_times(now.st_mtim, h.st.st_mtim) ||
            !same_times(now.st_ctim, h.st.st_ctim))
            return false;
    }
    return fstatat(lock->dir_fd, TABLE_COMMIT_FILE, &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

void table_lock_release(table_lock *lock) {
    close_fds(lock);
}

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
