// The twelve table files as one file set (file_set.h), under the journal
// "wmm_ss.commit" in the table directory; file_set.cpp holds the format,
// the states and the invariants.
//
// The members, in this order: the table's six files (TABLE_FILE_NAMES),
// recorded by their names, then the same six in "rates", recorded as
// "rates/NAME". Besides the journals of this build, the record 0.2.0 left
// and the journal of the builds between ("wmm_ss journal3") are read: each
// gives only the old texts, every file keeping its present owner and mode.
#include "table_commit.h"
#include "file_set.h"
#include "table_journal.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char TABLE_COMMIT_FILE[] = "wmm_ss.commit";
const char TABLE_RATES_DIR[] = "rates";

// The twelve files of the locked directory, with their new texts when
// texts is not null.
static void table_set(const table_lock *lock, file_set *set, const char *const texts[TABLE_SET_FILES],
                      const int lengths[TABLE_SET_FILES]) {
    set->count = TABLE_SET_FILES;
    for (int file = 0; file < TABLE_SET_FILES; ++file) {
        file_set_member &m = set->file[file];
        bool rates = file >= TABLE_FILE_COUNT;
        m.dir_fd = rates ? lock->rates_fd : lock->dir_fd;
        m.name = TABLE_FILE_NAMES[file % TABLE_FILE_COUNT];
        char recorded[ATOMIC_PATH_SIZE];
        std::snprintf(recorded, sizeof recorded, "%s%s", rates ? "rates/" : "", m.name);
        std::snprintf(m.recorded, sizeof m.recorded, "%s", recorded);
        if (!join_path(m.shown, sizeof m.shown, lock->dir, recorded))
            std::snprintf(m.shown, sizeof m.shown, "%s", recorded);
        m.temp = nullptr;
        m.text = texts != nullptr ? texts[file] : nullptr;
        m.length = texts != nullptr ? lengths[file] : 0;
    }
    set->dir_fd = lock->dir_fd;
    set->name = TABLE_COMMIT_FILE;
    if (!join_path(set->shown, sizeof set->shown, lock->dir, TABLE_COMMIT_FILE))
        std::snprintf(set->shown, sizeof set->shown, "%s", TABLE_COMMIT_FILE);
    set->max_size = TABLE_FILE_MAX_SIZE;
    set->kind = "table";
    set->next_run = "the next run of a table program";
    set->missing_why = lock->rates_why;
}

static const char EARLIER[] = "wmm_ss commit ";          // records of earlier builds
static const char RELEASED[17] = "wmm_ss commit 2\n";    // the one of them 0.2.0 wrote
static const char JOURNAL3[17] = "wmm_ss journal3\n";    // the builds after 0.2.0
static const char JOURNAL3_OPEN[9] = "open   \n", JOURNAL3_SEALED[9] = "sealed \n";

static bool refuse(char *why, int why_size, const file_set *set, const char *what) {
    std::snprintf(why, why_size, "%s: %s", set->shown, what);
    return false;
}

// The journal of the builds after 0.2.0: JOURNAL3, the mark, then for each
// of the twelve files its old length (int64, -1 for none), mode, owner,
// group and 0 (uint32 each, never used), the old texts, and an FNV-1a
// checksum of everything but the mark.
static file_set_legacy read_journal3(const file_set *set, int fd, long size, const char *head, int got,
                                     file_set_old *old, char *why, int why_size) {
    constexpr long ENTRY = 24, TEXTS_AT = 24 + TABLE_SET_FILES * ENTRY;
    if (got < 24 ? std::memcmp(head + 16, JOURNAL3_OPEN, got - 16) == 0
                 : std::memcmp(head + 16, JOURNAL3_OPEN, 8) == 0)
        return file_set_legacy::remove;  // never sealed: no file was changed
    char entries[TABLE_SET_FILES * ENTRY];
    long end = TEXTS_AT;
    bool whole = got == 24 && std::memcmp(head + 16, JOURNAL3_SEALED, 8) == 0 && size >= TEXTS_AT + 8 &&
                 journal_read_at(fd, entries, sizeof entries, 24);
    for (int file = 0; whole && file < TABLE_SET_FILES; ++file) {
        int64_t length;
        std::memcpy(&length, entries + file * ENTRY, sizeof length);
        whole = length >= -1 && length <= TABLE_FILE_MAX_SIZE;
        old->length[file] = static_cast<long>(length);
        old->offset[file] = end;
        end += length > 0 ? static_cast<long>(length) : 0;
    }
    if (whole && end + 8 == size && journal_sum_holds(fd, journal_fnv1a(FNV_START, head, 16), 24, end))
        return file_set_legacy::put_back;
    refuse(why, why_size, set,
           "the journal of a replacement under way is damaged: the table there may be a mix of two "
           "and is not used; nothing was changed");
    return file_set_legacy::refuse;
}

