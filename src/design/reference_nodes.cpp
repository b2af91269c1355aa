/*
 * Overrides grid nodes from a text file. Each line is split into whole numbers, checked and
 * applied to a copy of the grid, which replaces the caller's only when the whole file has been
 * read without an error.
 */
#include "reference_nodes.h"

#include "calculator_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Reads the whole numbers of a line into numbers; returns how many there
// were, or -1 when something else stands on the line (or one is too large).
static int line_numbers(const char *line, int length, long numbers[], int most) {
    int count = 0;
    int i = 0;
    for (;;) {
        while (i < length && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i == length || line[i] == '#')
            return count;
        bool negative = line[i] == '-';
        if (negative)
            ++i;
        // A lone minus sign fails here, and so does a number beyond the most that numbers can
        // hold.
        if (i == length || line[i] < '0' || line[i] > '9' || count == most)
            return -1;
        long value = 0;
        // Stopping above 100000 keeps the product far from overflow, however many digits follow.
        for (; i < length && line[i] >= '0' && line[i] <= '9'; ++i)
            if ((value = value * 10 + (line[i] - '0')) > 100000)
                return -1;
        // A number must end at a blank, a comment or the line's end: "12#" is taken, "12x" is
        // refused.
        if (i < length && line[i] != ' ' && line[i] != '\t' && line[i] != '#')
            return -1;
        numbers[count++] = negative ? -value : value;
    }
}

bool apply_reference_nodes(const char *path, node_grid *grid, char *why, int why_size, int least, int most) {
    FILE *in = std::fopen(path, "r");
    if (in == nullptr) {
        std::snprintf(why, why_size, "%s: cannot open: %s", path, std::strerror(errno));
        return false;
    }
    node_grid fixed = *grid;
    char line[CALCULATOR_LINE_KEEP];
    bool truncated;
    bool ok = true;
    for (int number = 1, length; ok && (length = read_text_line(in, line, &truncated)) >= 0; ++number) {
        long v[3];
        // A line cut short is refused like a malformed one, since its last number might be
        // incomplete.
        int count = truncated ? -1 : line_numbers(line, length, v, 3);
        if (count == 0)
            continue;
        if (count != 3) {
            std::snprintf(why, why_size, "%s: line %d: expected \"row column value\"", path, number);
            ok = false;
        } else if (!is_valid_row(v[0]) || !is_valid_column(v[1]) || v[2] < least || v[2] > most) {
            std::snprintf(why, why_size, "%s: line %d: row 0..36, column 0..72 and value %d..%d expected",
                          path, number, least, most);
            ok = false;
        } else {
            // The range checks come first, as they guard both the indexes and the narrowing. When
            // a node is listed twice, the later line wins.
            fixed.value[v[0]][v[1]] = static_cast<int16_t>(v[2]);
        }
    }
    // The loop ends alike at the end of the file and on a read error; only ferror tells them
    // apart.
    if (ok && std::ferror(in)) {
        std::snprintf(why, why_size, "%s: cannot read: %s", path, std::strerror(errno));
        ok = false;
    }
    std::fclose(in);
    if (ok)
        *grid = fixed;
    return ok;
}
