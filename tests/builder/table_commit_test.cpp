// The six table files as one, and with their rates the twelve: a
// replacement killed at every step, made to fail at a rename, or raced by a
// second writer leaves one whole table; a journal left behind is used only
// when it can be trusted and is whole.
#include "table_commit.h"
#include "table_writer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace test_support;

namespace {

declination_grid grid_a() {
    declination_grid grid{};
    return grid;
}

// Differs from grid_a in every one of the six files.
declination_grid grid_b() {
    declination_grid grid{};
    for (int r = 0; r < GRID_ROWS; ++r)
        for (int c = 0; c < GRID_COLS; ++c)
            grid.value[r][c] = static_cast<int16_t>((r * 7 + c * 3) % 50 - 25);
    return grid;
}

// Rates of a grid's nodes, as large as a rate table's may be.
declination_grid rates_of(const declination_grid &grid) {
    declination_grid rates{};
    for (int r = 0; r < GRID_ROWS; ++r)
        for (int c = 0; c < GRID_COLS; ++c)
            rates.value[r][c] = static_cast<int16_t>((grid.value[r][c] * 73 + r * 11 + c) % 1800);
    return rates;
}

using table_texts = std::vector<std::string>;

// The table's six files, then its rates' six.
table_texts texts_in(const std::string &dir) {
    table_texts texts;
    for (const char *sub : {"/", "/rates/"})
        for (const char *name : TABLE_FILE_NAMES) {
            std::string path = dir + sub + name;
            texts.push_back(file_exists(path) ? read_file(path) : "(absent)");
        }
    return texts;
}

// A grid's table, alone or with its rates ("A" or "A+rates").
std::string write_set(const std::string &dir, const std::string &set) {
    declination_grid grid = set[0] == 'A' ? grid_a() : grid_b();
    declination_grid rates = rates_of(grid);
    bool with_rates = set.find("+rates") != std::string::npos;
    char why[512];
    EXPECT_TRUE(write_table_and_rates(grid, with_rates ? &rates : nullptr, dir.c_str(), why,
                                      sizeof why))
        << why;
    return dir;
}

std::string write_grid(const std::string &dir, const declination_grid &grid) {
    char why[512];
    EXPECT_TRUE(write_table_files(grid, dir.c_str(), why, sizeof why)) << why;
    return dir;
}

const table_texts &texts_of(const std::string &set) {
    static std::vector<std::pair<std::string, table_texts>> made;
    for (auto &m : made)
        if (m.first == set)
            return m.second;
    made.emplace_back(set, texts_in(write_set(make_temp_dir(), set)));
    return made.back().second;
}
const table_texts &texts_a() { return texts_of("A"); }
const table_texts &texts_b() { return texts_of("B"); }

std::vector<std::string> six_names() {
    std::vector<std::string> names(std::begin(TABLE_FILES), std::end(TABLE_FILES));
    std::sort(names.begin(), names.end());
    return names;
}

// "A", "B", "A+rates" or "B+rates" when dir holds exactly that and nothing
// else (an empty rates directory may stay behind).
std::string table_in(const std::string &dir) {
    std::vector<std::string> names = list_dir(dir), with_rates = six_names();
    with_rates.push_back("rates");
    std::sort(with_rates.begin(), with_rates.end());
    if (names == with_rates) {
        std::vector<std::string> rates = list_dir(dir + "/rates");
        if (!rates.empty() && rates != six_names())
            return "other files";
    } else if (names != six_names()) {
        return "other files";
    }
    table_texts texts = texts_in(dir);
    for (const char *set : {"A", "B", "A+rates", "B+rates"})
        if (texts == texts_of(set))
            return set;
    return "mixed";
}

// Runs body in a child process and says whether it was killed.
template <typename F> bool killed_in_child(F body) {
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

int steps_to_kill;  // the hook kills the process at this step (counted down)
int kill_at_step(const char *, int) {
    if (steps_to_kill-- == 0)
        raise(SIGKILL);
    return 0;
}

// The next run of the tool, which finishes or undoes what it finds.
void next_run(const std::string &dir) {
    run_result r = run_program(dir, DECLINATION_PROGRAM, "1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

TEST(TableCommit, KilledAtEveryStepLeavesOneWholeTable) {
    // The table alone, the twelve files with rates, and a table without
    // rates that takes the old rates away.
    const struct {
        const char *from, *to;
        int steps;
    } cases[] = {{"A", "B", 20}, {"A+rates", "B+rates", 38}, {"A+rates", "B", 20}};
    for (const auto &c : cases) {
        texts_of(c.from), texts_of(c.to);
        bool committed = false;
        int step = 0;
        for (;; ++step) {
            SCOPED_TRACE(std::string(c.from) + " to " + c.to + ", killed at step " +
                         std::to_string(step));
            std::string dir = write_set(make_temp_dir(), c.from);
            bool killed = killed_in_child([&] {
                steps_to_kill = step;
                table_commit_hook = kill_at_step;
                write_set(dir, c.to);
            });
            next_run(dir);
            std::string table = table_in(dir);
            // Once the journal is removed the new table is the one that stays.
            if (table == c.to)
                committed = true;
            EXPECT_EQ(table, committed ? c.to : c.from);
            if (!killed)
                break;
        }
        EXPECT_GT(step, c.steps);  // the journal, then three steps for each file written
    }
}

TEST(TableCommit, RecoveryKilledAtEveryStepStillEndsWhole) {
    texts_a(), texts_b();
    const int half_way = 12;  // some files replaced, others not yet
    for (int step = 0;; ++step) {
        SCOPED_TRACE("recovery killed at step " + std::to_string(step));
        std::string dir = write_grid(make_temp_dir(), grid_a());
        ASSERT_TRUE(killed_in_child([&] {
            steps_to_kill = half_way;
            table_commit_hook = kill_at_step;
            declination_grid b = grid_b();
            char why[512];
            write_table_files(b, dir.c_str(), why, sizeof why);
        }));
        EXPECT_EQ(table_in(dir), "other files");  // the journal is still there
        bool killed = killed_in_child([&] {
            steps_to_kill = step;
            table_commit_hook = kill_at_step;
            char why[512];
            table_recover(dir.c_str(), why, sizeof why);
        });
        next_run(dir);
        EXPECT_EQ(table_in(dir), "A");
        if (!killed)
            break;
    }
}

// Fails the rename of one file, and (when undo_fails) also the renames made
// to put the old table back.
int failing_file, renames_seen;
bool undo_fails;
int fail_rename(const char *step, int file) {
    if (std::string(step) != "rename")
        return 0;
    ++renames_seen;
    if (file == failing_file && renames_seen == failing_file + 1)
        return EIO;
    return undo_fails && renames_seen > failing_file + 1 ? EIO : 0;
}

TEST(TableCommit, FailedRenameKeepsTheOldTable) {
    for (int file = 0; file < TABLE_SET_FILES; ++file) {
        std::string name = std::string(file < TABLE_FILE_COUNT ? "/" : "/rates/") +
                           TABLE_FILE_NAMES[file % TABLE_FILE_COUNT];
        SCOPED_TRACE(name);
        std::string dir = write_set(make_temp_dir(), "A+rates");
        failing_file = file;
        renames_seen = 0;
        undo_fails = false;
        table_commit_hook = fail_rename;
        declination_grid b = grid_b(), rates = rates_of(b);
        char why[512];
        bool ok = write_table_and_rates(b, &rates, dir.c_str(), why, sizeof why);
        table_commit_hook = nullptr;
        EXPECT_FALSE(ok);
        std::string reason = why;
        EXPECT_NE(reason.find(name + ": cannot replace: Input/output error"), std::string::npos)
            << reason;
        EXPECT_NE(reason.find("the old table is kept"), std::string::npos) << reason;
        EXPECT_EQ(table_in(dir), "A+rates");
    }
}

TEST(TableCommit, WhenPuttingBackFailsTooTheNextRunPutsItBack) {
    std::string dir = write_grid(make_temp_dir(), grid_a());
    failing_file = 3;
    renames_seen = 0;
    undo_fails = true;
    table_commit_hook = fail_rename;
    char why[512];
    declination_grid b = grid_b();
    bool ok = write_table_files(b, dir.c_str(), why, sizeof why);
    table_commit_hook = nullptr;
    EXPECT_FALSE(ok);
    EXPECT_NE(std::string(why).find("the next run"), std::string::npos) << why;
    next_run(dir);
    EXPECT_EQ(table_in(dir), "A");
}

// A file the file system will not let anyone replace (root included).
bool set_immutable(const std::string &path, bool on) {
    int fd = open(path.c_str(), O_RDONLY);
    int flags = 0;
    bool ok = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

std::string immutable_target;
int make_immutable_before_rename(const char *step, int file) {
    if (std::string(step) == "rename" && file == 3)
        set_immutable(immutable_target, true);
    return 0;
}

TEST(TableCommit, TargetThatCannotBeReplaced) {
    std::string dir = write_grid(make_temp_dir(), grid_a());
    std::string target = dir + "/" + TABLE_FILE_NAMES[3];
    if (!set_immutable(target, true))
        GTEST_SKIP() << "this file system or user cannot make a file immutable";
    char why[512];
    declination_grid b = grid_b();
    // Found at its rename, the first three files put back.
    EXPECT_FALSE(write_table_files(b, dir.c_str(), why, sizeof why));
    EXPECT_NE(std::string(why).find(target + ": cannot replace: Operation not permitted"),
              std::string::npos)
        << why;
    set_immutable(target, false);
    EXPECT_EQ(table_in(dir), "A");

    // Found only at its rename, after three files were replaced.
    immutable_target = target;
    table_commit_hook = make_immutable_before_rename;
    bool ok = write_table_files(b, dir.c_str(), why, sizeof why);
    table_commit_hook = nullptr;
    set_immutable(target, false);
    EXPECT_FALSE(ok);
    EXPECT_NE(std::string(why).find("the old table is kept"), std::string::npos) << why;
    EXPECT_EQ(table_in(dir), "A");
}

TEST(TableCommit, TwoWritersRacingNeverMix) {
    texts_a(), texts_b();
    std::string dir = write_grid(make_temp_dir(), grid_a());
    const int rounds = 60;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        fflush(nullptr);
        writers[w] = fork();
        if (writers[w] == 0) {
            declination_grid grid = w == 0 ? grid_a() : grid_b();
            char why[512];
            int failures = 0;
            for (int i = 0; i < rounds; ++i)
                failures += !write_table_files(grid, dir.c_str(), why, sizeof why);
            _exit(failures);
        }
    }
    // Read, under the lock as every reader does, while they write.
    int reads = 0, mixed = 0;
    for (int done = 0; done < 2;) {
        table_lock lock;
        char why[512];
        if (table_lock_take(&lock, dir.c_str(), table_access::read, TABLE_LOCK_WAIT_MS, why,
                            sizeof why)) {
            table_texts texts = texts_in(dir);
            table_lock_release(&lock);
            ++reads;
            mixed += texts != texts_a() && texts != texts_b();
        }
        done = 0;
        for (pid_t &w : writers) {
            int status;
            if (w > 0 && waitpid(w, &status, WNOHANG) == w) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                w = -1;
            }
            done += w < 0;
        }
    }
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    std::string table = table_in(dir);
    EXPECT_TRUE(table == "A" || table == "B") << table;
}

TEST(TableCommit, LockWaitsABoundedTime) {
    std::string dir = make_temp_dir();
    table_lock held, second;
    char why[512];
    ASSERT_TRUE(table_lock_take(&held, dir.c_str(), table_access::write, 0, why, sizeof why));
    EXPECT_FALSE(table_lock_take(&second, dir.c_str(), table_access::write, 50, why, sizeof why));
    EXPECT_NE(std::string(why).find("another program is writing or reading the table"),
              std::string::npos)
        << why;
    table_lock_release(&held);
    ASSERT_TRUE(table_lock_take(&second, dir.c_str(), table_access::write, 50, why, sizeof why));
    table_lock_release(&second);
    EXPECT_TRUE(list_dir(dir).empty());  // the commit file goes with the lock
}

TEST(TableCommit, ProgramKilledWhileWaitingForTheLock) {
    std::string dir = write_grid(make_temp_dir(), grid_a());
    table_lock held;
    char why[512];
    ASSERT_TRUE(table_lock_take(&held, dir.c_str(), table_access::write, 0, why, sizeof why));
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execl(MAKE_TABLE_PROGRAM, "make_table", "--model", DATA_DIR "/WMM2010.COF", "--date",
              "2012.5", "--out", dir.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    usleep(200000);  // well into its wait
    kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    table_lock_release(&held);
    next_run(dir);
    EXPECT_EQ(table_in(dir), "A");
}

// A write that fails (here a file-size limit, EFBIG) is told with its own
// error and the file it failed on, and the old table stays.
TEST(TableCommit, WriteErrorIsToldAsItIs) {
    std::string dir = write_grid(make_temp_dir(), grid_a());
    const struct {
        long limit;
        const char *message;
    } cases[] = {
        {8000, "/wmm_ss.commit: cannot write: File too large"},
        {1000000, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.limit);
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        killed_in_child([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = {static_cast<rlim_t>(c.limit), static_cast<rlim_t>(c.limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
            char why[512] = "ok";
            declination_grid b = grid_b();
            write_table_files(b, dir.c_str(), why, sizeof why);
            if (write(report[1], why, std::strlen(why)) < 0)
                _exit(1);
        });
        close(report[1]);
        char why[512] = "";
        ssize_t n = read(report[0], why, sizeof why - 1);
        close(report[0]);
        why[n > 0 ? n : 0] = '\0';
        if (c.message != nullptr) {
            EXPECT_NE(std::string(why).find(c.message), std::string::npos) << why;
            EXPECT_EQ(table_in(dir), "A");
        } else {
            EXPECT_STREQ(why, "ok");
            EXPECT_EQ(table_in(dir), "B");
        }
    }
}

// A journal whose writer was stopped before it was sealed changed no file
// and is removed; one damaged after it was sealed, or a record of an
// earlier build, is refused by name and nothing is read.
TEST(TableCommit, JournalLeftBehind) {
    std::string magic = "wmm_ss journal3\n", texts(400, 'x');
    const struct {
        std::string journal;
        const char *message;  // null: removed, the table read
    } cases[] = {
        {"", nullptr},
        {magic.substr(0, 7), nullptr},
        {magic + "open   \n" + texts, nullptr},
        {magic + "sealed \n" + texts, "is damaged"},
        {magic + "sealeD \n" + texts, "is damaged"},
        {"wmm_ss commit 2\n" + texts, "an earlier build left unfinished"},
        {"notes of my own", "not a journal of these programs"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.journal.substr(0, 24));
        std::string dir = write_grid(make_temp_dir(), grid_a());
        std::string journal = dir + "/" + TABLE_COMMIT_FILE;
        write_file(journal, c.journal);
        run_result r = run_program(dir, DECLINATION_PROGRAM, "1\n");
        if (c.message == nullptr) {
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(table_in(dir), "A");
        } else {
            EXPECT_NE(r.err.find("wmm_ss.commit: "), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_EQ(read_file(journal), c.journal);
        }
    }
}

// A sealed journal damaged while the files are half replaced: the mixed
// table is refused, never read.
TEST(TableCommit, DamagedJournalRefusesTheMixedTable) {
    texts_a(), texts_b();
    std::string dir = write_grid(make_temp_dir(), grid_a());
    ASSERT_TRUE(killed_in_child([&] {
        steps_to_kill = 12;  // half way through the files
        table_commit_hook = kill_at_step;
        write_grid(dir, grid_b());
    }));
    std::string journal = dir + "/" + TABLE_COMMIT_FILE;
    std::string text = read_file(journal);
    text[text.size() / 2] ^= 4;
    write_file(journal, text);
    table_lock lock;
    char why[512];
    EXPECT_FALSE(table_lock_take(&lock, dir.c_str(), table_access::read, TABLE_LOCK_WAIT_MS, why,
                                 sizeof why));
    EXPECT_NE(std::string(why).find("is damaged"), std::string::npos) << why;
    EXPECT_EQ(read_file(journal), text);
}

}  // namespace
