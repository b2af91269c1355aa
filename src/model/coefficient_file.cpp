// Reading a coefficient file. The .COF form: a header line "EPOCH NAME
// RELEASE-DATE", one line "n m g h gdot hdot" per term, and an end line
// starting with 9999. The calculator's own form: records of exactly 80
// characters, a header naming the model first, then its epoch, degrees and
// validity, and term records "n m g h gdot hdot NAME NUMBER"; a file may
// hold up to FIELD_MAX_BLOCKS such models one after the other, each with
// its own header. Every refusal names the line and what is wrong with it.
#include "field_model.h"
#include "reason.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static constexpr int COEFFICIENT_LINE_SIZE = 256;

// Every record of the calculator's form is this long, line end not counted.
static constexpr int CALCULATOR_RECORD = 80;

static const char *skip_space(const char *s) {
    while (*s != '\0' && std::isspace((unsigned char)*s))
        s++;
    return s;
}

// A token ends at white space or at the end of the line.
static bool token_ends(const char *s) {
    return *s == '\0' || std::isspace((unsigned char)*s);
}

// The next white-space separated word, copied into out (cut to fit); false
// when there is none.
static bool next_word(const char **cursor, char *out, int out_size) {
    const char *s = skip_space(*cursor);
    int n = 0;
    while (!token_ends(s + n))
        n++;
    if (n == 0)
        return false;
    const int kept = n < out_size ? n : out_size - 1;
    std::memcpy(out, s, kept);
    out[kept] = '\0';
    *cursor = s + n;
    return true;
}

enum field_reading { FIELD_READ, FIELD_MISSING, FIELD_NOT_A_NUMBER };

// One field of a line read as a whole number or as a finite decimal (hexadecimal,
// "nan" and "inf" are not numbers here); the text read in word.
static field_reading read_field(const char **cursor, bool integer, double *value, char word[40]) {
    if (!next_word(cursor, word, 40))
        return FIELD_MISSING;
    const char *s = word;
    if (*s == '+' || *s == '-')
        s++;
    bool digits = false;
    for (const char *t = s; *t != '\0'; t++)
        digits = digits || std::isdigit((unsigned char)*t);
    char *end;
    errno = 0;
    *value = integer ? (double)std::strtol(word, &end, 10) : std::strtod(word, &end);
    if (!digits || *end != '\0' || errno == ERANGE || !std::isfinite(*value) || std::strchr(word, 'x') ||
        std::strchr(word, 'X'))
        return FIELD_NOT_A_NUMBER;
    return FIELD_READ;
}

// Reads the named fields in order; false with the first one missing or not
// a number told as "line N: NAME ...".
static bool read_fields(const char **cursor, int number, const char *const *names, const bool *integer,
                        int count, double *values, const char *form, char *why, int why_size) {
    for (int i = 0; i < count; i++) {
        char word[40];
        switch (read_field(cursor, integer[i], &values[i], word)) {
        case FIELD_READ: break;
        case FIELD_MISSING:
            return fail(why, why_size, "line %d: %s is missing (expected \"%s\")", number, names[i], form);
        case FIELD_NOT_A_NUMBER:
            return fail(why, why_size, "line %d: %s \"%s\" is not %s", number, names[i], word,
                        integer[i] ? "a whole number" : "a finite number");
        }
    }
    return true;
}

// Reads one line without its line end into line. Returns its length
// (characters before the line end, a CR among them), or -1 at the end of
// the file; *nul when it holds a NUL byte, *too_long when it does not fit,
// *cut when the file ends within it.
static int read_line(FILE *in, char *line, int size, bool *nul, bool *too_long, bool *cut) {
    int n = 0, c;
    *nul = *too_long = false;
    while ((c = std::getc(in)) != EOF && c != '\n') {
        if (c == '\0')
            *nul = true;
        if (n < size - 1)
            line[n] = (char)c;
        else
            *too_long = true;
        n++;
    }
    if (c == EOF && n == 0)
        return -1;
    *cut = c == EOF;
    line[n < size - 1 ? n : size - 1] = '\0';
    return n;
}

