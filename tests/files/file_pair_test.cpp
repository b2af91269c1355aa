// A pair of files (a C header and its source) replaced as one: a failed
// rename or a kill at every step leaves the old pair or the new one once
// the next writer of the pair has put back what was stopped; a journal that
// names another pair, or cannot be trusted, changes nothing.
#include "file_pair.h"
#include "table_commit.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>

using namespace test_support;

namespace {

struct pair_paths {
    std::string dir, first, second, journal;
};

// t.h in a fresh directory, t.c beside it or in its "src".
pair_paths make_pair_paths(bool two_dirs) {
    pair_paths p;
    p.dir = make_temp_dir();
    std::string second_dir = p.dir;
    if (two_dirs) {
        second_dir += "/src";
        mkdir(second_dir.c_str(), 0777);
    }
    p.first = p.dir + "/t.h";
    p.second = second_dir + "/t.c";
    p.journal = p.first + FILE_PAIR_JOURNAL_SUFFIX;
    return p;
}

const char *const OLD[2] = {"old header\n", "old source\n"};
const char *const NEW[2] = {"new header, longer\n", "new source, longer\n"};

bool write_pair(const pair_paths &p, const char *const texts[2], std::string *why = nullptr) {
    atomic_file files[2];
    const std::string paths[2] = {p.first, p.second};
    for (int i = 0; i < 2; ++i) {
        if (!atomic_file_open(&files[i], paths[i].c_str()))
            return false;
        std::fputs(texts[i], files[i].stream);
    }
    char text[ATOMIC_PATH_SIZE + 400] = "";
    bool ok = file_pair_commit(files, text, sizeof text);
    if (why != nullptr)
        *why = text;
    return ok;
}

// "old", "new", "none" or "mixed".
std::string pair_state(const pair_paths &p) {
    bool has[2] = {file_exists(p.first), file_exists(p.second)};
    if (!has[0] && !has[1])
        return "none";
    if (has[0] && has[1]) {
        std::string texts[2] = {read_file(p.first), read_file(p.second)};
        if (texts[0] == OLD[0] && texts[1] == OLD[1])
            return "old";
        if (texts[0] == NEW[0] && texts[1] == NEW[1])
            return "new";
    }
    return "mixed";
}

// Nothing but the pair (and "src") is left.
std::vector<std::string> left_over(const pair_paths &p) {
    std::vector<std::string> names = list_dir(p.dir);
    if (file_exists(p.dir + "/src"))
        for (const std::string &name : list_dir(p.dir + "/src"))
            names.push_back("src/" + name);
    return names;
}

std::vector<std::string> only_the_pair(const pair_paths &p) {
    if (p.second == p.dir + "/t.c")
        return {"t.c", "t.h"};
    return {"src", "t.h", "src/t.c"};
}

struct injected_failure {
    const char *step;
    int file;
};
injected_failure failure;
int fail_at(const char *step, int file) {
    return std::string(step) == failure.step && file == failure.file ? EACCES : 0;
}

TEST(FilePair, ReplacesBothFilesInOneOrTwoDirectories) {
    for (bool two_dirs : {false, true}) {
        pair_paths p = make_pair_paths(two_dirs);
        ASSERT_TRUE(write_pair(p, OLD));
        ASSERT_TRUE(write_pair(p, NEW));
        EXPECT_EQ(pair_state(p), "new");
        EXPECT_EQ(left_over(p), only_the_pair(p));
    }
}

TEST(FilePair, AFailedStepKeepsTheOldPair) {
    const injected_failure steps[] = {
        {"rename", 0}, {"rename", 1}, {"renamed", 1}, {"replaced", -1}, {"committed", -1},
    };
    for (bool existed : {true, false})
        for (const injected_failure &step : steps) {
            SCOPED_TRACE(std::string(step.step) + " " + std::to_string(step.file) +
                         (existed ? ", over an old pair" : ", none before"));
            pair_paths p = make_pair_paths(true);
            ASSERT_TRUE(!existed || write_pair(p, OLD));
            failure = step;
            table_commit_hook = fail_at;
            std::string why;
            bool ok = write_pair(p, NEW, &why);
            table_commit_hook = nullptr;
            EXPECT_FALSE(ok);
            EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
            EXPECT_EQ(pair_state(p), existed ? "old" : "none");
            std::vector<std::string> expected = only_the_pair(p);
            if (!existed)
                expected = {"src"};
            EXPECT_EQ(left_over(p), expected);
        }
}

TEST(FilePair, AKillAtEveryStepLeavesOnePairOnceRecovered) {
    for (bool two_dirs : {false, true})
        for (bool existed : {true, false})
            for (int step = 0;; ++step) {
                SCOPED_TRACE("killed at step " + std::to_string(step) +
                             (two_dirs ? ", two directories" : ", one directory") +
                             (existed ? ", over an old pair" : ", none before"));
                pair_paths p = make_pair_paths(two_dirs);
                ASSERT_TRUE(!existed || write_pair(p, OLD));
                bool killed = killed_in_child([&] {
                    steps_to_kill = step;
                    table_commit_hook = kill_at_step;
                    write_pair(p, NEW);
                });
                // A mix is never left without the journal that says so.
                EXPECT_TRUE(pair_state(p) != "mixed" || file_exists(p.journal));
                char why[ATOMIC_PATH_SIZE + 400];
                EXPECT_TRUE(file_pair_recover(p.first.c_str(), p.second.c_str(), why, sizeof why)) << why;
                std::string state = pair_state(p);
                EXPECT_TRUE(state == (existed ? "old" : "none") || state == "new") << state;
                EXPECT_FALSE(file_exists(p.journal));
                ASSERT_TRUE(write_pair(p, NEW));  // and the next write clears what is left
                EXPECT_EQ(left_over(p), only_the_pair(p));
                if (!killed)
                    break;
            }
}

// p holds a journal of OLD, its writer killed with the new header in place.
void killed_half_way(const pair_paths &p) {
    ASSERT_TRUE(write_pair(p, OLD));
    ASSERT_TRUE(killed_in_child([&] {
        steps_to_kill = 3;  // record written, committed, rename 0, renamed 0
        table_commit_hook = kill_at_step;
        write_pair(p, NEW);
    }));
    ASSERT_EQ(pair_state(p), "mixed");
    ASSERT_TRUE(file_exists(p.journal));
}

TEST(FilePair, ARecoveryKilledAtEveryStepIsDoneAgain) {
    for (int step = 0;; ++step) {
        SCOPED_TRACE("recovery killed at step " + std::to_string(step));
        pair_paths p = make_pair_paths(true);
        killed_half_way(p);
        char why[ATOMIC_PATH_SIZE + 400];
        bool killed = killed_in_child([&] {
            steps_to_kill = step;
            table_commit_hook = kill_at_step;
            file_pair_recover(p.first.c_str(), p.second.c_str(), why, sizeof why);
        });
        EXPECT_TRUE(file_pair_recover(p.first.c_str(), p.second.c_str(), why, sizeof why)) << why;
        EXPECT_EQ(pair_state(p), "old");
        if (!killed)
            break;
    }
}

// A full disk under the header, the source on another: the message names
// the file whose write failed (the journal), and the old pair stays.
TEST(FilePair, AFullDiskIsBlamedOnTheFileThatFilled) {
    small_fs fs("size=64k");
    if (!fs.mounted)
        GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    pair_paths p;
    p.dir = fs.dir;
    p.first = fs.dir + "/t.h";
    p.second = make_temp_dir() + "/t.c";
    p.journal = p.first + FILE_PAIR_JOURNAL_SUFFIX;
    write_file(p.first, OLD[0]);
    std::string big(200000, 's');
    write_file(p.second, big);
    std::string why;
    EXPECT_FALSE(write_pair(p, NEW, &why));
    EXPECT_EQ(why, p.journal + ": cannot write: No space left on device");
    EXPECT_EQ(read_file(p.first), OLD[0]);
    EXPECT_EQ(read_file(p.second), big);
    EXPECT_FALSE(file_exists(p.journal));
}

// The journal names the source by its path from the header's directory:
// a copy of the directory (its files under other inode numbers, as after a
// file system comes back under another device) is put back as the original.
TEST(FilePair, ACopiedDirectoryIsPutBack) {
    pair_paths p = make_pair_paths(true);
    killed_half_way(p);
    pair_paths copy = p;
    copy.dir = make_temp_dir() + "/copy";
    ASSERT_EQ(std::system(("cp -a '" + p.dir + "' '" + copy.dir + "'").c_str()), 0);
    copy.first = copy.dir + "/t.h";
    copy.second = copy.dir + "/src/t.c";
    copy.journal = copy.first + FILE_PAIR_JOURNAL_SUFFIX;
    for (const pair_paths *q : {&copy, &p}) {
        ASSERT_TRUE(write_pair(*q, NEW));
        EXPECT_EQ(pair_state(*q), "new");
        EXPECT_EQ(left_over(*q), only_the_pair(*q));
    }
}

TEST(FilePair, AJournalOfAnotherPairOrNotToBeTrustedChangesNothing) {
    struct refusal {
        const char *name;
        void (*spoil)(const pair_paths &p, std::string *other);
        const char *reason;
    };
    const refusal refusals[] = {
        {"another second file", [](const pair_paths &p, std::string *other) { *other = p.dir + "/other.c"; },
         "a replacement with src/t.c was left unfinished; write that pair again"},
        {"the same name in another directory",
         [](const pair_paths &p, std::string *other) { *other = p.dir + "/t.c"; }, "a replacement with src/t.c"},
        {"damaged",
         [](const pair_paths &p, std::string *) {
             std::string text = read_file(p.journal);
             text[text.size() / 2] ^= 1;
             unlink(p.journal.c_str());
             write_file(p.journal, text);
         },
         "is damaged: the pair there may be a mix of two"},
        {"a link",
         [](const pair_paths &p, std::string *) {
             std::string moved = p.dir + "/moved";
             rename(p.journal.c_str(), moved.c_str());
             symlink(moved.c_str(), p.journal.c_str());
         },
         "refused as a journal"},
    };
    for (const refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        pair_paths p = make_pair_paths(true);
        killed_half_way(p);
        std::string second = p.second;
        r.spoil(p, &second);
        std::string header = read_file(p.first), source = read_file(p.second);
        char why[ATOMIC_PATH_SIZE + 400];
        EXPECT_FALSE(file_pair_recover(p.first.c_str(), second.c_str(), why, sizeof why));
        EXPECT_NE(std::string(why).find(r.reason), std::string::npos) << why;
        EXPECT_EQ(read_file(p.first), header);
        EXPECT_EQ(read_file(p.second), source);
    }
    // A writer of the header alone refuses too.
    pair_paths p = make_pair_paths(false);
    killed_half_way(p);
    char why[ATOMIC_PATH_SIZE + 400];
    EXPECT_FALSE(file_pair_none_unfinished(p.first.c_str(), why, sizeof why));
    EXPECT_NE(std::string(why).find("left unfinished"), std::string::npos) << why;
}

}  // namespace
