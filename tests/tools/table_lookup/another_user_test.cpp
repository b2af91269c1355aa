// What another user leaves for root to find: a journal beside a table or a
// header, written as the earlier builds wrote theirs (an owner and a mode
// for each file) and asking for a set-user-ID program of root's. Root's
// programs refuse another user's journal without changing a file, and even
// a journal of root's own gives back contents only, never an owner or mode.
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace test_support;

namespace {

const std::string MODEL_2025 = std::string(DATA_DIR) + "/WMM2025.COF";
const std::string PROGRAM = "#!/bin/sh\nid -u\n";
constexpr int NOBODY = 65534;

run_result shell(const std::string &dir, const std::string &command) {
    return run_program(dir, "/bin/sh", "", "-c '" + command + "'");
}

const char *missing_other_user() {
    if (geteuid() != 0 || shell(make_temp_dir(), "command -v setpriv").status != 0)
        return "needs root and setpriv, to act as another user (nobody)";
    return nullptr;
}

std::string as_nobody(const std::string &command) {
    return "setpriv --reuid=65534 --regid=65534 --clear-groups sh -c \"" + command + "\"";
}

void add(std::string *s, const void *data, size_t size) {
    s->append(static_cast<const char *>(data), size);
}

uint64_t fnv1a(const std::string &bytes, uint64_t sum = 14695981039346656037u) {
    for (unsigned char ch : bytes)
        sum = (sum ^ ch) * 1099511628211u;
    return sum;
}

// A sealed table journal as the builds before this one wrote it, whose
// entry for every file of the table in dir asks for owner root and mode
// 04755, with the text the file has, and for wmm_ss.txt, text.
std::string table_journal3(const std::string &dir, const std::string &text) {
    std::string entries, texts;
    for (int file = 0; file < 12; ++file) {
        std::string old = file == 5 ? text : file < 6 ? read_file(dir + "/" + TABLE_FILES[file]) : "";
        int64_t length = file < 6 ? static_cast<int64_t>(old.size()) : -1;
        uint32_t rest[4] = {04755, 0, 0, 0};
        add(&entries, &length, sizeof length);
        add(&entries, rest, sizeof rest);
        texts += old;
    }
    std::string body = entries + texts;
    uint64_t sum = fnv1a(body, fnv1a("wmm_ss journal3\n"));
    std::string journal = "wmm_ss journal3\nsealed \n" + body;
    add(&journal, &sum, sizeof sum);
    return journal;
}

// A pair journal as the builds before this one wrote it, naming source in
// dir, asking for mode 04755 and text in both files.
std::string pair_journal1(const std::string &dir, const std::string &source, const std::string &text) {
    struct stat st;
    stat(dir.c_str(), &st);
    std::string record(16 + 16 + 16 + 8 + 256, '\0');
    std::memcpy(&record[0], "wmm_ss pair 1\n", 14);
    uint64_t place[2] = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    int64_t lengths[2] = {static_cast<int64_t>(text.size()), static_cast<int64_t>(text.size())};
    uint32_t modes[2] = {04755, 04755};
    std::memcpy(&record[16], place, 16);
    std::memcpy(&record[32], lengths, 16);
    std::memcpy(&record[48], modes, 8);
    std::memcpy(&record[56], source.c_str(), source.size());
    std::string journal = record + text + text;
    uint64_t sum = fnv1a(journal);
    add(&journal, &sum, sizeof sum);
    return journal;
}

// Every file in dir but a journal, with its owner and its mode: "NAME UID
// MODE" lines.
std::string owners_and_modes(const std::string &dir) {
    return shell(dir, "find . -type f ! -name \"*.commit\" -printf \"%P %U %m\\n\" | LC_ALL=C sort").out;
}

// No file under dir is set-user-ID, set-group-ID or sticky.
std::string special_bits(const std::string &dir) {
    return shell(dir, "find . -perm /7000").out;
}

// nobody's own directory, in a directory nobody may enter, with nobody's
// table (or nothing) in it.
std::string nobodys_dir(const std::string &name) {
    std::string top = make_temp_dir();
    chmod(top.c_str(), 0755);
    std::string dir = top + "/" + name;
    mkdir(dir.c_str(), 0755);
    chown(dir.c_str(), NOBODY, NOBODY);
    return dir;
}

// Plants text as NAME in dir, as nobody.
void plant(const std::string &dir, const std::string &name, const std::string &text) {
    std::string staged = make_temp_dir();
    chmod(staged.c_str(), 0755);
    write_file(staged + "/journal", text);
    chmod((staged + "/journal").c_str(), 0644);
    ASSERT_EQ(shell(dir, as_nobody("cp " + staged + "/journal " + name)).status, 0);
}

TEST(AnotherUser, TableJournalGrantsNothing) {
    if (const char *missing = missing_other_user())
        GTEST_SKIP() << missing;
    umask(022);
    std::string dir = nobodys_dir("d");
    ASSERT_EQ(shell(dir, as_nobody(std::string(MAKE_TABLE_PROGRAM) + " --model " + MODEL_2025 +
                                   " --date 2025.0 --out .")).status,
              0);
    std::string before = owners_and_modes(dir), texts = shell(dir, "cat *.txt").out;
    plant(dir, "wmm_ss.commit", table_journal3(dir, PROGRAM));

    // Root reads nobody's table: nobody's journal is refused, and read only for that.
    run_result r = run_program(dir, TABLE_LOOKUP_PROGRAM, "", "--table . 45 -122");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("./wmm_ss.commit: refused as a journal (another user's (uid 65534)"), std::string::npos)
        << r.err;
    r = run_program(dir, MAKE_TABLE_PROGRAM, "", "--model " + MODEL_2025 + " --date 2026.0 --out .");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("refused as a journal (another user's"), std::string::npos) << r.err;
    EXPECT_EQ(owners_and_modes(dir), before);
    EXPECT_TRUE(file_exists(dir + "/wmm_ss.commit"));
    EXPECT_EQ(shell(dir, "cat *.txt").out, texts);

    // The same journal as if root's own earlier build had left it: the
    // texts come back, each file keeping nobody as its owner and its mode.
    ASSERT_EQ(chown((dir + "/wmm_ss.commit").c_str(), 0, 0), 0);
    r = run_program(dir, TABLE_LOOKUP_PROGRAM, "", "--table . 45 -122");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir + "/wmm_ss.txt"), PROGRAM);
    EXPECT_EQ(owners_and_modes(dir), before);
    EXPECT_EQ(special_bits(dir), "");
}

TEST(AnotherUser, PairJournalGrantsNothing) {
    if (const char *missing = missing_other_user())
        GTEST_SKIP() << missing;
    umask(022);
    std::string dir = nobodys_dir("d");
    plant(dir, "F.h.commit", pair_journal1(dir, "F.c", PROGRAM));
    std::string args = "--model " + MODEL_2025 + " --date 2025.0 --c-header F.h --c-source F.c";

    // Root writes the pair into nobody's directory: the journal is refused.
    run_result r = run_program(dir, MAKE_TABLE_PROGRAM, "", args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("F.h.commit: refused as a journal (another user's (uid 65534)"), std::string::npos)
        << r.err;
    EXPECT_EQ(owners_and_modes(dir), "");
    EXPECT_TRUE(file_exists(dir + "/F.h.commit"));

    // Root's own: put back as new files of root's, of the ordinary mode,
    // then the pair written.
    ASSERT_EQ(chown((dir + "/F.h.commit").c_str(), 0, 0), 0);
    r = run_program(dir, MAKE_TABLE_PROGRAM, "", args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(owners_and_modes(dir), "F.c 0 644\nF.h 0 644\n");
    EXPECT_EQ(special_bits(dir), "");
}

}  // namespace
