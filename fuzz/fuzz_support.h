// Small helpers shared by the fuzz targets: a private scratch directory and
// whole-file reads and writes.
#ifndef DECLINATION_FUZZ_SUPPORT_H
#define DECLINATION_FUZZ_SUPPORT_H

#include <cstddef>
#include <string>

// Reports a broken property and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fuzz_fail(const char *what, const char *detail);

// A fresh, empty directory of this process's own, made once; its path.
const char *scratch_dir();

bool read_whole_file(const std::string &path, std::string *text);
bool write_whole_file(const std::string &path, const void *data, size_t size);

// The number of names in dir, "." and ".." not counted; -1 when unreadable.
int count_dir_entries(const char *dir);

#endif
