// Reading a coefficient file. The .COF form: a header line "EPOCH NAME
// RELEASE-DATE", one line "n m g h gdot hdot" per term, and an end line
// starting with 9999. The calculator's own form: a header line naming the
// model first, then its epoch, degrees and validity, and term lines
// "n m g h gdot hdot NAME NUMBER", and a file may hold up to FIELD_MAX_BLOCKS
// such models one after the other, each with its own header.
#include "field_model.h"
#include "reason.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static constexpr int COEFFICIENT_LINE_SIZE = 256;

static const char *skip_space(const char *s) {
    while (*s != '\0' && std::isspace((unsigned char)*s))
        s++;
    return s;
}

// A token ends at white space or at the end of the line.
static bool token_ends(const char *s) {
    return *s == '\0' || std::isspace((unsigned char)*s);
}

static bool read_integer(const char **cursor, long *value) {
    char *end;
    errno = 0;
    *value = std::strtol(*cursor, &end, 10);
    if (end == *cursor || errno != 0 || !token_ends(end))
        return false;
    *cursor = end;
    return true;
}

static bool read_real(const char **cursor, double *value) {
    char *end;
    *value = std::strtod(*cursor, &end);
    if (end == *cursor || !std::isfinite(*value) || !token_ends(end))
        return false;
    *cursor = end;
    return true;
}

// The next white-space separated word, copied into out; false when there is
// none or it does not fit.
static bool read_word(const char **cursor, char *out, int out_size) {
    const char *s = skip_space(*cursor);
    int n = 0;
    while (!token_ends(s + n))
        n++;
    if (n == 0 || n >= out_size)
        return false;
    std::memcpy(out, s, n);
    out[n] = '\0';
    *cursor = s + n;
    return true;
}

// Reads one line without its line end. Returns 1 for a line, 0 at the end of
// the file, -1 for a line longer than the buffer.
static int read_line(FILE *in, char *line, int size) {
    if (std::fgets(line, size, in) == nullptr)
        return 0;
    int n = (int)std::strlen(line);
    if (n > 0 && line[n - 1] == '\n')
        line[--n] = '\0';
    else if (n == size - 1 && !std::feof(in))
        return -1;
    if (n > 0 && line[n - 1] == '\r')
        line[--n] = '\0';
    return 1;
}

static bool read_header(const char *line, field_block *block, char *why, int why_size) {
    const char *s = line;
    char date[FIELD_NAME_SIZE];
    if (!read_real(&s, &block->epoch))
        return fail(why, why_size, "line 1: expected the epoch (a decimal year) first");
    if (!read_word(&s, block->name, sizeof block->name))
        return fail(why, why_size, "line 1: expected a model name of at most %d characters after the epoch",
                    FIELD_NAME_SIZE - 1);
    if (!read_word(&s, date, sizeof date) || *skip_space(s) != '\0')
        return fail(why, why_size, "line 1: expected EPOCH NAME RELEASE-DATE");
    block->first_year = block->epoch;
    block->last_year = block->epoch + FIELD_VALID_YEARS;
    if (!(block->last_year > block->first_year))  // an epoch so large that five years vanish
        return fail(why, why_size, "line 1: the epoch %g is not a year", block->epoch);
    return true;
}

// The calculator's header: "NAME EPOCH DEGREE SV-DEGREE 0 FROM UNTIL ALT-MIN
// ALT-MAX NAME 0". The block answers from FROM to UNTIL, which may begin
// before the epoch.
static bool read_calculator_header(const char *line, int number, field_block *block, double *altitude_min,
                                   double *altitude_max, char *why, int why_size) {
    const char *s = line;
    char again[FIELD_NAME_SIZE];
    long degree, rate_degree, zero, index;
    if (!read_word(&s, block->name, sizeof block->name) || !read_real(&s, &block->epoch) ||
        !read_integer(&s, &degree) || !read_integer(&s, &rate_degree) || !read_integer(&s, &zero) ||
        !read_real(&s, &block->first_year) || !read_real(&s, &block->last_year) ||
        !read_real(&s, altitude_min) || !read_real(&s, altitude_max) || !read_word(&s, again, sizeof again) ||
        !read_integer(&s, &index) || *skip_space(s) != '\0')
        return fail(why, why_size,
                    "line %d: expected \"NAME EPOCH DEGREE SV-DEGREE 0 FROM UNTIL ALT-MIN ALT-MAX NAME 0\"",
                    number);
    if (degree < 1 || degree > FIELD_MAX_DEGREE || rate_degree < 0 || rate_degree > degree)
        return fail(
            why, why_size,
            "line %d: degrees %ld and %ld: the main degree must lie in 1..%d and the rates' in 0..%ld",
            number, degree, rate_degree, FIELD_MAX_DEGREE, degree);
    if (!(block->last_year > block->first_year))
        return fail(why, why_size, "line %d: the years %g to %g are empty", number, block->first_year,
                    block->last_year);
    if (!(*altitude_max > *altitude_min))
        return fail(why, why_size, "line %d: the altitudes %g to %g km are empty", number, *altitude_min,
                    *altitude_max);
    block->degree = (int)degree;
    block->rate_degree = (int)rate_degree;
    return true;
}

