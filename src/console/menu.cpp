#include "menu.h"

#include "build_lookup_table.h"
#include "calculator_files.h"

static const char DONE_TEXT[] = "\n\nDone!\n\n";

static void print_menu(FILE *out) {
    std::fputs("1. Exit\n", out);
    std::fputs("2. Build Input File\n", out);
    std::fputs("3. Build Lookup Table\n", out);
    std::fputs("4. Lookup Declinations\n", out);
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
        default:
            break;
        }
    }
}
