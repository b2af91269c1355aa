#include "checked_output.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

void guard_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            int held = open("/dev/null", O_RDONLY);
            if (held >= 0 && held != fd)
                close(held);  // a lower number was free after all: leave it
        }
    std::signal(SIGXFSZ, SIG_IGN);
}

// A stream can also fail without a call returning an error (a flush made
// on the way to reading the input): the flag is checked too.
static int noted(checked_output *out, int result) {
    if ((result < 0 || std::ferror(out->stream)) && out->error == 0)
        out->error = errno != 0 ? errno : EIO;
    return result;
}

int out_printf(checked_output *out, const char *format, ...) {
    va_list args;
    va_start(args, format);
    errno = 0;
    int n = std::vfprintf(out->stream, format, args);
    va_end(args);
    return noted(out, n);
}

int out_puts(checked_output *out, const char *text) {
    errno = 0;
    return noted(out, std::fputs(text, out->stream));
}

bool out_finish(checked_output *out, const char *program, const char *name) {
    errno = 0;
    noted(out, std::fflush(out->stream));
    if (out->error == 0)
        return true;
    std::fprintf(stderr, "%s: %s: cannot write: %s\n", program, name, std::strerror(out->error));
    return false;
}
