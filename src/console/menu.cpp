#include "menu.h"

#include "build_lookup_table.h"
#include "calculator_files.h"
#include "checked_output.h"
#include "lookup.h"
#include "table_commit.h"

#include <cmath>

static const char DONE_TEXT[] = "\n\nDone!\n\n";

static void print_menu(checked_output *out) {
    out_puts(out, "1. Exit\n");
    out_puts(out, "2. Build Input File\n");
    out_puts(out, "3. Build Lookup Table\n");
    out_puts(out, "4. Lookup Declinations\n");
}

// The rest of a refused line, so that none of it is taken for menu choices.
static void drop_line(FILE *in) {
    for (int ch; (ch = std::getc(in)) != EOF && ch != '\n';)
        ;
}

enum class number_read { ok, refused, end_of_input };

// Reads one number with "%f" (leading white space skipped, the character
// that ends it left in the input). A text that is not a number, or reads as
// NaN or beyond the float range, is refused with a message, and the rest of
// its line is dropped.
static number_read read_number(FILE *in, const char *what, float *value) {
    int n = std::fscanf(in, "%f", value);
    if (n == EOF)
        return number_read::end_of_input;
    if (n == 1 && std::isfinite(*value))
        return number_read::ok;
    if (n == 1 && std::isinf(*value))
        std::fprintf(stderr, "declination: the %s is too large; nothing looked up\n", what);
    else
        std::fprintf(stderr, "declination: the %s is not a number; nothing looked up\n", what);
    drop_line(in);
    return number_read::refused;
}

// The "Lookup Declinations" dialogue. False at the end of the input.
static bool declination_dialogue(FILE *in, checked_output *out) {
    float latitude, longitude;
    out_puts(out, "\n\nlatitude (decimal): ");
    number_read r = read_number(in, "latitude", &latitude);
    if (r != number_read::ok)
        return r == number_read::refused;
    if (!(latitude >= -90.0f && latitude <= 90.0f)) {
        std::fprintf(stderr, "declination: the latitude %g lies outside -90..90; nothing looked up\n",
                     static_cast<double>(latitude));
        drop_line(in);
        return true;
    }
    out_puts(out, "longitude (decimal): ");
    r = read_number(in, "longitude", &longitude);
    if (r != number_read::ok)
        return r == number_read::refused;
    out_printf(out, "declination (approx.): %f\n\n",
               static_cast<double>(decl_lookup(&decl_builtin_table, latitude, longitude)));
    out_puts(out, "\n\n");
    return true;
}

// The loop itself; returns at "1" or at the end of the input.
static void menu_loop(FILE *in, checked_output *out) {
    char choice = '5';
    for (;;) {
        print_menu(out);
        // One character a choice: a line end is a choice of its own.
        if (std::fscanf(in, "%c", &choice) != 1)
            return;
        switch (choice) {
        case '1':
            return;
        case '2':
            if (build_input_file())
                out_puts(out, DONE_TEXT);
            break;
        case '3':
            if (build_lookup_table())
                out_puts(out, DONE_TEXT);
            break;
        case '4':
            if (!declination_dialogue(in, out))
                return;
            break;
        default:
            break;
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
    menu_loop(in, &dialogue);
    return out_finish(&dialogue, "declination", "standard output") ? 0 : 1;
}
