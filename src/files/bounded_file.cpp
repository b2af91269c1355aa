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
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::snprintf(why, why_size, "%s: not a regular file", path);
        close(fd);
        return false;
    }
    long n = 0;
    int error = 0;
    while (n < max && error == 0) {
        ssize_t got = read(fd, text + n, static_cast<size_t>(max - n));
        if (got == 0)
            break;
        if (got > 0)
            n += got;
        else if (errno != EINTR)
            error = errno;
    }
    char extra;
    *cut = error == 0 && n == max && read(fd, &extra, 1) == 1;
    close(fd);
    if (error != 0) {
        std::snprintf(why, why_size, "%s: cannot read: %s", path, std::strerror(error));
        return false;
    }
    *length = n;
    return true;
}