// The next line with its problems told, or 0 at the end (1 for a line);
// *cut when the file ends within it, without a line end.
static int next_line(FILE *in, int number, char *line, int *length, bool *cut, char *why, int why_size,
                     bool *failed) {
    bool nul, too_long;
    *failed = false;
    *length = read_line(in, line, COEFFICIENT_LINE_SIZE, &nul, &too_long, cut);
    if (*length < 0) {
        if (std::ferror(in)) {
            *failed = true;
            fail(why, why_size, "line %d: cannot read: %s", number, std::strerror(errno));
        }
        return 0;
    }
    *failed = true;
    if (nul)
        fail(why, why_size, "line %d holds a NUL byte: not a text file", number);
    else if (too_long)
        fail(why, why_size, "line %d is longer than %d characters%s", number, COEFFICIENT_LINE_SIZE - 1,
             std::strchr(line, '\r') != nullptr ? " (its lines end in CR alone)" : "");
    else
        *failed = false;
    return 1;
}

static bool read_header(const char *line, field_block *block, char *why, int why_size) {
    const char *s = line;
    static const char *const NAMES[] = {"the epoch"};
    static const bool INTEGER[] = {false};
    if (!read_fields(&s, 1, NAMES, INTEGER, 1, &block->epoch, "EPOCH NAME RELEASE-DATE", why, why_size))
        return false;
    char date[FIELD_NAME_SIZE], extra[40];
    if (!next_word(&s, block->name, sizeof block->name) || !next_word(&s, date, sizeof date))
        return fail(why, why_size,
                    "line 1: expected EPOCH NAME RELEASE-DATE, the model's name and date after "
                    "its epoch");
    if (std::strspn(block->name, "+-.0123456789") == std::strlen(block->name))
        return fail(why, why_size,
                    "line 1 is a line of numbers, not the header EPOCH NAME RELEASE-DATE: the "
                    "header is missing");
    if (next_word(&s, extra, sizeof extra))
        return fail(why, why_size, "line 1: \"%s\" after EPOCH NAME RELEASE-DATE", extra);
    block->first_year = block->epoch;
    block->last_year = block->epoch + FIELD_VALID_YEARS;
    block->altitude_limited = false;
    if (!(block->last_year > block->first_year))  // an epoch so large that five years vanish
        return fail(why, why_size, "line 1: the epoch %g is not a year", block->epoch);
    return true;
}

// The calculator's header: "NAME EPOCH DEGREE SV-DEGREE 0 FROM UNTIL ALT-MIN
// ALT-MAX NAME 0". The block answers from FROM to UNTIL, which may begin
// before the epoch, at altitudes from ALT-MIN to ALT-MAX km.
static bool read_calculator_header(const char *line, int number, field_block *block, char *why,
                                   int why_size) {
    static const char FORM[] = "NAME EPOCH DEGREE SV-DEGREE 0 FROM UNTIL ALT-MIN ALT-MAX NAME 0";
    static const char *const NAMES[] = {"the epoch",           "the main degree",     "the rates' degree",
                                        "the external degree", "the first year",      "the last year",
                                        "the lowest altitude", "the highest altitude"};
    static const bool INTEGER[] = {false, true, true, true, false, false, false, false};
    const char *s = line;
    double v[8];
    next_word(&s, block->name, sizeof block->name);
    if (!read_fields(&s, number, NAMES, INTEGER, 8, v, FORM, why, why_size))
        return false;
    block->epoch = v[0];
    block->first_year = v[4];
    block->last_year = v[5];
    block->altitude_min_km = v[6];
    block->altitude_max_km = v[7];
    block->altitude_limited = true;
    if (v[1] < 1 || v[1] > FIELD_MAX_DEGREE)
        return fail(why, why_size, "line %d: %s: the main degree %g is outside 1..%d", number, block->name,
                    v[1], FIELD_MAX_DEGREE);
    if (v[2] < 0 || v[2] > v[1])
        return fail(why, why_size, "line %d: %s: the rates' degree %g is outside 0..%g, the main degree",
                    number, block->name, v[2], v[1]);
    if (!(block->last_year > block->first_year))
        return fail(why, why_size, "line %d: %s: the years %g to %g are empty", number, block->name,
                    block->first_year, block->last_year);
    if (!(block->altitude_max_km > block->altitude_min_km))
        return fail(why, why_size, "line %d: %s: the altitudes %g to %g km are empty", number, block->name,
                    block->altitude_min_km, block->altitude_max_km);
    block->degree = (int)v[1];
    block->rate_degree = (int)v[2];
    return true;
}

