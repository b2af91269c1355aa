// The six files of a table's text, and the bound every reader holds them to.
#ifndef DECLINATION_TABLE_FILES_H
#define DECLINATION_TABLE_FILES_H

// The six table files, in the order they are written: the one list of
// their names, for the writer, the readers and the replacement of a table
// as one. (CMake's list is DECLINATION_TABLE_FILES, in
// cmake/DeclinationTableText.cmake.)
constexpr int TABLE_FILE_COUNT = 6;
constexpr const char *const TABLE_FILE_NAMES[TABLE_FILE_COUNT] = {
    "wmm_ss_comp.txt",
    "wmm_ss_comp_row_starts.txt",
    "wmm_ss_comp_row_lengths.txt",
    "wmm_ss_comp_exceptions.txt",
    "wmm_ss_comp_exception_signs.txt",
    "wmm_ss.txt",
};
enum table_file {
    FILE_RECORDS,
    FILE_ROW_STARTS,
    FILE_ROW_LENGTHS,
    FILE_EXCEPTIONS,
    FILE_EXCEPTION_SIGNS,
    FILE_FULL_GRID
};

// No table file the writer makes comes near this size; readers refuse
// anything larger.
constexpr int TABLE_FILE_MAX_SIZE = 64 * 1024;

#endif
