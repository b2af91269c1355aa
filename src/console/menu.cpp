#include "menu.h"

#include "build_lookup_table.h"
#include "calculator_files.h"
#include "lookup.h"

#include <cmath>

static const char DONE_TEXT[] = "\n\nDone!\n\n";

static void print_menu(FILE *out) {
    std::fputs("1. Exit\n", out);
    std::fputs("2. Build Input File\n", out);
    std::fputs("3. Build Lookup Table\n", out);
    std::fputs("4. Lookup Declinations\n", out);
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
static bool declination_dialogue(FILE *in, FILE *out) {
    float latitude, longitude;
    std::fputs("\n\nlatitude (decimal): ", out);
    number_read r = read_number(in, "latitude", &latitude);
    if (r != number_read::ok)
        return r == number_read::refused;
    if (!(latitude >= -90.0f && latitude <= 90.0f)) {
        std::fprintf(stderr, "declination: the latitude %g lies outside -90..90; nothing looked up\n",
                     static_cast<double>(latitude));
        drop_line(in);
        return true;
    }
    std::fputs("longitude (decimal): ", out);
    r = read_number(in, "longitude", &longitude);
    if (r != number_read::ok)
        return r == number_read::refused;
    std::fprintf(out, "declination (approx.): %f\n\n", static_cast<double>(decl_lookup(&decl_builtin_table, latitude, longitude)));
    std::fputs("\n\n", out);
    return true;
}

int run_menu(FILE *in, FILE *out) {
    char choice = '5';
    for (;;) {
        print_menu(out);
        // One character a choice: a line end is a choice of its own.
        if (std::fscanf(in, "%c", &choice) != 1)
            return 0;
        switch (choice) {
        case '1':
            return 0;
        case '2':
            if (build_input_file())
                std::fputs(DONE_TEXT, out);
            break;
        case '3':
            if (build_lookup_table())
                std::fputs(DONE_TEXT, out);
            break;
        case '4':
            if (!declination_dialogue(in, out))
                return 0;
            break;
        default:
            break;
        }
    }
}