// In the calculator's form a term line ends with the model name and a line
// number, which are not needed; its degree is at most the block's.
static bool read_term(const char *line, int number, bool calculator_form, field_block *block,
                      int degree_limit, bool seen[FIELD_SIZE][FIELD_SIZE], char *why, int why_size) {
    static const char *const NAMES[] = {"the degree n", "the order m", "g", "h", "gdot", "hdot"};
    static const bool INTEGER[] = {true, true, false, false, false, false};
    const char *s = line;
    double v[6];
    if (!read_fields(&s, number, NAMES, INTEGER, 6, v,
                     calculator_form ? "n m g h gdot hdot NAME NUMBER" : "n m g h gdot hdot", why, why_size))
        return false;
    char name[FIELD_NAME_SIZE], extra[40];
    if (calculator_form && !(next_word(&s, name, sizeof name) && next_word(&s, extra, sizeof extra)))
        return fail(why, why_size, "line %d: expected the model's name and a record number after hdot",
                    number);
    if (next_word(&s, extra, sizeof extra))
        return fail(why, why_size, "line %d: \"%s\" after the term's %s", number, extra,
                    calculator_form ? "record number" : "hdot");
    const double n = v[0], m = v[1];
    if (n < 1 || n > degree_limit)
        return fail(why, why_size, "line %d: degree %g is outside 1..%d%s", number, n, degree_limit,
                    calculator_form ? ", the degree its header gives" : "");
    if (m < 0 || m > n)
        return fail(why, why_size, "line %d: order %g is outside 0..%g", number, m, n);
    const int i = (int)n, k = (int)m;
    if (seen[i][k])
        return fail(why, why_size, "line %d: term %d %d appears twice", number, i, k);
    seen[i][k] = true;
    block->g[i][k] = v[2];
    block->h[i][k] = v[3];
    block->g_rate[i][k] = v[4];
    block->h_rate[i][k] = v[5];
    if (!calculator_form && i > block->degree)
        block->degree = i;
    return true;
}

// A block is whole when every term up to its degree was given, and it
// follows the block before it in time.
static bool finish_block(const field_model *model, int index, bool seen[FIELD_SIZE][FIELD_SIZE], char *why,
                         int why_size) {
    const field_block &b = model->block[index];
    if (b.degree == 0)
        return fail(why, why_size, "no coefficients before the 9999 end line");
    bool any = false;
    for (int n = 1; n <= b.degree; n++)
        for (int m = 0; m <= n; m++)
            any = any || seen[n][m];
    if (!any)
        return fail(why, why_size, "%s has no terms after its header", b.name);
    for (int n = 1; n <= b.degree; n++)
        for (int m = 0; m <= n; m++)
            if (!seen[n][m])
                return fail(why, why_size, "%s: term %d %d is missing", b.name, n, m);
    if (index > 0) {
        const field_block &before = model->block[index - 1];
        if (!(b.epoch > before.epoch) || !(b.last_year > before.last_year))
            return fail(why, why_size, "%s: its epoch and last year must come after those of %s", b.name,
                        before.name);
    }
    return true;
}

// The whole file's validity and name from its blocks.
static void sum_up(field_model *model) {
    const field_block &first = model->block[0], &last = model->block[model->block_count - 1];
    model->epoch = first.epoch;
    model->valid_from = first.first_year;
    model->valid_until = last.last_year;
    for (int i = 0; i < model->block_count; i++)
        if (model->block[i].degree > model->degree)
            model->degree = model->block[i].degree;
    char name[sizeof model->name];
    if (model->block_count == 1)
        std::snprintf(name, sizeof name, "%s", first.name);
    else
        std::snprintf(name, sizeof name, "%s..%s", first.name, last.name);
    std::memcpy(model->name, name, sizeof name);
}

static bool read_cof_model(FILE *in, const char *first_line, field_model *model, char *why, int why_size) {
    char line[COEFFICIENT_LINE_SIZE];
    bool seen[FIELD_SIZE][FIELD_SIZE] = {};
    field_block *block = &model->block[0];
    model->block_count = 1;
    if (!read_header(first_line, block, why, why_size))
        return false;
    for (int number = 2;; number++) {
        int length;
        bool failed, cut;
        if (next_line(in, number, line, &length, &cut, why, why_size, &failed) == 0)
            return failed ? false : fail(why, why_size, "no 9999 end line");
        if (failed)
            return false;
        const char *s = skip_space(line);
        if (*s == '\0')
            continue;
        if (std::strncmp(s, "9999", 4) == 0)
            break;
        if (!read_term(s, number, false, block, FIELD_MAX_DEGREE, seen, why, why_size))
            return false;
    }
    if (!finish_block(model, 0, seen, why, why_size))
        return false;
    block->rate_degree = block->degree;
    return true;
}

