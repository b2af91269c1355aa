/*
 * Replaces a target in steps: open creates the temporary file, the caller writes to its stream,
 * close checks the writes and commit renames. A non-empty temp name marks a temporary file that
 * still exists, so the paths that remove or rename it also empty the name. Failures leave their
 * cause in errno, which the cleanup saves and restores.
 */
#include "atomic_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
    // snprintf returns the length the whole text needs without its NUL, so a result equal to
    // out_size already means a cut text.
    if (n < 0 || n >= out_size) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

bool atomic_file_open(atomic_file *file, const char *path) {
    file->stream = nullptr;
    file->temp[0] = '\0';
    int n = std::snprintf(file->target, sizeof file->target, "%s", path);
    int m = std::snprintf(file->temp, sizeof file->temp, "%s.XXXXXX", path);
    if (n < 0 || n >= (int)sizeof file->target || m < 0 || m >= (int)sizeof file->temp) {
        file->temp[0] = '\0';
        errno = ENAMETOOLONG;
        return false;
    }
    // mkstemp makes a new file of its own (never follows a planted link).
    int fd = mkstemp(file->temp);
    if (fd < 0) {
        file->temp[0] = '\0';
        return false;
    }
    // mkstemp creates the file 0600; give it the mode a new file normally gets.
    mode_t mask = umask(0);
    // Reading the mask meant replacing it, so it is put back at once; a mask of 022 then gives
    // mode 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    file->stream = fdopen(fd, "w");
    if (file->stream == nullptr) {
        int saved = errno;
        close(fd);
        unlink(file->temp);
        file->temp[0] = '\0';
        errno = saved;
        return false;
    }
    return true;
}

bool atomic_file_close(atomic_file *file) {
    // Closing again succeeds as long as a temporary file still waits for its rename.
    if (file->stream == nullptr)
        return file->temp[0] != '\0';
    // ferror remembers an earlier failed write whose errno may be gone, hence EIO. The first
    // failure is the one reported, and the stream is closed either way.
    bool failed = std::ferror(file->stream) != 0;
    int saved = failed ? EIO : 0;
    if (std::fflush(file->stream) != 0 && !failed) {
        failed = true;
        saved = errno;
    }
    if (std::fclose(file->stream) != 0 && !failed) {
        failed = true;
        saved = errno;
    }
    file->stream = nullptr;
    if (failed)
        errno = saved;
    return !failed;
}

bool atomic_file_commit(atomic_file *file) {
    if (file->stream != nullptr && !atomic_file_close(file)) {
        atomic_file_discard(file);
        return false;
    }
    if (std::rename(file->temp, file->target) != 0) {
        int saved = errno;
        atomic_file_discard(file);
        errno = saved;
        return false;
    }
    file->temp[0] = '\0';
    return true;
}

void atomic_file_discard(atomic_file *file) {
    int saved = errno;
    if (file->stream != nullptr) {
        std::fclose(file->stream);
        file->stream = nullptr;
    }
    if (file->temp[0] != '\0') {
        unlink(file->temp);
        file->temp[0] = '\0';
    }
    errno = saved;
}

bool atomic_target_blocked(const char *path) {
    struct stat st;
    // lstat, because rename replaces a symbolic link itself: a link to a directory does not block.
    if (lstat(path, &st) != 0)
        return false;  // absent (or unreadable): the rename itself will tell
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return true;
    }
    return false;
}
