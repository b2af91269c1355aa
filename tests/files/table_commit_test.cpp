// The six table files as one, and with their rates the twelve: a
// replacement killed at every step, made to fail at a rename, or raced by a
// second writer leaves one whole table; a journal left behind is used only
// when it can be trusted and is whole.
#include "table_commit.h"
#include "table_text.h"
#include "table_writer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace test_support;

namespace {

node_grid grid_a() {
    node_grid grid{};
    return grid;
}

// Differs from grid_a in every one of the six files.
node_grid grid_b() {
    node_grid grid{};
    for (int r = 0; r < GRID_ROWS; ++r)
        for (int c = 0; c < GRID_COLS; ++c)
            grid.value[r][c] = static_cast<int16_t>((r * 7 + c * 3) % 50 - 25);
    return grid;
}

// Rates of a grid's nodes, as large as a rate table's may be.
node_grid rates_of(const node_grid &grid) {
    node_grid rates{};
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
    node_grid grid = set[0] == 'A' ? grid_a() : grid_b();
    node_grid rates = rates_of(grid);
    bool with_rates = set.find("+rates") != std::string::npos;
    char why[512];
    EXPECT_TRUE(write_table_and_rates(grid, with_rates ? &rates : nullptr, dir.c_str(), why, sizeof why))
        << why;
    return dir;
}

std::string write_grid(const std::string &dir, const node_grid &grid) {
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
const table_texts &texts_a() {
    return texts_of("A");
}
const table_texts &texts_b() {
    return texts_of("B");
}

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
            SCOPED_TRACE(std::string(c.from) + " to " + c.to + ", killed at step " + std::to_string(step));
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
            node_grid b = grid_b();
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

// Fails the rename of one file, and (when undo_fails) also the writes made
// to put the old table back.
int failing_file, renames_seen;
bool undo_fails;
int fail_rename(const char *step, int file) {
    if (undo_fails && std::string(step) == "put back")
        return EIO;
    if (std::string(step) != "rename")
        return 0;
    ++renames_seen;
    return file == failing_file && renames_seen == failing_file + 1 ? EIO : 0;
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
        node_grid b = grid_b(), rates = rates_of(b);
        char why[512];
        bool ok = write_table_and_rates(b, &rates, dir.c_str(), why, sizeof why);
        table_commit_hook = nullptr;
        EXPECT_FALSE(ok);
        std::string reason = why;
        EXPECT_NE(reason.find(name + ": cannot replace: Input/output error"), std::string::npos) << reason;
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
    node_grid b = grid_b();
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
    node_grid b = grid_b();
    // Found at its rename, the first three files put back.
    EXPECT_FALSE(write_table_files(b, dir.c_str(), why, sizeof why));
    EXPECT_NE(std::string(why).find(target + ": cannot replace: Operation not permitted"), std::string::npos)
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
            node_grid grid = w == 0 ? grid_a() : grid_b();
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
        if (table_lock_take(&lock, dir.c_str(), table_access::read, TABLE_LOCK_WAIT_MS, why, sizeof why)) {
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
    EXPECT_NE(std::string(why).find("another program is writing or reading the table"), std::string::npos)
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
        execl(MAKE_TABLE_PROGRAM, "make_table", "--model", DATA_DIR "/WMM2010.COF", "--date", "2012.5",
              "--out", dir.c_str(), static_cast<char *>(nullptr));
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
            node_grid b = grid_b();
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
        {"wmm_ss commit 2\n" + texts, nullptr},  // 0.2.0's, incomplete
        {"wmm_ss commit 1\n" + texts, "an earlier build left unfinished"},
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

// The record 0.2.0 left when it was stopped half way puts the old table back.
TEST(TableCommit, RecordOfTheReleasedBuildPutsTheOldTableBack) {
    std::string dir = write_grid(make_temp_dir(), grid_a());
    std::string record = "wmm_ss commit 2\n", texts;
    auto add_length = [&](const std::string &text) {
        int64_t length = text == "(absent)" ? -1 : static_cast<int64_t>(text.size());
        record.append(reinterpret_cast<char *>(&length), 8);
        if (length > 0)
            texts += text;
    };
    for (int file = 0; file < TABLE_SET_FILES; ++file) {
        add_length(texts_a()[file]);
        add_length(texts_b()[file]);
    }
    record += texts;
    uint64_t sum = 14695981039346656037u;  // FNV-1a
    for (unsigned char ch : record)
        sum = (sum ^ ch) * 1099511628211u;
    record.append(reinterpret_cast<char *>(&sum), 8);
    for (int file = 0; file < 3; ++file)
        write_file(dir + "/" + TABLE_FILE_NAMES[file], texts_b()[file]);
    write_file(dir + "/" + TABLE_COMMIT_FILE, record);
    next_run(dir);
    EXPECT_EQ(table_in(dir), "A");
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
    EXPECT_FALSE(
        table_lock_take(&lock, dir.c_str(), table_access::read, TABLE_LOCK_WAIT_MS, why, sizeof why));
    EXPECT_NE(std::string(why).find("is damaged"), std::string::npos) << why;
    EXPECT_EQ(read_file(journal), text);
}

// Another user, for the tests that need one: "nobody" (65534), which root
// becomes in a child process; empty when this run cannot.
const char *other_user_missing() {
    return geteuid() != 0 ? "needs root, to act as another user (nobody)" : nullptr;
}
constexpr uid_t NOBODY = 65534;

// Runs body as nobody in a child process; its result is the exit status.
template<typename F>
int as_nobody(F body) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)
            _exit(99);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A directory nobody may look into (the test's own temporary one is 0700).
std::string open_temp_dir() {
    std::string dir = make_temp_dir();
    chmod(dir.c_str(), 0755);
    return dir;
}

// dir with grid_a's table, its writer killed half way to grid_b: its
// journal is sealed and the files a mix.
std::string killed_half_way(const std::string &dir) {
    write_grid(dir, grid_a());
    EXPECT_TRUE(killed_in_child([&] {
        steps_to_kill = 12;
        table_commit_hook = kill_at_step;
        write_grid(dir, grid_b());
    }));
    return dir;
}

bool take_lock(const std::string &dir, char *why, int why_size, table_access access = table_access::read,
               const char *rates_dir = nullptr, int wait_ms = TABLE_LOCK_WAIT_MS) {
    table_lock lock;
    if (!table_lock_take(&lock, dir.c_str(), access, wait_ms, why, why_size, rates_dir))
        return false;
    table_lock_release(&lock);
    return true;
}

// What stands as wmm_ss.commit is used only when it is a regular file with
// one link, of the directory's owner or this user: anything else is refused
// and neither it nor what it leads to changes.
TEST(TableDirectory, PlantedJournalIsRefused) {
    std::string sealed = read_file(killed_half_way(make_temp_dir()) + "/" + TABLE_COMMIT_FILE);
    const struct {
        const char *planted, *message;
    } cases[] = {
        {"another user's", "another user's (uid "},
        {"link", "a symbolic link"},
        {"hard link", "a file with other links"},
        {"fifo", "not a regular file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.planted);
        std::string outside = make_temp_dir() + "/precious";
        write_file(outside, "not a table's");
        std::string dir = write_grid(make_temp_dir(), grid_b());
        chmod(dir.c_str(), 01777);  // a shared directory holding root's table
        std::string journal = dir + "/" + TABLE_COMMIT_FILE;
        std::string what = c.planted;
        if (what == "another user's") {
            write_file(journal, sealed);
            if (chown(journal.c_str(), geteuid() == 0 ? NOBODY : 0, 0) != 0)
                continue;  // no other owner can be given here
        } else if (what == "link") {
            ASSERT_EQ(symlink(outside.c_str(), journal.c_str()), 0);
        } else if (what == "hard link") {
            ASSERT_EQ(link(outside.c_str(), journal.c_str()), 0);
        } else {
            ASSERT_EQ(mkfifo(journal.c_str(), 0644), 0);
        }
        char why[600];
        EXPECT_FALSE(take_lock(dir, why, sizeof why));
        EXPECT_NE(std::string(why).find(c.message), std::string::npos) << why;
        EXPECT_NE(std::string(why).find("nothing was changed"), std::string::npos) << why;
        EXPECT_FALSE(write_table_files(grid_a(), dir.c_str(), why, sizeof why));
        EXPECT_EQ(texts_in(dir), texts_b());
        EXPECT_EQ(read_file(outside), "not a table's");
    }
}

// "rates" must be the table's own directory: a link to another one, or a
// directory of another user, is refused and what it leads to stays.
TEST(TableDirectory, RatesThatAreNotTheTablesOwn) {
    texts_a(), texts_b();
    std::string other = write_set(make_temp_dir(), "A+rates");
    table_texts other_texts = texts_in(other);

    // make_table --out T, with T/rates a link to another table's rates.
    std::string dir = write_set(make_temp_dir(), "B");
    ASSERT_EQ(symlink((other + "/rates").c_str(), (dir + "/rates").c_str()), 0);
    char why[600];
    EXPECT_FALSE(write_table_files(grid_a(), dir.c_str(), why, sizeof why));
    EXPECT_NE(std::string(why).find("/rates: refused: not a directory"), std::string::npos) << why;
    EXPECT_TRUE(take_lock(dir, why, sizeof why)) << why;  // the table alone is read
    std::string linked = dir + "/rates";
    EXPECT_FALSE(take_lock(dir, why, sizeof why, table_access::read, linked.c_str()));
    EXPECT_NE(std::string(why).find("/rates: refused: not a directory"), std::string::npos) << why;
    EXPECT_EQ(texts_in(other), other_texts);

    // A journal that would put rates back, with rates since made a link.
    std::string half = make_temp_dir();
    write_set(half, "A+rates");
    ASSERT_TRUE(killed_in_child([&] {
        steps_to_kill = 12;
        table_commit_hook = kill_at_step;
        write_set(half, "B+rates");
    }));
    ASSERT_EQ(std::rename((half + "/rates").c_str(), (half + "/rates.old").c_str()), 0);
    ASSERT_EQ(symlink((other + "/rates").c_str(), (half + "/rates").c_str()), 0);
    EXPECT_FALSE(take_lock(half, why, sizeof why));
    EXPECT_NE(std::string(why).find("/rates: refused"), std::string::npos) << why;
    EXPECT_EQ(texts_in(other), other_texts);

    if (const char *missing = other_user_missing())
        GTEST_SKIP() << missing;
    std::string foreign = write_set(make_temp_dir(), "B+rates");
    ASSERT_EQ(chown((foreign + "/rates").c_str(), NOBODY, NOBODY), 0);
    EXPECT_FALSE(write_table_files(grid_a(), foreign.c_str(), why, sizeof why));
    EXPECT_NE(std::string(why).find("/rates: refused: owned by neither"), std::string::npos) << why;
    EXPECT_EQ(table_in(foreign), "B+rates");
}

// A rate table read from beside another table is read under that
// directory's lock too, and refused while a replacement there is unfinished.
TEST(TableDirectory, ForeignRatesUnderTheirOwnLock) {
    std::string table = write_set(make_temp_dir(), "A+rates");
    std::string other = write_set(make_temp_dir(), "B+rates");
    std::string rates = other + "/rates";
    table_lock held;
    char why[600];
    ASSERT_TRUE(table_lock_take(&held, other.c_str(), table_access::write, 0, why, sizeof why));
    EXPECT_FALSE(take_lock(table, why, sizeof why, table_access::read, rates.c_str(), 50));
    EXPECT_NE(std::string(why).find(rates + ": another program is writing"), std::string::npos) << why;
    std::string own = table + "/rates";
    EXPECT_TRUE(take_lock(table, why, sizeof why, table_access::read, own.c_str(), 50)) << why;
    table_lock_release(&held);
    EXPECT_TRUE(take_lock(table, why, sizeof why, table_access::read, rates.c_str(), 50)) << why;

    ASSERT_TRUE(killed_in_child([&] {
        steps_to_kill = 30;  // into the rates
        table_commit_hook = kill_at_step;
        write_set(other, "A+rates");
    }));
    EXPECT_FALSE(take_lock(table, why, sizeof why, table_access::read, rates.c_str(), 50));
    EXPECT_NE(std::string(why).find(rates + "/..: a replacement of the table there was left "
                                            "unfinished"),
              std::string::npos)
        << why;
}

// What nobody says when it takes the lock of dir.
std::string nobody_takes_lock(const std::string &dir) {
    int pipe_fds[2];
    EXPECT_EQ(pipe(pipe_fds), 0);
    as_nobody([&] {
        char reason[600] = "ok";
        take_lock(dir, reason, sizeof reason);
        return write(pipe_fds[1], reason, std::strlen(reason)) < 0;
    });
    close(pipe_fds[1]);
    char reason[600] = "";
    ssize_t n = read(pipe_fds[0], reason, sizeof reason - 1);
    close(pipe_fds[0]);
    reason[n > 0 ? n : 0] = '\0';
    return reason;
}

// A journal is put back only by its own user, and gives back contents: a
// file put back keeps the owner and the mode of the file it replaces
// (never a set-user-ID bit), and one that was not replaced is not touched.
TEST(TableDirectory, PutBackGivesBackContentsOnly) {
    if (const char *missing = other_user_missing())
        GTEST_SKIP() << missing;
    texts_a(), texts_b();
    std::string dir = open_temp_dir() + "/theirs";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(chown(dir.c_str(), NOBODY, NOBODY), 0);
    EXPECT_EQ(as_nobody([&] {
                  umask(027);
                  char why[512];
                  return write_table_files(grid_a(), dir.c_str(), why, sizeof why) ? 0 : 1;
              }),
              0);
    // Root's writer, killed half way in nobody's directory.
    mode_t mask = umask(022);
    ASSERT_TRUE(killed_in_child([&] {
        steps_to_kill = 12;
        table_commit_hook = kill_at_step;
        write_grid(dir, grid_b());
    }));
    std::string replaced = dir + "/" + TABLE_FILE_NAMES[0], kept = dir + "/" + TABLE_FILE_NAMES[5];
    ASSERT_EQ(chmod(replaced.c_str(), 04755), 0);
    EXPECT_NE(nobody_takes_lock(dir).find("refused as a journal (another user's (uid 0)"), std::string::npos);
    char why[600];
    EXPECT_TRUE(take_lock(dir, why, sizeof why)) << why;
    umask(mask);
    EXPECT_EQ(table_in(dir), "A");
    struct stat st;
    ASSERT_EQ(stat(replaced.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    ASSERT_EQ(stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, NOBODY);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // nobody's writer killed half way: its own journal, put back by nobody.
    EXPECT_EQ(as_nobody([&] {
                  steps_to_kill = 12;
                  table_commit_hook = kill_at_step;
                  char reason[512];
                  write_table_files(grid_b(), dir.c_str(), reason, sizeof reason);
                  return 0;
              }),
              128 + SIGKILL);
    EXPECT_FALSE(take_lock(dir, why, sizeof why));
    EXPECT_NE(std::string(why).find("refused as a journal (another user's (uid 65534)"), std::string::npos)
        << why;
    EXPECT_EQ(nobody_takes_lock(dir), "ok");
    EXPECT_EQ(table_in(dir), "A");
}

// The table and rates a reader of dir (with dir/rates) gets, as bytes.
std::string read_as_reader(const std::string &dir, bool *ok = nullptr, std::string *why_text = nullptr) {
    static table_text table, rates;
    std::memset(&table, 0, sizeof table);
    std::memset(&rates, 0, sizeof rates);
    char why[600] = "";
    std::string rates_dir = dir + "/rates";
    bool read = read_table_and_rates(dir.c_str(), rates_dir.c_str(), &table, &rates, why, sizeof why);
    if (ok != nullptr)
        *ok = read;
    if (why_text != nullptr)
        *why_text = why;
    return std::string(reinterpret_cast<const char *>(&table), sizeof table) +
           std::string(reinterpret_cast<const char *>(&rates), sizeof rates);
}

// Called before each table file a reader opens: at the third, runs
// between_reads once.
void (*between_reads)();
int at_third_read(const char *step, int file) {
    if (std::string(step) == "read" && file == 2 && between_reads != nullptr) {
        void (*once)() = between_reads;
        between_reads = nullptr;
        once();
    }
    return 0;
}

// A link switched to another table while a reader is half way through:
// the reader reads the directory it locked, one whole table.
TEST(TableDirectory, ALinkSwitchedUnderAReaderGivesOneTable) {
    std::string top = make_temp_dir();
    for (const char *name : {"/a", "/b"})
        ASSERT_EQ(mkdir((top + name).c_str(), 0755), 0);
    write_set(top + "/a", "A+rates");
    write_set(top + "/b", "B+rates");
    std::string a = read_as_reader(top + "/a"), b = read_as_reader(top + "/b");
    ASSERT_TRUE(a != b);
    static std::string link;
    link = top + "/current";
    ASSERT_EQ(symlink("a", link.c_str()), 0);
    between_reads = [] {
        std::string next = link + ".next";
        EXPECT_EQ(symlink("b", next.c_str()), 0);
        EXPECT_EQ(std::rename(next.c_str(), link.c_str()), 0);
    };
    table_commit_hook = at_third_read;
    bool ok;
    std::string why;
    std::string got = read_as_reader(link, &ok, &why);
    table_commit_hook = nullptr;
    EXPECT_TRUE(ok) << why;
    EXPECT_EQ(between_reads, nullptr);  // the link was switched
    EXPECT_TRUE(got == a) << (got == b ? "b" : "a mix");
    EXPECT_TRUE(read_as_reader(link) == b);
}

// A reader that may not open the table directory reads without the lock;
// a replacement made while it reads is seen, and the table read again.
TEST(TableDirectory, AReaderWithoutTheLockNeverMixes) {
    if (const char *missing = other_user_missing())
        GTEST_SKIP() << missing;
    mode_t mask = umask(022);
    static std::string dir;
    dir = open_temp_dir() + "/root";
    ASSERT_EQ(mkdir(dir.c_str(), 0711), 0);
    write_grid(dir, grid_a());
    static table_text expected[2];
    char why[600];
    ASSERT_TRUE(read_table_text(dir.c_str(), &expected[0], why, sizeof why)) << why;
    write_grid(dir, grid_b());
    ASSERT_TRUE(read_table_text(dir.c_str(), &expected[1], why, sizeof why)) << why;
    write_grid(dir, grid_a());
    int asked[2], done[2];
    ASSERT_EQ(pipe(asked), 0);
    ASSERT_EQ(pipe(done), 0);
    fflush(nullptr);
    pid_t writer = fork();
    if (writer == 0) {  // root's writer: grid_b when the reader asks
        char c;
        if (read(asked[0], &c, 1) == 1)
            write_grid(dir, grid_b());
        _exit(write(done[1], "x", 1) == 1 ? 0 : 1);
    }
    static int ask, answer;
    ask = asked[1];
    answer = done[0];
    int status = as_nobody([] {
        between_reads = [] {
            char c;
            if (write(ask, "x", 1) != 1 || read(answer, &c, 1) != 1)
                _exit(3);
        };
        table_commit_hook = at_third_read;
        static table_text got;
        std::memset(&got, 0, sizeof got);
        char reason[600];
        if (!read_table_text(dir.c_str(), &got, reason, sizeof reason))
            return 4;
        if (between_reads != nullptr)
            return 5;  // read without being raced
        return std::memcmp(&got, &expected[1], sizeof got) == 0 ? 0
               : std::memcmp(&got, &expected[0], sizeof got) == 0 ? 1
                                                                  : 2;  // a mix
    });
    int writer_status;
    waitpid(writer, &writer_status, 0);
    EXPECT_EQ(status, 0) << "1: the old table though it was replaced, 2: a mix";

    // A replacement left unfinished there: waited for, then refused.
    killed_half_way(dir);
    umask(mask);
    EXPECT_EQ(as_nobody([] {
                  char reason[600];
                  bool taken = take_lock(dir, reason, sizeof reason, table_access::read, nullptr, 50);
                  return !taken && std::strstr(reason, "was left unfinished (waited 0 s), and this user may "
                                                       "not open the directory") != nullptr
                             ? 0
                             : 1;
              }),
              0);
}

// A writer of rates into a directory without "rates" makes it before it
// takes any lock: it waits for a reader of the table with rates/ there.
TEST(TableDirectory, RatesAreMadeBeforeTheLock) {
    std::string dir = write_set(make_temp_dir(), "A");
    table_lock held;
    char why[600];
    ASSERT_TRUE(table_lock_take(&held, dir.c_str(), table_access::read, 0, why, sizeof why)) << why;
    fflush(nullptr);
    pid_t writer = fork();
    if (writer == 0) {
        table_lock_release(&held);  // the parent's copy holds it
        node_grid b = grid_b(), rates = rates_of(b);
        char reason[600];
        _exit(write_table_and_rates(b, &rates, dir.c_str(), reason, sizeof reason) ? 0 : 1);
    }
    struct stat st;
    for (int i = 0; i < 200 && stat((dir + "/rates").c_str(), &st) != 0; ++i)
        usleep(10000);
    EXPECT_EQ(stat((dir + "/rates").c_str(), &st), 0);
    EXPECT_EQ(waitpid(writer, nullptr, WNOHANG), 0);  // still waiting for the lock
    EXPECT_EQ(table_in(dir), "A");
    table_lock_release(&held);
    int status;
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(table_in(dir), "B+rates");
}

// An intact table is read where nothing can be written: with no inode
// left, on a read-only file system that holds a journal never sealed, or a
// sealed one whose files all still hold the old table; where they do not,
// the reader says what is wrong and what to do.
TEST(TableDirectory, ReadWhereNothingCanBeWritten) {
    small_fs fs("size=1m,nr_inodes=64");
    if (!fs.mounted)
        GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    const struct {
        const char *journal;  // "open", or the step the writer was killed at
        int kill_at;
        bool read;
    } cases[] = {{"open", -1, true}, {"sealed, no file changed yet", 2, true}, {"sealed, half way", 12, false}};
    texts_a(), texts_b();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.journal);
        ASSERT_EQ(mount(nullptr, fs.dir.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
        std::string dir = fs.dir + "/t";
        ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        write_grid(dir, grid_a());
        if (c.kill_at < 0) {
            write_file(dir + "/" + TABLE_COMMIT_FILE, "wmm_ss journal4\nopen   \n");
        } else {
            ASSERT_TRUE(killed_in_child([&] {
                steps_to_kill = c.kill_at;
                table_commit_hook = kill_at_step;
                write_grid(dir, grid_b());
            }));
        }
        ASSERT_EQ(mount(nullptr, fs.dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        char why[600];
        EXPECT_EQ(take_lock(dir, why, sizeof why), c.read) << why;
        if (!c.read) {
            EXPECT_NE(std::string(why).find("Read-only file system (a replacement of the table there was left "
                                            "unfinished; run this again where"),
                      std::string::npos)
                << why;
        }
        EXPECT_FALSE(write_table_files(grid_b(), dir.c_str(), why, sizeof why));
        EXPECT_NE(std::string(why).find("Read-only file system"), std::string::npos) << why;
    }
    ASSERT_EQ(mount(nullptr, fs.dir.c_str(), nullptr, MS_REMOUNT, nullptr), 0);

    std::string dir = fs.dir + "/full";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    write_grid(dir, grid_a());
    for (int i = 0; mknod((fs.dir + "/fill" + std::to_string(i)).c_str(), S_IFREG | 0600, 0) == 0; ++i) {
    }
    char why[600];
    EXPECT_TRUE(take_lock(dir, why, sizeof why)) << why;
    EXPECT_EQ(table_in(dir), "A");
}

// A replacement on a disk that fills up at any point: the old table or the
// new one stays, whole, and no journal is left behind.
TEST(TableDirectory, FullDiskLeavesOneWholeTable) {
    small_fs fs("size=160k");
    if (!fs.mounted)
        GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    const struct {
        const char *from, *to;
    } changes[] = {{"A", "B+rates"}, {"A+rates", "B+rates"}, {"A+rates", "B"}};
    for (const auto &change : changes) {
        const char *from = change.from, *to = change.to;
        texts_of(from), texts_of(to);
        int put_back = 0, replaced = 0;
        for (int free_kib = 4; free_kib <= 100; free_kib += 4) {
            SCOPED_TRACE(std::string(from) + " to " + to + ", " + std::to_string(free_kib) + " KiB free");
            std::string dir = fs.dir + "/t";
            std::string cleanup = "rm -rf '" + dir + "' '" + fs.dir + "/fill'";
            ASSERT_EQ(std::system(cleanup.c_str()), 0);
            ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
            write_set(dir, from);
            // All but free_kib of the disk filled.
            std::string fill = "dd if=/dev/zero of='" + fs.dir + "/fill' bs=4k 2>/dev/null; " +
                               "truncate -s -" + std::to_string(free_kib) + "K '" + fs.dir + "/fill'";
            ASSERT_EQ(std::system(fill.c_str()), 0);
            node_grid b = grid_b(), rates = rates_of(b);
            bool with_rates = std::string(to).find("+rates") != std::string::npos;
            char why[600];
            bool ok = write_table_and_rates(b, with_rates ? &rates : nullptr, dir.c_str(), why, sizeof why);
            EXPECT_EQ(table_in(dir), ok ? to : from) << why;
            if (ok)
                ++replaced;
            else
                put_back += std::string(why).find("the old table is kept") != std::string::npos;
        }
        EXPECT_GT(replaced, 0);
        if (std::string(from) == "A") {
            EXPECT_GT(put_back, 0);  // some failed after the journal was sealed
        }
    }
}

}  // namespace