// A header of the calculator's form begins with the model's name, a term
// with its degree.
static bool is_calculator_header(const char *line) {
    return std::isalpha((unsigned char)*skip_space(line)) != 0;
}

// Blocks of a header record and its term records, to the end of the file.
static bool read_calculator_model(FILE *in, char *line, int first_length, bool first_cut, field_model *model,
                                  char *why, int why_size) {
    bool seen[FIELD_SIZE][FIELD_SIZE] = {};
    for (int number = 1;; number++) {
        int length = first_length;
        bool failed = false, cut = first_cut;
        const int got = number == 1 ? 1 : next_line(in, number, line, &length, &cut, why, why_size, &failed);
        if (failed)
            return false;
        if ((got == 0 || is_calculator_header(line)) && model->block_count > 0) {
            if (!finish_block(model, model->block_count - 1, seen, why, why_size))
                return false;
            if (got == 0)
                break;
        }
        if (length != CALCULATOR_RECORD)
            return fail(why, why_size,
                        "line %d: corrupt record: %d characters%s, where every line of the "
                        "calculator's format has %d",
                        number, length,
                        length > 0 && line[length - 1] == '\r' ? " ending in CR (a CR LF line end)"
                        : cut                                  ? " at the file's end (the file is cut short)"
                                                               : "",
                        CALCULATOR_RECORD);
        if (is_calculator_header(line)) {
            if (model->block_count == FIELD_MAX_BLOCKS)
                return fail(why, why_size, "line %d: more than %d models", number, FIELD_MAX_BLOCKS);
            if (!read_calculator_header(line, number, &model->block[model->block_count], why, why_size))
                return false;
            model->block_count++;
            std::memset(seen, 0, sizeof seen);
            continue;
        }
        field_block *block = &model->block[model->block_count - 1];
        if (!read_term(line, number, true, block, block->degree, seen, why, why_size))
            return false;
    }
    // Past its epoch the last block is carried by its rates; without any
    // there is nothing to carry it.
    const field_block &last = model->block[model->block_count - 1];
    if (last.rate_degree == 0)
        return fail(why, why_size,
                    "%s, the last model, has no rates (its rates' degree is 0): nothing carries it "
                    "past its epoch",
                    last.name);
    return true;
}

static bool read_model(FILE *in, field_model *model, char *why, int why_size) {
    char line[COEFFICIENT_LINE_SIZE];
    int length;
    bool failed, cut;
    if (next_line(in, 1, line, &length, &cut, why, why_size, &failed) == 0)
        return failed ? false : fail(why, why_size, "the file is empty");
    if (failed)
        return false;
    const char *first = skip_space(line);
    if (*first == '\0')
        return fail(why, why_size, "line 1 is blank: the file begins with the model's header");
    if (std::strncmp(line, "\xEF\xBB\xBF", 3) == 0)
        return fail(why, why_size, "line 1 begins with a byte-order mark: save the file as plain text");
    // The .COF header begins with the epoch, the calculator's with a name.
    bool ok;
    if (is_calculator_header(line))
        ok = read_calculator_model(in, line, length, cut, model, why, why_size);
    else if (std::isdigit((unsigned char)*first) || *first == '.' || *first == '+' || *first == '-')
        ok = read_cof_model(in, line, model, why, why_size);
    else
        ok = fail(why, why_size,
                  "line 1 is no model header: neither EPOCH NAME RELEASE-DATE nor the "
                  "calculator's NAME EPOCH ...");
    if (!ok)
        return false;
    sum_up(model);
    return true;
}

bool load_field_model(const char *path, field_model *model, char *why, int why_size) {
    std::memset(model, 0, sizeof *model);
    // Opened without waiting, so that a FIFO is refused rather than waited on.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(why, why_size, "cannot open: %s", std::strerror(errno));
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int error = errno;
        close(fd);
        return fail(why, why_size, "cannot read: %s", std::strerror(error));
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return fail(why, why_size,
                    S_ISDIR(st.st_mode) ? "is a directory, not a coefficient file"
                                        : "is not a regular file (a FIFO, a device or a socket)");
    }
    FILE *in = fdopen(fd, "r");
    if (in == nullptr) {
        const int error = errno;
        close(fd);
        return fail(why, why_size, "cannot read: %s", std::strerror(error));
    }
    bool ok = read_model(in, model, why, why_size);
    std::fclose(in);
    return ok;
}
