#include "table_commit.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

const char TABLE_COMMIT_FILE[] = "wmm_ss.commit";

int (*table_commit_hook)(const char *step, int file) = nullptr;

const char TABLE_RATES_DIR[] = "rates";

// The record: MAGIC, then for each file its old and its new length (-1 for
// a file that does not exist), then those texts in the same order, then an
// FNV-1a checksum of everything before it. Version 2 holds the twelve files
// of a table and its rates; version 1, which earlier runs wrote, the six of
// the table alone.
static const char MAGIC[16] = {'w', 'm', 'm', '_', 's', 's', ' ', 'c',
                               'o', 'm', 'm', 'i', 't', ' ', '2', '\n'};
constexpr int MAGIC_VERSION = 14;  // MAGIC[MAGIC_VERSION] is '1' or '2'
constexpr int IMAGES = 2 * TABLE_SET_FILES;  // old of file i at 2i, new at 2i + 1
constexpr int64_t ABSENT = -1;
constexpr long header_size(int files) { return sizeof MAGIC + 2 * files * sizeof(int64_t); }
constexpr long HEADER_SIZE = header_size(TABLE_SET_FILES);
constexpr long RECORD_MAX = HEADER_SIZE + IMAGES * (long)TABLE_FILE_MAX_SIZE + 8;
constexpr int CHUNK = 4096;

enum { OLD = 0, NEW = 1 };

