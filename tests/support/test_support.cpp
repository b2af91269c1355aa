/*
 * Scratch directories, whole-file reads and writes, and program runs through the shell, for the
 * tests to share. A run keeps its input, output and error files in fresh scratch directories, so
 * the directory under test gets only what the program writes there. One static list holds the
 * scratch directories until its destructor removes them at normal exit.
 */
#include "test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

static std::string quote(const std::string &s);

// Every scratch directory goes when the test program ends.
struct scratch_dirs {
    std::vector<std::string> made;
    // Runs among the static destructors. A child ended by _exit or by a signal skips it, so a
    // forked child does not delete directories its parent still uses.
    ~scratch_dirs() {
        for (const std::string &dir : made)
            std::system(("rm -rf " + quote(dir)).c_str());
    }
};
static scratch_dirs scratch;

std::string make_temp_dir() {
    const char *base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp overwrites the six X's in place, which is why the
    // pattern goes into a writable, terminated buffer.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/declination-test-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    scratch.made.push_back(buf.data());
    return buf.data();
}

std::vector<std::string> list_dir(const std::string &dir) {
    std::vector<std::string> names;
    DIR *d = opendir(dir.c_str());
    // A directory that cannot be opened gives the same empty list as an empty one.
    if (d == nullptr)
        return names;
    while (dirent *e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(d);
    // readdir promises no order; sorted names can be compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string repeat(const std::string &s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

bool file_exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string read_file(const std::string &path) {
    // A file that cannot be opened reads as the empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Within single quotes the shell takes every character as it is except the quote, which is closed,
// escaped and reopened: a'b becomes 'a'\''b'.
static std::string quote(const std::string &s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// Runs the command with standard output sent by redirection; out is read
// from out_path when there is one.
static run_result run_command(const std::string &dir, const std::string &program, const std::string &input,
                              const std::string &args, const std::string &redirection,
                              const std::string &out_path) {
    std::string io = make_temp_dir();
    write_file(io + "/in", input);
    // args and redirection stay unquoted, since they are shell text already; paths are quoted.
    std::string command = "cd " + quote(dir) + " && " + quote(program) + " " + args + " < " +
                          quote(io + "/in") + " " + redirection + " 2> " + quote(io + "/err");
    int raw = std::system(command.c_str());
    run_result result;
    // system returns a wait status: on Linux exit status 2 arrives as 512, and WEXITSTATUS takes
    // the 2 out.
    result.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
    result.out = out_path.empty() ? "" : read_file(out_path);
    result.err = read_file(io + "/err");
    return result;
}

run_result run_program(const std::string &dir, const std::string &program, const std::string &input,
                       const std::string &args) {
    std::string out = make_temp_dir() + "/out";
    return run_command(dir, program, input, args, "> " + quote(out), out);
}

run_result run_program_with_stdout(const std::string &dir, const std::string &program,
                                   const std::string &input, const std::string &args,
                                   const std::string &stdout_redirection) {
    return run_command(dir, program, input, args, stdout_redirection, "");
}

// Writing to /dev/full fails for want of space; >&- closes descriptor 1, so a write finds no open
// file.
const unwritable_stdout UNWRITABLE_STDOUTS[2] = {
    {"> /dev/full", "No space left on device"},
    {">&-", "Bad file descriptor"},
};

small_fs::small_fs(const char *options) : dir(make_temp_dir()) {
    mounted = mount("tmpfs", dir.c_str(), "tmpfs", 0, options) == 0;
}

small_fs::~small_fs() {
    // MNT_DETACH unmounts even while a file inside is still open.
    if (mounted)
        umount2(dir.c_str(), MNT_DETACH);
}

int steps_to_kill;
int kill_at_step(const char *, int) {
    // Counts calls from zero: 0 kills at the first call, 2 lets two pass and kills at the third.
    // SIGKILL cannot be caught, so no cleanup runs.
    if (steps_to_kill-- == 0)
        raise(SIGKILL);
    return 0;
}

std::vector<published_value> read_published_values(const std::string &path) {
    std::vector<published_value> values;
    std::istringstream lines(read_file(path));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        published_value v;
        fields >> v.year >> v.height >> v.latitude >> v.longitude;
        for (double &x : v.value)
            fields >> x;
        for (double &x : v.rate)
            fields >> x;
        // A failed read leaves the stream failed, so one check covers all 4 + 7 + 7 reads.
        if (fields.fail())
            throw std::runtime_error(path + ": not 18 numbers: " + line);
        values.push_back(v);
    }
    return values;
}

}  // namespace test_support
