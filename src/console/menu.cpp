#include "menu.h"

#include "build_lookup_table.h"
#include "calculator_files.h"
#include "checked_output.h"
#include "lookup.h"
#include "table_commit.h"

#include <cctype>
#include <cmath>

static const char DONE_TEXT[] = "\n\nDone!\n\n";

static void print_menu(checked_output *out) {
    out_puts(out, "1. Exit\n");
    out_puts(out, "2. Build Input File\n");
    out_puts(out, "3. Build Lookup Table\n");
    out_puts(out, "4. Lookup Declinations\n");
}

enum class number_read { ok, refused, end_of_input };

// The longest word a number is read from: no number needs more, and a
// longer word is read to its end without being kept.
constexpr int NUMBER_MAX_LENGTH = 200;

// Reads one number as "%f" would (leading white space skipped, the
// character that ends it left in the input), from a word of at most
// NUMBER_MAX_LENGTH characters. A word that is not a number, runs on into
// other characters ("45.5x"), reads as NaN or beyond the float range, or
// is too long, is refused with a message; the rest of the word goes with
// it, so that the next number is read where it stands.
static number_read read_number(FILE *in, const char *what, float *value) {
    int next = std::getc(in);
    while (next != EOF && std::isspace(next))
        next = std::getc(in);
    if (next == EOF)
        return number_read::end_of_input;
    char word[NUMBER_MAX_LENGTH + 1];
    int length = 0;
    for (; next != EOF && !std::isspace(next); next = std::getc(in))
        if (length <= NUMBER_MAX_LENGTH)
            word[length++] = static_cast<char>(next);
    if (next != EOF)
        std::ungetc(next, in);
    if (length > NUMBER_MAX_LENGTH) {
        std::fprintf(stderr, "declination: the %s is longer than %d characters; nothing looked up\n", what,
                     NUMBER_MAX_LENGTH);
        return number_read::refused;
    }
    word[length] = '\0';
    int used = -1;
    bool whole = std::sscanf(word, "%f%n", value, &used) == 1 && used == length;
    if (whole && std::isfinite(*value))
        return number_read::ok;
    if (whole && std::isinf(*value))
        std::fprintf(stderr, "declination: the %s is too large; nothing looked up\n", what);
    else
        std::fprintf(stderr, "declination: the %s is not a number; nothing looked up\n", what);
    return number_read::refused;
}

// The rest of the longitude's line, up to its line end, which stays in the
// input as the choice it always was. Blanks are choices that only show the
// menu: they are counted into *blanks, so that the menu is still shown for
// each. Anything else is dropped (told when tell is set), so that no text
// after the numbers (a date, a stray "3") is taken for menu choices.
static void take_rest_of_line(FILE *in, bool tell, int *blanks) {
    bool other = false;
    *blanks = 0;
    for (int ch; (ch = std::getc(in)) != EOF;) {
        if (ch == '\n') {
            std::ungetc(ch, in);
            break;
        }
        if (std::isspace(ch))
            ++*blanks;
        else
            other = true;
    }
    if (other) {
        if (tell)
            std::fputs("declination: the text after the longitude is ignored\n", stderr);
        *blanks = 0;
    }
}

// The "Lookup Declinations" dialogue. False at the end of the input. Both
// numbers are always read, a refused latitude too, so that the longitude
// is never taken for menu choices; a refused number looks nothing up.
static bool declination_dialogue(FILE *in, checked_output *out) {
    float latitude, longitude;
    out_puts(out, "\n\nlatitude (decimal): ");
    number_read lat = read_number(in, "latitude", &latitude);
    if (lat == number_read::end_of_input)
        return false;
    if (lat == number_read::ok && !(latitude >= -90.0f && latitude <= 90.0f)) {
        std::fprintf(stderr, "declination: the latitude %g lies outside -90..90; nothing looked up\n",
                     static_cast<double>(latitude));
        lat = number_read::refused;
    }
    out_puts(out, "longitude (decimal): ");
    number_read lon = read_number(in, "longitude", &longitude);
    if (lon == number_read::end_of_input)
        return false;
    bool good = lat == number_read::ok && lon == number_read::ok;
    int blanks;
    take_rest_of_line(in, good, &blanks);
    if (!good)
        return true;
    out_printf(out, "declination (approx.): %f\n\n",
               static_cast<double>(decl_lookup(&decl_builtin_table, latitude, longitude)));
    out_puts(out, "\n\n");
    while (blanks-- > 0)
        print_menu(out);
    return true;
}

// The loop itself; returns at "1" or at the end of the input. *failed is
// set when a build ("2" or "3") failed.
static void menu_loop(FILE *in, checked_output *out, bool *failed) {
    char choice = '5';
    for (;;) {
        print_menu(out);
        // One character a choice: a line end is a choice of its own.
        if (std::fscanf(in, "%c", &choice) != 1)
            return;
        switch (choice) {
        case '1': return;
        case '2':
            if (build_input_file())
                out_puts(out, DONE_TEXT);
            else
                *failed = true;
            break;
        case '3':
            if (build_lookup_table())
                out_puts(out, DONE_TEXT);
            else
                *failed = true;
            break;
        case '4':
            if (!declination_dialogue(in, out))
                return;
            break;
        default: break;
        }
    }
}

int run_menu(FILE *in, FILE *out) {
    // What an earlier run left when it was killed goes first: the old
    // table of an unfinished replacement is put back, a temporary input file
    // removed.
    char why[ATOMIC_PATH_SIZE + 400];
    if (!table_recover("", why, sizeof why))
        std::fprintf(stderr, "declination: %s\n", why);
    atomic_remove_stale(CALCULATOR_INPUT_FILE);
    checked_output dialogue = {out, 0};
    bool failed = false;
    menu_loop(in, &dialogue, &failed);
    return out_finish(&dialogue, "declination", "standard output") && !failed ? 0 : 1;
}
