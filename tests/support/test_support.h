// Helpers shared by the tests: scratch directories, whole-file reads and
// writes, and running a program with a given standard input.
#ifndef DECLINATION_TEST_SUPPORT_H
#define DECLINATION_TEST_SUPPORT_H

#include <string>
#include <vector>

namespace test_support {

// A fresh, empty directory under the system's temporary directory.
std::string make_temp_dir();

// The names in dir, sorted (without "." and "..").
std::vector<std::string> list_dir(const std::string &dir);

bool file_exists(const std::string &path);
std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &text);

struct run_result {
    int status;        // exit status, or -1 when the program did not exit normally
    std::string out;   // standard output
    std::string err;   // standard error
};

// Runs program (with args, already quoted for the shell) in dir with the
// given standard input.
run_result run_program(const std::string &dir, const std::string &program,
                       const std::string &input, const std::string &args = "");

}  // namespace test_support

#endif
