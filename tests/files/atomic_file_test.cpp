// Single files replaced whole: flushed, the real error told, devices written
// in place, and the temporaries of a killed writer removed by the next one.
#include "atomic_file.h"
#include "calculator_files.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace test_support;

namespace {

// The id of a process that has just ended.
pid_t ended_process() {
    pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(AtomicFile, TemporariesOfAKilledWriterGoWithTheNextWrite) {
    std::string dir = make_temp_dir();
    std::string target = dir + "/geomag70_input.txt";
    write_file(target, "old");
    pid_t pid = fork();
    if (pid == 0) {
        atomic_file file;
        if (atomic_file_open(&file, target.c_str()))
            std::fputs("half a file", file.stream), std::fflush(file.stream);
        raise(SIGKILL);
    }
    waitpid(pid, nullptr, 0);
    ASSERT_EQ(list_dir(dir).size(), 2u);  // the target and the killed writer's temporary
    EXPECT_EQ(read_file(target), "old");

    // Another name, and a temporary of a writer that still runs (pid 1), stay.
    std::string others[] = {"geomag70_input.txt.tmp.1.abcdef", "geomag70_input.txt.tmp.x",
                            "geomag70_input.txt.tmp." + std::to_string(ended_process()) + ".toolong"};
    for (const std::string &name : others)
        write_file(dir + "/" + name, "");
    char why[512];
    ASSERT_TRUE(write_input_file(target.c_str(), why, sizeof why)) << why;
    std::vector<std::string> expected = {"geomag70_input.txt", others[0], others[1], others[2]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(list_dir(dir), expected);
}

// With a file-size limit a write fails with EFBIG; that is the error told,
// and nothing is left behind.
TEST(AtomicFile, TheErrorOfTheFailedWriteIsTheOneTold) {
    std::string dir = make_temp_dir();
    pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        atomic_file file;
        std::string target = dir + "/out.txt";
        if (!atomic_file_open(&file, target.c_str()))
            _exit(10);
        for (int i = 0; i < 500; ++i)
            std::fputs("0123456789", file.stream);
        bool ok = atomic_file_commit(&file);
        _exit(ok ? 11 : errno == EFBIG ? 0 : 12);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(list_dir(dir).empty());
}

TEST(AtomicFile, DeviceIsWrittenInPlace) {
    atomic_file file;
    ASSERT_TRUE(atomic_file_open(&file, "/dev/full"));
    EXPECT_TRUE(file.in_place);
    for (int i = 0; i < 1000; ++i)
        std::fputs("0123456789", file.stream);
    EXPECT_FALSE(atomic_file_commit(&file));
    EXPECT_EQ(errno, ENOSPC);
    struct stat st;
    ASSERT_EQ(lstat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    ASSERT_TRUE(atomic_file_open(&file, "/dev/null"));
    std::fputs("text", file.stream);
    EXPECT_TRUE(atomic_file_commit(&file));
    ASSERT_EQ(lstat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A link is written through, unless another user made it in a sticky
// directory anyone may write: that one is refused and what it leads to
// stays as it was.
TEST(AtomicFile, ALinkAnotherUserPlantedInASharedDirectoryIsNotFollowed) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to give the link another owner";
    std::string shared = make_temp_dir(), target = make_temp_dir() + "/precious";
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    write_file(target, "root's\n");
    std::string path = shared + "/" + CALCULATOR_INPUT_FILE;
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    for (uid_t owner : {65534u, 0u}) {
        SCOPED_TRACE(owner);
        ASSERT_EQ(lchown(path.c_str(), owner, owner), 0);
        char why[ATOMIC_PATH_SIZE + 100] = "";
        bool ok = write_input_file(path.c_str(), why, sizeof why);
        EXPECT_EQ(ok, owner == 0) << why;
        if (owner != 0) {
            EXPECT_NE(std::string(why).find(CALCULATOR_INPUT_FILE + std::string(": cannot create: Permission denied")),
                      std::string::npos)
                << why;
            EXPECT_EQ(read_file(target), "root's\n");
        } else {
            EXPECT_NE(read_file(target), "root's\n");  // the user's own link, written through
        }
    }
}

TEST(AtomicFile, DirectoryIsNoTarget) {
    std::string dir = make_temp_dir();
    atomic_file file;
    EXPECT_FALSE(atomic_file_open(&file, dir.c_str()));
    EXPECT_EQ(errno, EISDIR);
}

}  // namespace
