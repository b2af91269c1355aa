/* qemu_count LOG: reads the log of "qemu-arm -singlestep -d exec,nochain"
 * (one line per instruction, ending in the name of its function; LOG "-"
 * is standard input, for a log too long to keep) and counts the
 * instructions from each entry into device_mark_begin to the next entry
 * into device_mark_end, and apart from them from device_scan_begin to
 * device_scan_end (the every-cell scan). Prints "instructions MIN MEDIAN
 * MAX COUNT", and "worst MAX COUNT" when there was a scan. The count
 * includes the two marks' own few instructions, the same for every
 * variant. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { MAX_SPANS = 4096, LINE_MAX_SIZE = 512 };

static uint64_t spans[MAX_SPANS];

static int by_value(const void *a, const void *b) {
    uint64_t x = *(const uint64_t *)a, y = *(const uint64_t *)b;
    return x < y ? -1 : x > y;
}

/* The function name a line ends in. */
static const char *function_of(char *line) {
    size_t n = strlen(line);
    char *end, *start;
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
        line[--n] = '\0';
    end = strchr(line, ']');
    if (end == NULL)
        return "";
    start = end + 1;
    while (*start == ' ')
        start++;
    return start;
}

int main(int argc, char **argv) {
    char line[LINE_MAX_SIZE];
    char previous[LINE_MAX_SIZE] = "";
    FILE *in;
    int counting = 0, count = 0, scanning = 0;
    uint64_t instructions = 0, scanned = 0, scan_worst = 0;
    long scan_count = 0;
    if (argc != 2) {
        fputs("usage: qemu_count LOG\n", stderr);
        return 2;
    }
    in = strcmp(argv[1], "-") == 0 ? stdin : fopen(argv[1], "r");
    if (in == NULL) {
        fprintf(stderr, "qemu_count: %s: cannot open\n", argv[1]);
        return 1;
    }
    while (fgets(line, sizeof line, in) != NULL) {
        const char *name;
        if (strncmp(line, "Trace ", 6) != 0)
            continue;
        name = function_of(line);
        int entering = strcmp(name, previous) != 0;
        if (entering && strcmp(name, "device_mark_begin") == 0) {
            counting = 1;
            instructions = 0;
        } else if (entering && strcmp(name, "device_mark_end") == 0 && counting) {
            if (count < MAX_SPANS)
                spans[count++] = instructions;
            counting = 0;
        } else if (entering && strcmp(name, "device_scan_begin") == 0) {
            scanning = 1;
            scanned = 0;
        } else if (entering && strcmp(name, "device_scan_end") == 0 && scanning) {
            if (scanned > scan_worst)
                scan_worst = scanned;
            scan_count++;
            scanning = 0;
        }
        if (counting)
            instructions++;
        if (scanning)
            scanned++;
        snprintf(previous, sizeof previous, "%s", name);
    }
    if (in != stdin)
        fclose(in);
    if (count == 0) {
        fputs("qemu_count: no marks in the log\n", stderr);
        return 1;
    }
    qsort(spans, count, sizeof spans[0], by_value);
    printf("instructions %llu %llu %llu %d\n", (unsigned long long)spans[0],
           (unsigned long long)spans[count / 2], (unsigned long long)spans[count - 1], count);
    if (scan_count > 0)
        printf("worst %llu %ld\n", (unsigned long long)scan_worst, scan_count);
    return 0;
}
