// Helpers shared by the tests: scratch directories, whole-file reads and
// writes, and running a program with a given standard input.
#ifndef DECLINATION_TEST_SUPPORT_H
#define DECLINATION_TEST_SUPPORT_H

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace test_support {

// The tool's dialogue pieces and the table files it writes.
inline const std::string MENU =
    "1. Exit\n2. Build Input File\n3. Build Lookup Table\n4. Lookup Declinations\n";
inline const std::string DONE = "\n\nDone!\n\n";
inline const char *const TABLE_FILES[] = {
    "wmm_ss_comp.txt",
    "wmm_ss_comp_row_starts.txt",
    "wmm_ss_comp_row_lengths.txt",
    "wmm_ss_comp_exceptions.txt",
    "wmm_ss_comp_exception_signs.txt",
    "wmm_ss.txt",
};

// A fresh, empty directory under the system's temporary directory.
std::string make_temp_dir();

// The names in dir, sorted (without "." and "..").
std::vector<std::string> list_dir(const std::string &dir);

// s, n times over.
std::string repeat(const std::string &s, int n);

bool file_exists(const std::string &path);
std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &text);

struct run_result {
    int status;       // exit status, or -1 when the program did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs program (with args, already quoted for the shell) in dir with the
// given standard input.
run_result run_program(const std::string &dir, const std::string &program, const std::string &input,
                       const std::string &args = "");

// The same with standard output sent where stdout_redirection says, as the
// shell writes it (such as "> /dev/full" or ">&-", closed); out stays empty.
run_result run_program_with_stdout(const std::string &dir, const std::string &program,
                                   const std::string &input, const std::string &args,
                                   const std::string &stdout_redirection);

// Standard outputs that cannot be written, as the shell sets them up for
// run_program_with_stdout, and the error a program must name for each.
struct unwritable_stdout {
    const char *redirection;
    const char *error;
};
extern const unwritable_stdout UNWRITABLE_STDOUTS[2];

// Runs body in a child process and says whether it was killed.
template<typename F>
bool killed_in_child(F body) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status);
}

// A small file system of its own, mounted for a test (root only): mounted
// is false where it cannot be.
struct small_fs {
    std::string dir;
    bool mounted;
    explicit small_fs(const char *options);
    ~small_fs();
};

// A hook of a replacement's steps (table_commit_hook) that kills the
// process at step steps_to_kill (counted down).
extern int steps_to_kill;
int kill_at_step(const char *step, int file);

// One point of the test values a model's makers publish with it: date,
// height above the WGS-84 ellipsoid in km, geodetic latitude and longitude
// in degrees; D, I, H, X, Y, Z, F (degrees, nT) and the model's derivatives
// of them at the date (degrees and nT a year).
struct published_value {
    double year, height, latitude, longitude;
    double value[7], rate[7];
};

// The points of such a file, its lines of 18 numbers ("#" lines are its
// comments).
std::vector<published_value> read_published_values(const std::string &path);

}  // namespace test_support

#endif
