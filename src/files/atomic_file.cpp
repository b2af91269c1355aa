/*
 * Replaces a file in one step: the new contents go to a temporary beside the target, are flushed
 * to disk and then renamed over it, so a reader finds the old file or the complete new one.
 * Opening gives a stdio stream whose output passes through write_through; the caller then either
 * commits or discards. A target that exists but is not a regular file is written directly, without
 * that guarantee. Failures are told by errno, which the cleanup paths save and restore, and an
 * empty temp name means there is no temporary to remove.
 */
#include "atomic_file.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool join_path(char *out, int out_size, const char *dir, const char *name) {
    int n;
    if (dir == nullptr || dir[0] == '\0')
        n = std::snprintf(out, out_size, "%s", name);
    else if (dir[std::strlen(dir) - 1] == '/')
        n = std::snprintf(out, out_size, "%s%s", dir, name);
    else
        n = std::snprintf(out, out_size, "%s/%s", dir, name);
    // snprintf returns the length it needed, so a result of out_size or more means the path was
    // cut.
    if (n < 0 || n >= out_size) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

// Splits without changing path: "a/b" gives "a" and "b", "/x" gives "/" and "x", and a bare "x"
// gives ".". *base points into path and lives only as long as it does.
bool split_path(const char *path, char *dir, int dir_size, const char **base) {
    int end = static_cast<int>(std::strlen(path));
    while (end > 1 && path[end - 1] == '/')
        --end;
    const char *slash = nullptr;
    for (int i = 0; i < end; ++i)
        if (path[i] == '/')
            slash = path + i;
    int n;
    if (slash == nullptr) {
        n = std::snprintf(dir, dir_size, ".");
        *base = path;
    } else {
        int length = slash == path ? 1 : static_cast<int>(slash - path);
        n = std::snprintf(dir, dir_size, "%.*s", length, path);
        *base = slash + 1;
    }
    if (n < 0 || n >= dir_size) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

// A rename is sure to survive a crash only once the directory holding the name has been flushed as
// well.
bool sync_parent_dir(const char *path) {
    char dir[ATOMIC_PATH_SIZE];
    const char *base;
    if (!split_path(path, dir, sizeof dir, &base))
        return false;
    int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Some file systems cannot flush a directory and say so with EINVAL.
    bool ok = fsync(fd) == 0 || errno == EINVAL;
    int saved = errno;
    close(fd);
    errno = saved;
    return ok;
}

// The process id in a temporary file's name "BASE.tmp.PID.XXXXXX", or 0 when
// name is not one of base's temporaries.
static long temp_writer(const char *name, const char *base) {
    size_t n = std::strlen(base);
    if (std::strncmp(name, base, n) != 0 || std::strncmp(name + n, ".tmp.", 5) != 0)
        return 0;
    const char *p = name + n + 5;
    long pid = 0;
    // The bound stops after nine digits at most, so the number fits a 32-bit pid_t; a longer one
    // then fails the test for the dot. With base "out.h", the name "out.h.tmp.412.aB3dE9" gives
    // 412.
    for (; *p >= '0' && *p <= '9' && pid < 100000000; ++p)
        pid = pid * 10 + (*p - '0');
    if (*p != '.' || std::strlen(p + 1) != 6)
        return 0;
    return pid;
}

void atomic_remove_stale_at(int dir_fd, const char *base) {
    int saved = errno;
    // closedir closes the descriptor its stream was given, so it gets a duplicate and the caller's
    // dir_fd stays open.
    int fd = dup(dir_fd);
    DIR *d = fd >= 0 ? fdopendir(fd) : nullptr;
    if (d == nullptr && fd >= 0)
        close(fd);
    if (d != nullptr) {
        // A duplicate shares its read position with the original, which may already have been
        // moved.
        rewinddir(d);
        while (const dirent *entry = readdir(d)) {
            long pid = temp_writer(entry->d_name, base);
            // kill(pid, 0) fails with ESRCH only when no such process runs.
            if (pid > 0 && pid != getpid() && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                unlinkat(dir_fd, entry->d_name, 0);
        }
        closedir(d);
    }
    errno = saved;
}

void atomic_remove_stale(const char *path) {
    int saved = errno;
    char dir[ATOMIC_PATH_SIZE];
    const char *base;
    int fd = split_path(path, dir, sizeof dir, &base) ? open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (fd >= 0) {
        atomic_remove_stale_at(fd, base);
        close(fd);
    }
    errno = saved;
}

// Every write goes through here, so that the errno of the first one that
// fails is kept for the message (stdio alone keeps only a flag).
static ssize_t write_through(void *cookie, const char *data, size_t size) {
    atomic_file *file = static_cast<atomic_file *>(cookie);
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(file->fd, data + done, size - done);
        // A signal that arrives before anything was written is no failure; the same bytes are
        // tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (file->error == 0)
                file->error = n < 0 ? errno : EIO;
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// The stream keeps a pointer to file, so the struct must not move while it is open. No close
// function is given, so fclose leaves fd open for the fsync that follows.
static bool attach_stream(atomic_file *file) {
    cookie_io_functions_t io = {nullptr, write_through, nullptr, nullptr};
    file->stream = fopencookie(file, "w", io);
    return file->stream != nullptr;
}

// A target that exists and is not a regular file.
static bool written_in_place(const char *path) {
    struct stat st;
    return lstat(path, &st) == 0 && !S_ISREG(st.st_mode);
}

// The kernel's rule for protected links, whatever the system's setting: a
// link in a sticky directory anyone may write (/tmp) is followed only when
// this user or the directory's owner made it.
static bool planted_link(const char *path, const struct stat &link) {
    char dir[ATOMIC_PATH_SIZE];
    const char *base;
    struct stat st;
    return S_ISLNK(link.st_mode) && split_path(path, dir, sizeof dir, &base) && stat(dir, &st) == 0 &&
           (st.st_mode & S_ISVTX) != 0 && (st.st_mode & S_IWOTH) != 0 && link.st_uid != geteuid() &&
           link.st_uid != st.st_uid;
}

bool atomic_file_open(atomic_file *file, const char *path) {
    // Set before the first return that can fail, so that a discard after a failed open finds
    // nothing to release.
    file->stream = nullptr;
    file->fd = -1;
    file->error = 0;
    file->in_place = false;
    file->temp[0] = '\0';
    int n = std::snprintf(file->target, sizeof file->target, "%s", path);
    if (n < 0 || n >= (int)sizeof file->target) {
        errno = ENAMETOOLONG;
        return false;
    }

    struct stat link;
    if (lstat(path, &link) == 0 && planted_link(path, link)) {
        errno = EACCES;
        return false;
    }
    if (written_in_place(path)) {
        struct stat st;
        // stat follows links, so a link to a directory is refused here too.
        if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return false;
        }
        file->in_place = true;
        // The old contents of a file reached through a link are gone from here on, and a discard
        // cannot bring them back. O_NOCTTY keeps a terminal from becoming the controlling one.
        file->fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
    } else {
        atomic_remove_stale(path);
        // The temporary stands in the target's own directory because rename cannot cross file
        // systems. The pattern is the one temp_writer recognises.
        int m = std::snprintf(file->temp, sizeof file->temp, "%s.tmp.%ld.XXXXXX", path,
                              static_cast<long>(getpid()));
        if (m < 0 || m >= (int)sizeof file->temp) {
            file->temp[0] = '\0';
            errno = ENAMETOOLONG;
            return false;
        }
        // mkstemp makes a new file of its own (never follows a planted link).
        file->fd = mkostemp(file->temp, O_CLOEXEC);
        if (file->fd >= 0) {
            // mkstemp creates the file 0600; give it the mode a new file normally gets.
            mode_t mask = umask(0);
            // The mask can be read only by setting it, hence the pair of calls. A mask of 022
            // gives the file mode 0644.
            umask(mask);
            fchmod(file->fd, 0666 & ~mask);
        }
    }
    if (file->fd < 0) {
        file->temp[0] = '\0';
        return false;
    }
    if (!attach_stream(file)) {
        int saved = errno;
        close(file->fd);
        file->fd = -1;
        if (file->temp[0] != '\0')
            unlink(file->temp);
        file->temp[0] = '\0';
        errno = saved;
        return false;
    }
    return true;
}

static void note_error(atomic_file *file, int error) {
    if (file->error == 0)
        file->error = error;
}

// Flushes and closes the stream before fd, since the last buffered bytes still pass through
// write_through. An error on the way does not stop the closing; the first one is kept and reported
// at the end.
bool atomic_file_close(atomic_file *file) {
    if (file->stream != nullptr) {
        if (std::fflush(file->stream) != 0)
            note_error(file, EIO);  // write_through has kept the real one
        std::fclose(file->stream);
        file->stream = nullptr;
    }
    if (file->fd >= 0) {
        // A device or a pipe written in place has nothing to flush.
        struct stat st;
        bool regular = fstat(file->fd, &st) == 0 && S_ISREG(st.st_mode);
        // Delayed write errors can first show here, before the rename could put a damaged file in
        // place.
        if (regular && fsync(file->fd) != 0)
            note_error(file, errno);
        if (close(file->fd) != 0)
            note_error(file, errno);
        file->fd = -1;
    }
    if (file->error != 0) {
        errno = file->error;
        return false;
    }
    // Neither in place nor with a temporary: the file was never opened, or is already committed or
    // discarded.
    if (!file->in_place && file->temp[0] == '\0') {
        errno = EBADF;
        return false;
    }
    return true;
}

bool atomic_file_commit(atomic_file *file) {
    if (!atomic_file_close(file)) {
        atomic_file_discard(file);
        return false;
    }
    if (file->in_place)
        return true;
    if (std::rename(file->temp, file->target) != 0) {
        int saved = errno;
        atomic_file_discard(file);
        errno = saved;
        return false;
    }
    // The temporary's name no longer exists, so a later discard must not try to unlink it.
    file->temp[0] = '\0';
    // False here means only that the directory could not be flushed; the new file already stands
    // under the target's name.
    return sync_parent_dir(file->target);
}

// Each part is released only if still held, so calling this again, or after a commit, does
// nothing. fclose may still write out buffered bytes, so it comes before fd is closed.
void atomic_file_discard(atomic_file *file) {
    int saved = errno;
    if (file->stream != nullptr) {
        std::fclose(file->stream);
        file->stream = nullptr;
    }
    if (file->fd >= 0) {
        close(file->fd);
        file->fd = -1;
    }
    if (file->temp[0] != '\0') {
        unlink(file->temp);
        file->temp[0] = '\0';
    }
    errno = saved;
}
