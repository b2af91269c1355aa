/*
 * Gives the fuzz targets a way to stop on a broken property, one scratch directory per process,
 * and whole-file reads and writes. The directory is made on the first request and its path stays
 * in a static buffer, which the exit handler reads to delete it. File helpers report errors by
 * return value; a directory that cannot be made ends in fuzz_fail.
 */
#include "fuzz_support.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>
#include <sanitizer/common_interface_defs.h>

// The message goes where the sanitizers report, which stays open when
// libFuzzer silences the program's own standard error (-close_fd_mask=2).
void fuzz_fail(const char *what, const char *detail) {
    char message[1024];
    std::snprintf(message, sizeof message, "fuzz property broken: %s: %s", what, detail);
    __sanitizer_report_error_summary(message);
    // abort runs no atexit handlers, so the scratch directory and its files remain after a
    // failure.
    std::abort();
}

static char scratch[4096];

// The scratch directory holds plain files only.
static void remove_scratch_dir() {
    if (DIR *d = opendir(scratch)) {
        // Room for a path of 4095 characters, a slash, a 255-character name and the NUL: 4352,
        // which is 4096 + 256.
        char path[sizeof scratch + 256];
        while (dirent *e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
                std::snprintf(path, sizeof path, "%s/%s", scratch, e->d_name);
                unlink(path);
            }
        closedir(d);
    }
    rmdir(scratch);
}

const char *scratch_dir() {
    if (scratch[0] == '\0') {
        const char *base = std::getenv("TMPDIR");
        std::snprintf(scratch, sizeof scratch, "%s/declination-fuzz-XXXXXX", base && *base ? base : "/tmp");
        if (mkdtemp(scratch) == nullptr)
            fuzz_fail("scratch directory", std::strerror(errno));
        std::atexit(remove_scratch_dir);
    }
    return scratch;
}

bool read_whole_file(const std::string &path, std::string *text) {
    FILE *in = std::fopen(path.c_str(), "rb");
    if (in == nullptr)
        return false;
    text->clear();
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
        text->append(chunk, n);
    // fread returns 0 both at the end and on an error; ferror tells them apart.
    bool ok = !std::ferror(in);
    std::fclose(in);
    return ok;
}

bool write_whole_file(const std::string &path, const void *data, size_t size) {
    FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    bool ok = std::fwrite(data, 1, size, out) == size;
    // fclose stands first so that the file is closed even after a short write; it also reports a
    // failed flush of buffered data.
    return std::fclose(out) == 0 && ok;
}

int count_dir_entries(const char *dir) {
    DIR *d = opendir(dir);
    if (d == nullptr)
        return -1;
    int n = 0;
    while (dirent *e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            ++n;
    closedir(d);
    return n;
}