// In the calculator's form a term line ends with the model name and a line
// number, which are not needed; its degree is at most the block's.
static bool read_term(const char *line, int number, bool calculator_form, field_block *block,
                      int degree_limit, bool seen[FIELD_SIZE][FIELD_SIZE], char *why, int why_size) {
    const char *s = line;
    long n, m, index;
    double g, h, g_rate, h_rate;
    char name[FIELD_NAME_SIZE];
    if (!read_integer(&s, &n) || !read_integer(&s, &m) || !read_real(&s, &g) || !read_real(&s, &h) ||
        !read_real(&s, &g_rate) || !read_real(&s, &h_rate) ||
        (calculator_form && !(read_word(&s, name, sizeof name) && read_integer(&s, &index))) ||
        *skip_space(s) != '\0')
        return fail(why, why_size,
                    calculator_form ? "line %d: expected \"n m g h gdot hdot NAME NUMBER\""
                                    : "line %d: expected \"n m g h gdot hdot\"",
                    number);
    if (n < 1 || n > degree_limit)
        return fail(why, why_size, "line %d: degree %ld is outside 1..%d", number, n, degree_limit);
    if (m < 0 || m > n)
        return fail(why, why_size, "line %d: order %ld is outside 0..%ld", number, m, n);
    if (seen[n][m])
        return fail(why, why_size, "line %d: term %ld %ld appears twice", number, n, m);
    seen[n][m] = true;
    block->g[n][m] = g;
    block->h[n][m] = h;
    block->g_rate[n][m] = g_rate;
    block->h_rate[n][m] = h_rate;
    if (!calculator_form && n > block->degree)
        block->degree = (int)n;
    return true;
}

// A block is whole when every term up to its degree was given, and it
// follows the block before it in time.
static bool finish_block(const field_model *model, int index, bool seen[FIELD_SIZE][FIELD_SIZE], char *why,
                         int why_size) {
    const field_block &b = model->block[index];
    if (b.degree == 0)
        return fail(why, why_size, "no coefficients before the 9999 end line");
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
        int got = read_line(in, line, sizeof line);
        if (got < 0)
            return fail(why, why_size, "line %d is too long", number);
        if (got == 0 && std::ferror(in))
            return fail(why, why_size, "read error");
        if (got == 0)
            return fail(why, why_size, "no 9999 end line");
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

// Blocks of a header line and its term lines, to the end of the file.
static bool read_calculator_model(FILE *in, char *line, field_model *model, char *why, int why_size) {
    bool seen[FIELD_SIZE][FIELD_SIZE] = {};
    model->altitude_limited = true;
    for (int number = 1;; number++) {
        int got = number == 1 ? 1 : read_line(in, line, COEFFICIENT_LINE_SIZE);
        if (got < 0)
            return fail(why, why_size, "line %d is too long", number);
        if (got == 0 && std::ferror(in))
            return fail(why, why_size, "read error");
        const char *s = skip_space(line);
        const bool header = got > 0 && *s != '\0' && !std::isdigit((unsigned char)*s);
        if ((got == 0 || header) && model->block_count > 0 &&
            !finish_block(model, model->block_count - 1, seen, why, why_size))
            return false;
        if (got == 0)
            return true;
        if (*s == '\0')
            continue;
        if (header) {
            if (model->block_count == FIELD_MAX_BLOCKS)
                return fail(why, why_size, "line %d: more than %d models", number, FIELD_MAX_BLOCKS);
            double altitude_min = 0, altitude_max = 0;
            if (!read_calculator_header(s, number, &model->block[model->block_count], &altitude_min,
                                        &altitude_max, why, why_size))
                return false;
            if (model->block_count == 0 || altitude_min < model->altitude_min_km)
                model->altitude_min_km = altitude_min;
            if (model->block_count == 0 || altitude_max > model->altitude_max_km)
                model->altitude_max_km = altitude_max;
            model->block_count++;
            std::memset(seen, 0, sizeof seen);
            continue;
        }
        field_block *block = &model->block[model->block_count - 1];
        if (!read_term(s, number, true, block, block->degree, seen, why, why_size))
            return false;
    }
}

static bool read_model(FILE *in, field_model *model, char *why, int why_size) {
    char line[COEFFICIENT_LINE_SIZE];
    int got = read_line(in, line, sizeof line);
    if (got < 0)
        return fail(why, why_size, "line 1 is too long");
    if (got == 0)
        return fail(why, why_size, "the file is empty");
    // The .COF header begins with the epoch, the calculator's with a name.
    const char *first = skip_space(line);
    const bool calculator_form = *first != '\0' && !std::isdigit((unsigned char)*first) && *first != '.';
    if (!(calculator_form ? read_calculator_model(in, line, model, why, why_size)
                          : read_cof_model(in, line, model, why, why_size)))
        return false;
    sum_up(model);
    return true;
}

bool load_field_model(const char *path, field_model *model, char *why, int why_size) {
    std::memset(model, 0, sizeof *model);
    FILE *in = std::fopen(path, "r");
    if (in == nullptr)
        return fail(why, why_size, "cannot open: %s", std::strerror(errno));
    bool ok = read_model(in, model, why, why_size);
    std::fclose(in);
    return ok;
}
