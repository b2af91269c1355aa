// Reading a coefficient file. The .COF form: a header line "EPOCH NAME
// RELEASE-DATE", one line "n m g h gdot hdot" per term, and an end line
// starting with 9999. The calculator's own form: a header line naming the
// model first, then its epoch, degrees and validity, and term lines
// "n m g h gdot hdot NAME NUMBER" up to the end of the file.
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
static bool token_ends(const char *s) { return *s == '\0' || std::isspace((unsigned char)*s); }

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

static bool read_header(const char *line, field_model *model, char *why, int why_size) {
    const char *s = line;
    char date[FIELD_NAME_SIZE];
    if (!read_real(&s, &model->epoch))
        return fail(why, why_size, "line 1: expected the epoch (a decimal year) first");
    if (!read_word(&s, model->name, sizeof model->name))
        return fail(why, why_size, "line 1: expected a model name of at most %d characters after the epoch",
                    FIELD_NAME_SIZE - 1);
    if (!read_word(&s, date, sizeof date) || *skip_space(s) != '\0')
        return fail(why, why_size, "line 1: expected EPOCH NAME RELEASE-DATE");
    return true;
}

// The calculator's header: "NAME EPOCH DEGREE SV-DEGREE 0 FROM UNTIL ALT-MIN
// ALT-MAX NAME 0". The validity is taken from FROM and UNTIL.
static bool read_calculator_header(const char *line, field_model *model, char *why, int why_size) {
    const char *s = line;
    char again[FIELD_NAME_SIZE];
    long degree, sv_degree, zero, number;
    double from, altitude_min, altitude_max;
    if (!read_word(&s, model->name, sizeof model->name) || !read_real(&s, &model->epoch) ||
        !read_integer(&s, &degree) || !read_integer(&s, &sv_degree) || !read_integer(&s, &zero) ||
        !read_real(&s, &from) || !read_real(&s, &model->valid_until) || !read_real(&s, &altitude_min) ||
        !read_real(&s, &altitude_max) || !read_word(&s, again, sizeof again) || !read_integer(&s, &number) ||
        *skip_space(s) != '\0')
        return fail(why, why_size,
                    "line 1: expected \"NAME EPOCH DEGREE SV-DEGREE 0 FROM UNTIL ALT-MIN ALT-MAX NAME 0\"");
    if (from != model->epoch || !(model->valid_until > from))
        return fail(why, why_size, "line 1: the validity must begin at the epoch and end after it");
    return true;
}

// In the calculator's form a term line ends with the model name and a line
// number, which are not needed.
static bool read_term(const char *line, int number, bool calculator_form, field_model *model,
                      bool seen[FIELD_SIZE][FIELD_SIZE], char *why, int why_size) {
    const char *s = line;
    long n, m, index;
    double g, h, g_rate, h_rate;
    char name[FIELD_NAME_SIZE];
    if (!read_integer(&s, &n) || !read_integer(&s, &m) || !read_real(&s, &g) || !read_real(&s, &h) ||
        !read_real(&s, &g_rate) || !read_real(&s, &h_rate) ||
        (calculator_form && !(read_word(&s, name, sizeof name) && read_integer(&s, &index))) ||
        *skip_space(s) != '\0')
        return fail(why, why_size, calculator_form ? "line %d: expected \"n m g h gdot hdot NAME NUMBER\""
                                                   : "line %d: expected \"n m g h gdot hdot\"",
                    number);
    if (n < 1 || n > FIELD_MAX_DEGREE)
        return fail(why, why_size, "line %d: degree %ld is outside 1..%d", number, n, FIELD_MAX_DEGREE);
    if (m < 0 || m > n)
        return fail(why, why_size, "line %d: order %ld is outside 0..%ld", number, m, n);
    if (seen[n][m])
        return fail(why, why_size, "line %d: term %ld %ld appears twice", number, n, m);
    seen[n][m] = true;
    model->g[n][m] = g;
    model->h[n][m] = h;
    model->g_rate[n][m] = g_rate;
    model->h_rate[n][m] = h_rate;
    if (n > model->degree)
        model->degree = (int)n;
    return true;
}

static bool read_model(FILE *in, field_model *model, char *why, int why_size) {
    char line[COEFFICIENT_LINE_SIZE];
    bool seen[FIELD_SIZE][FIELD_SIZE] = {};
    int number = 1;
    int got = read_line(in, line, sizeof line);
    if (got < 0)
        return fail(why, why_size, "line 1 is too long");
    if (got == 0)
        return fail(why, why_size, "the file is empty");
    // The .COF header begins with the epoch, the calculator's with a name.
    const char *first = skip_space(line);
    const bool calculator_form = *first != '\0' && !std::isdigit((unsigned char)*first) && *first != '.';
    if (calculator_form ? !read_calculator_header(line, model, why, why_size)
                        : !read_header(line, model, why, why_size))
        return false;
    if (!calculator_form)
        model->valid_until = model->epoch + FIELD_VALID_YEARS;
    for (;;) {
        number++;
        got = read_line(in, line, sizeof line);
        if (got < 0)
            return fail(why, why_size, "line %d is too long", number);
        if (got == 0 && std::ferror(in))
            return fail(why, why_size, "read error");
        if (got == 0 && calculator_form)
            break;
        if (got == 0)
            return fail(why, why_size, "no 9999 end line");
        const char *s = skip_space(line);
        if (*s == '\0')
            continue;
        if (!calculator_form && std::strncmp(s, "9999", 4) == 0)
            break;
        if (calculator_form && !std::isdigit((unsigned char)*s))
            return fail(why, why_size, "line %d: a second model; a file of one model is read", number);
        if (!read_term(s, number, calculator_form, model, seen, why, why_size))
            return false;
    }
    if (model->degree == 0)
        return fail(why, why_size, "no coefficients before the 9999 end line");
    for (int n = 1; n <= model->degree; n++)
        for (int m = 0; m <= n; m++)
            if (!seen[n][m])
                return fail(why, why_size, "term %d %d is missing", n, m);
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