struct record_index {
    int files;  // TABLE_SET_FILES, or TABLE_FILE_COUNT in a version 1 record
    int64_t length[IMAGES];
    long offset[IMAGES];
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

static const char *shown_dir(const char *dir) { return dir[0] != '\0' ? dir : "."; }

static bool fail(char *why, int why_size, const char *what, const char *path, int error) {
    std::snprintf(why, why_size, "%s: %s: %s", path, what, std::strerror(error));
    return false;
}

static bool write_all(int fd, const void *data, size_t size, uint64_t *sum) {
    const char *p = static_cast<const char *>(data);
    *sum = fnv1a(*sum, data, size);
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

// Files 0..5 are the table's, in the locked directory; 6..11 its rates', in
// the rates directory beside them.
static const char *set_file_name(int file, char *name) {
    if (file < TABLE_FILE_COUNT)
        return TABLE_FILE_NAMES[file];
    std::snprintf(name, ATOMIC_PATH_SIZE, "%s/%s", TABLE_RATES_DIR,
                  TABLE_FILE_NAMES[file - TABLE_FILE_COUNT]);
    return name;
}

static bool target_path(const table_lock *lock, int file, char *path) {
    char name[ATOMIC_PATH_SIZE];
    return join_path(path, ATOMIC_PATH_SIZE, lock->dir, set_file_name(file, name));
}

// True when the record has a rates file on either side.
static bool touches_rates(const record_index &index) {
    for (int k = 2 * TABLE_FILE_COUNT; k < 2 * index.files; ++k)
        if (index.length[k] != ABSENT)
            return true;
    return false;
}

// True when the record in fd is complete and its checksum holds; its index
// then says where each text lies.
static bool read_index(int fd, long size, record_index *index) {
    char header[HEADER_SIZE];
    if (size < header_size(TABLE_FILE_COUNT) + 8 || size > RECORD_MAX ||
        !read_at(fd, header, sizeof MAGIC, 0) ||
        std::memcmp(header, MAGIC, MAGIC_VERSION) != 0 || header[MAGIC_VERSION + 1] != '\n')
        return false;
    if (header[MAGIC_VERSION] == '2')
        index->files = TABLE_SET_FILES;
    else if (header[MAGIC_VERSION] == '1')
        index->files = TABLE_FILE_COUNT;
    else
        return false;
    long header_length = header_size(index->files);
    if (size < header_length + 8 || !read_at(fd, header, static_cast<size_t>(header_length), 0))
        return false;
    long offset = header_length;
    for (int k = 2 * index->files; k < IMAGES; ++k)
        index->length[k] = ABSENT;
    for (int k = 0; k < 2 * index->files; ++k) {
        std::memcpy(&index->length[k], header + sizeof MAGIC + k * sizeof(int64_t), sizeof(int64_t));
        if (index->length[k] < ABSENT || index->length[k] > TABLE_FILE_MAX_SIZE)
            return false;
        index->offset[k] = offset;
        if (index->length[k] > 0)
            offset += static_cast<long>(index->length[k]);
    }
    if (offset + 8 != size)
        return false;
    uint64_t sum = FNV_START;
    char chunk[CHUNK];
    for (long at = 0; at < offset; at += CHUNK) {
        long n = offset - at < CHUNK ? offset - at : CHUNK;
        if (!read_at(fd, chunk, static_cast<size_t>(n), at))
            return false;
        sum = fnv1a(sum, chunk, static_cast<size_t>(n));
    }
    uint64_t stored;
    return read_at(fd, &stored, sizeof stored, offset) && stored == sum;
}

// True when path is a regular file holding exactly the text at offset in
// the record.
static bool holds_text(const char *path, int record, long offset, long length) {
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == length;
    char mine[CHUNK], theirs[CHUNK];
    for (long at = 0; same && at < length; at += CHUNK) {
        long n = length - at < CHUNK ? length - at : CHUNK;
        same = read_at(fd, mine, static_cast<size_t>(n), at) &&
               read_at(record, theirs, static_cast<size_t>(n), offset + at) &&
               std::memcmp(mine, theirs, static_cast<size_t>(n)) == 0;
    }
    close(fd);
    return same;
}

// Makes file hold its old or its new text (side) from the record.
static bool put_text(const table_lock *lock, const record_index &index, int file, int side,
                     char *why, int why_size) {
    char path[ATOMIC_PATH_SIZE];
    if (!target_path(lock, file, path))
        return fail(why, why_size, "cannot replace", TABLE_FILE_NAMES[file % TABLE_FILE_COUNT],
                    errno);
    int k = 2 * file + side;
    long length = static_cast<long>(index.length[k]);
    if (length == ABSENT) {
        if (unlink(path) != 0 && errno != ENOENT)
            return fail(why, why_size, "cannot remove", path, errno);
        return true;
    }
    if (holds_text(path, lock->fd, index.offset[k], length))
        return true;
    struct stat st;
    if (lstat(path, &st) == 0 && !S_ISREG(st.st_mode))
        return fail(why, why_size, "cannot replace", path, S_ISDIR(st.st_mode) ? EISDIR : EEXIST);

    atomic_file out;
    if (!atomic_file_open(&out, path))
        return fail(why, why_size, "cannot create", path, errno);
    char chunk[CHUNK];
    for (long at = 0; at < length; at += CHUNK) {
        long n = length - at < CHUNK ? length - at : CHUNK;
        if (!read_at(lock->fd, chunk, static_cast<size_t>(n), index.offset[k] + at)) {
            int saved = errno;
            atomic_file_discard(&out);
            return fail(why, why_size, "cannot read", lock->path, saved);
        }
        std::fwrite(chunk, 1, static_cast<size_t>(n), out.stream);
    }
    int injected = hook("written", file);
    if (injected != 0 || !atomic_file_close(&out)) {
        int saved = injected != 0 ? injected : errno;
        atomic_file_discard(&out);
        return fail(why, why_size, "cannot write", path, saved);
    }
    if ((injected = hook("rename", file)) != 0) {
        atomic_file_discard(&out);
        return fail(why, why_size, "cannot replace", path, injected);
    }
    if (!atomic_file_commit(&out))
        return fail(why, why_size, "cannot replace", path, errno);
    if ((injected = hook("renamed", file)) != 0)
        return fail(why, why_size, "cannot replace", path, injected);
    return true;
}

// Makes every file of the record hold one side of it.
static bool put_side(const table_lock *lock, const record_index &index, int side, char *why,
                     int why_size) {
    for (int file = 0; file < index.files; ++file)
        if (!put_text(lock, index, file, side, why, why_size))
            return false;
    char rates[ATOMIC_PATH_SIZE];
    if (touches_rates(index) && target_path(lock, TABLE_FILE_COUNT, rates) &&
        !sync_parent_dir(rates) && errno != ENOENT)
        return fail(why, why_size, "cannot flush", rates, errno);
    if (!sync_parent_dir(lock->path))
        return fail(why, why_size, "cannot flush", shown_dir(lock->dir), errno);
    return true;
}

static void remove_stale_temporaries(const table_lock *lock) {
    char path[ATOMIC_PATH_SIZE];
    for (int file = 0; file < TABLE_SET_FILES; ++file)
        if (target_path(lock, file, path))
            atomic_remove_stale(path);
}

// Empties the record: the replacement is over, one way or the other.
static void clear_record(const table_lock *lock) {
    if (ftruncate(lock->fd, 0) == 0)
        fsync(lock->fd);
}

// Step 2: finishes the replacement a record describes, or undoes it.
static bool recover(table_lock *lock, char *why, int why_size) {
    struct stat st;
    if (fstat(lock->fd, &st) != 0)
        return fail(why, why_size, "cannot read", lock->path, errno);
    if (st.st_size == 0)
        return true;
    record_index index;
    if (read_index(lock->fd, static_cast<long>(st.st_size), &index)) {
        char first[ATOMIC_PATH_SIZE + 200];
        if (!put_side(lock, index, NEW, first, sizeof first) &&
            !put_side(lock, index, OLD, why, why_size)) {
            std::snprintf(why, why_size,
                          "%s: a replacement of the table was left half done and can be neither "
                          "finished nor undone: %s",
                          shown_dir(lock->dir), first);
            return false;
        }
    }
    remove_stale_temporaries(lock);
    clear_record(lock);
    return true;
}

static double seconds_now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Opens the commit file; -1 with errno when it cannot be.
static int open_commit_file(const char *path, table_access access) {
    int fd = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0 && access == table_access::read &&
        (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            errno = EEXIST;
            return -1;
        }
    }
    return fd;
}

bool table_lock_take(table_lock *lock, const char *dir, table_access access, int wait_ms,
                     char *why, int why_size) {
    lock->fd = -1;
    if (std::snprintf(lock->dir, sizeof lock->dir, "%s", dir) >= (int)sizeof lock->dir ||
        !join_path(lock->path, sizeof lock->path, dir, TABLE_COMMIT_FILE))
        return fail(why, why_size, "cannot lock", shown_dir(dir), ENAMETOOLONG);
    double deadline = seconds_now() + wait_ms / 1000.0;
    for (;;) {
        int fd = open_commit_file(lock->path, access);
        if (fd < 0) {
            if (access == table_access::read && errno == ENOENT)
                return true;  // a directory this program cannot write
            return fail(why, why_size, "cannot create", lock->path, errno);
        }
        while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int error = errno;
            if (error != EWOULDBLOCK && error != EINTR) {
                close(fd);
                return fail(why, why_size, "cannot lock", lock->path, error);
            }
            if (seconds_now() > deadline) {
                close(fd);
                std::snprintf(why, why_size,
                              "%s: another program is writing or reading the table there; "
                              "waited %d s, try again later",
                              shown_dir(dir), wait_ms / 1000);
                return false;
            }
            timespec pause = {0, 2000000};
            nanosleep(&pause, nullptr);
        }
        // The holder we waited for may have removed the file: then the lock
        // is on a file no one else will see, and it is taken afresh.
        struct stat held, named;
        if (fstat(fd, &held) == 0 && lstat(lock->path, &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            lock->fd = fd;
            break;
        }
        close(fd);
    }
    int injected = hook("locked", -1);
    if (injected != 0)
        fail(why, why_size, "cannot lock", lock->path, injected);
    if (injected != 0 || !recover(lock, why, why_size)) {
        table_lock_release(lock);
        return false;
    }
    return true;
}

void table_lock_release(table_lock *lock) {
    if (lock->fd < 0)
        return;
    struct stat st;
    if (fstat(lock->fd, &st) == 0 && st.st_size == 0)
        unlink(lock->path);  // under the lock: see the check in table_lock_take
    close(lock->fd);
    lock->fd = -1;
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

// Step 3 for one target: opens it for its old text (fd -1 when it does not
// exist) after checking that a rename can replace it.
static bool check_target(const table_lock *lock, int file, int *fd, int64_t *length, char *why,
                         int why_size) {
    char path[ATOMIC_PATH_SIZE];
    *fd = -1;
    *length = ABSENT;
    if (!target_path(lock, file, path))
        return fail(why, why_size, "cannot replace", TABLE_FILE_NAMES[file % TABLE_FILE_COUNT],
                    errno);
    struct stat st;
    if (lstat(path, &st) != 0) {
        if (errno == ENOENT)
            return true;
        return fail(why, why_size, "cannot replace", path, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        std::snprintf(why, why_size, "%s: cannot replace: not a regular file", path);
        return false;
    }
    if (st.st_size > TABLE_FILE_MAX_SIZE) {
        std::snprintf(why, why_size, "%s: cannot replace: larger than any table file", path);
        return false;
    }
    // A file on a mount of its own (a bind mount) cannot be renamed over.
    struct statx target_x, dir_x;
    if (statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &target_x) == 0 &&
        statx(AT_FDCWD, lock->path, AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &dir_x) == 0 &&
        (target_x.stx_mask & dir_x.stx_mask & STATX_MNT_ID) != 0 &&
        target_x.stx_mnt_id != dir_x.stx_mnt_id)
        return fail(why, why_size, "cannot replace", path, EBUSY);
    // In a sticky directory only the owner of a file (or of the directory)
    // may replace it.
    uid_t me = geteuid();
    if (me != 0 && st.st_uid != me) {
        char dir[ATOMIC_PATH_SIZE];
        struct stat d;
        if (join_path(dir, sizeof dir, lock->dir, ".") && stat(dir, &d) == 0 &&
            (d.st_mode & S_ISVTX) != 0 && d.st_uid != me)
            return fail(why, why_size, "cannot replace", path, EPERM);
    }
    *fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (*fd < 0)
        return fail(why, why_size, "cannot read", path, errno);
    int flags = 0;
    if (ioctl(*fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)))
        return fail(why, why_size, "cannot replace", path, EPERM);
    if (fstat(*fd, &st) != 0)
        return fail(why, why_size, "cannot read", path, errno);
    *length = st.st_size;
    return true;
}

static void close_all(int fds[TABLE_SET_FILES]) {
    for (int i = 0; i < TABLE_SET_FILES; ++i)
        if (fds[i] >= 0)
            close(fds[i]);
}

// Step 4: the record, from the old files (open in old) and the new texts.
static bool write_record(const table_lock *lock, const int old[TABLE_SET_FILES],
                         const record_index &index, const char *const texts[], char *why,
                         int why_size) {
    uint64_t sum = FNV_START;
    char header[HEADER_SIZE];
    std::memcpy(header, MAGIC, sizeof MAGIC);
    for (int k = 0; k < IMAGES; ++k)
        std::memcpy(header + sizeof MAGIC + k * sizeof(int64_t), &index.length[k], sizeof(int64_t));
    if (ftruncate(lock->fd, 0) != 0 || lseek(lock->fd, 0, SEEK_SET) != 0 ||
        !write_all(lock->fd, header, sizeof header, &sum))
        return fail(why, why_size, "cannot write", lock->path, errno);
    if (int injected = hook("record begun", -1))
        return fail(why, why_size, "cannot write", lock->path, injected);
    char chunk[CHUNK];
    for (int file = 0; file < TABLE_SET_FILES; ++file) {
        long length = static_cast<long>(index.length[2 * file + OLD]);
        for (long at = 0; at < length; at += CHUNK) {
            long n = length - at < CHUNK ? length - at : CHUNK;
            if (!read_at(old[file], chunk, static_cast<size_t>(n), at)) {
                char path[ATOMIC_PATH_SIZE];
                target_path(lock, file, path);
                return fail(why, why_size, "cannot read", path, errno);
            }
            if (!write_all(lock->fd, chunk, static_cast<size_t>(n), &sum))
                return fail(why, why_size, "cannot write", lock->path, errno);
        }
        long new_length = static_cast<long>(index.length[2 * file + NEW]);
        if (new_length > 0 && !write_all(lock->fd, texts[file], static_cast<size_t>(new_length), &sum))
            return fail(why, why_size, "cannot write", lock->path, errno);
    }
    uint64_t stored = sum;
    if (!write_all(lock->fd, &stored, sizeof stored, &sum) || fsync(lock->fd) != 0 ||
        !sync_parent_dir(lock->path))
        return fail(why, why_size, "cannot write", lock->path, errno);
    if (int injected = hook("committed", -1))
        return fail(why, why_size, "cannot write", lock->path, injected);
    return true;
}

// The rates directory, made (and its parent flushed) when it is missing.
static bool make_rates_dir(const table_lock *lock, char *why, int why_size) {
    char path[ATOMIC_PATH_SIZE];
    if (!join_path(path, sizeof path, lock->dir, TABLE_RATES_DIR))
        return fail(why, why_size, "cannot create", TABLE_RATES_DIR, errno);
    if (mkdir(path, 0777) != 0) {
        if (errno == EEXIST)
            return true;  // a file of that name is found when its targets are checked
        return fail(why, why_size, "cannot create", path, errno);
    }
    if (!sync_parent_dir(path))
        return fail(why, why_size, "cannot flush", shown_dir(lock->dir), errno);
    return true;
}

bool table_commit(table_lock *lock, const char *const texts[TABLE_SET_FILES],
                  const int lengths[TABLE_SET_FILES], char *why, int why_size) {
    int old[TABLE_SET_FILES];
    record_index index;
    index.files = TABLE_SET_FILES;
    for (int i = 0; i < TABLE_SET_FILES; ++i)
        old[i] = -1;
    for (int file = TABLE_FILE_COUNT; file < TABLE_SET_FILES; ++file)
        if (texts[file] != nullptr && !make_rates_dir(lock, why, why_size))
            return false;
    for (int file = 0; file < TABLE_SET_FILES; ++file) {
        if (!check_target(lock, file, &old[file], &index.length[2 * file + OLD], why, why_size)) {
            close_all(old);
            return false;
        }
        index.length[2 * file + NEW] = texts[file] != nullptr ? lengths[file] : ABSENT;
    }
    long offset = HEADER_SIZE;
    for (int k = 0; k < IMAGES; ++k) {
        index.offset[k] = offset;
        if (index.length[k] > 0)
            offset += static_cast<long>(index.length[k]);
    }
    bool recorded = write_record(lock, old, index, texts, why, why_size);
    close_all(old);
    if (!recorded) {
        clear_record(lock);  // not committed: the old files were never touched
        return false;
    }

    char first[ATOMIC_PATH_SIZE + 200];
    if (put_side(lock, index, NEW, first, sizeof first)) {
        if (int injected = hook("replaced", -1))
            return fail(why, why_size, "cannot finish", lock->path, injected);
        clear_record(lock);
        return true;
    }
    char undo[ATOMIC_PATH_SIZE + 200];
    if (put_side(lock, index, OLD, undo, sizeof undo)) {
        clear_record(lock);
        std::snprintf(why, why_size, "%s; the old table is kept", first);
    } else {
        std::snprintf(why, why_size,
                      "%s; putting the old table back failed too (%s): the next run of a table "
                      "program finishes or undoes the replacement",
                      first, undo);
    }
    return false;
}
