/*
 * Reads a regular file into the caller's buffer up to a bound; the path version only opens and
 * closes the descriptor around the other, which checks and reads.
 */
#include "bounded_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool read_bounded_file(const char *path, char *text, long max, long *length, bool *cut, char *why,
                       int why_size) {
    *length = 0;
    *cut = false;
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        std::snprintf(why, why_size, "%s: cannot open: %s", path, std::strerror(errno));
        return false;
    }
    bool ok = read_bounded_fd(fd, path, text, max, length, cut, why, why_size);
    close(fd);
    return ok;
}

bool read_bounded_fd(int fd, const char *path, char *text, long max, long *length, bool *cut, char *why,
                     int why_size) {
    *length = 0;
    *cut = false;
    struct stat st;
    // Tested on the open descriptor, so the file checked is the one read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::snprintf(why, why_size, "%s: not a regular file", path);
        return false;
    }
    long n = 0;
    int error = 0;
    while (n < max && error == 0) {
        // The explicit offset leaves the descriptor's own position alone; a short or interrupted
        // read goes round again.
        ssize_t got = pread(fd, text + n, static_cast<size_t>(max - n), n);
        if (got == 0)
            break;
        if (got > 0)
            n += got;
        else if (errno != EINTR)
            error = errno;
    }
    // Tells an exact fit from a longer file: with max 10, a 10-byte file yields 0 here, an 11-byte
    // one 1.
    char extra;
    *cut = error == 0 && n == max && pread(fd, &extra, 1, n) == 1;
    if (error != 0) {
        std::snprintf(why, why_size, "%s: cannot read: %s", path, std::strerror(error));
        return false;
    }
    *length = n;
    return true;
}
