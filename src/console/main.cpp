#include "checked_output.h"
#include "menu.h"

static const char USAGE[] =
    "usage: declination\n"
    "       declination --help | --version\n";

static const char HELP[] =
    "\n"
    "The menu tool: reads its choices from standard input, one character each,\n"
    "and works in the current directory.\n"
    "  1. Exit\n"
    "  2. Build Input File       geomag70_input.txt for the field calculator\n"
    "  3. Build Lookup Table     the six wmm_ss*.txt files from its answer\n"
    "  4. Lookup Declinations    the declination at a point, from the built-in table\n";

int main(int argc, char **argv) {
    guard_standard_streams();
    if (argc > 1) {
        // No argument is the dialogue; only --help and --version are taken.
        int status = argc == 2 ? standard_option(argv[1], "declination", USAGE, HELP) : -1;
        if (status >= 0)
            return status;
        std::fputs(USAGE, stderr);
        return 2;
    }
    return run_menu();
}