// The record 0.2.0 wrote: RELEASED, for each of the twelve files its old
// and its new length (int64, -1 for none), those texts in the same order,
// then the FNV-1a checksum of everything before it. Incomplete, it is
// removed: that build had not begun to replace the files.
static file_set_legacy read_released(int fd, long size, file_set_old *old) {
    int64_t lengths[2 * TABLE_SET_FILES];
    const long texts_at = sizeof RELEASED - 1 + sizeof lengths;
    if (size < texts_at + 8 || size > texts_at + 2L * TABLE_SET_FILES * TABLE_FILE_MAX_SIZE + 8 ||
        !journal_read_at(fd, lengths, sizeof lengths, sizeof RELEASED - 1))
        return file_set_legacy::remove;
    long end = texts_at;
    for (int k = 0; k < 2 * TABLE_SET_FILES; ++k) {
        if (lengths[k] < -1 || lengths[k] > TABLE_FILE_MAX_SIZE)
            return file_set_legacy::remove;
        if (k % 2 == 0) {
            old->length[k / 2] = static_cast<long>(lengths[k]);
            old->offset[k / 2] = end;
        }
        end += lengths[k] > 0 ? static_cast<long>(lengths[k]) : 0;
    }
    return end + 8 == size && journal_sum_holds(fd, FNV_START, 0, end) ? file_set_legacy::put_back
                                                                        : file_set_legacy::remove;
}

static file_set_legacy read_earlier(const file_set *set, int fd, long size, const char *head, int got,
                                    file_set_old *old, char *why, int why_size) {
    if (got < 16 && std::memcmp(head, JOURNAL3, got) == 0)
        return file_set_legacy::remove;  // torn in its first line: never sealed
    if (got >= 16 && std::memcmp(head, JOURNAL3, 16) == 0)
        return read_journal3(set, fd, size, head, got, old, why, why_size);
    if (got >= 16 && std::memcmp(head, RELEASED, 16) == 0)
        return read_released(fd, size, old);
    if (got >= (int)std::strlen(EARLIER) && std::memcmp(head, EARLIER, std::strlen(EARLIER)) == 0) {
        refuse(why, why_size, set,
               "a replacement an earlier build left unfinished; finish it with that build, or remove "
               "this file and write the table again");
        return file_set_legacy::refuse;
    }
    return file_set_legacy::not_one;
}

bool table_journal_recover(table_lock *lock, char *why, int why_size) {
    file_set set;
    table_set(lock, &set, nullptr, nullptr);
    return file_set_recover(&set, !lock->writing, read_earlier, why, why_size);
}

bool table_commit(table_lock *lock, const char *const texts[TABLE_SET_FILES],
                  const int lengths[TABLE_SET_FILES], char *why, int why_size) {
    for (int file = TABLE_FILE_COUNT; file < TABLE_SET_FILES; ++file)
        if (texts[file] != nullptr && lock->rates_fd < 0) {
            if (lock->rates_why[0] != '\0')
                return std::snprintf(why, why_size, "%s", lock->rates_why) < 0;
            char path[ATOMIC_PATH_SIZE];
            if (!join_path(path, sizeof path, lock->dir, TABLE_RATES_DIR))
                std::snprintf(path, sizeof path, "%s", TABLE_RATES_DIR);
            std::snprintf(why, why_size, "%s: cannot open: %s", path, std::strerror(ENOENT));
            return false;
        }
    file_set set;
    table_set(lock, &set, texts, lengths);
    return file_set_replace(&set, why, why_size);
}
