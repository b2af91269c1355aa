/*
 * Settles the command line, then hands the run to the menu, whose result becomes the exit status.
 */
#include "checked_output.h"
#include "command_line.h"
#include "menu.h"

static const char USAGE[] = "usage: declination\n"
                            "       declination --help | --version\n";

static const char ABOUT[] =
    "The menu tool: reads its choices from standard input, one character each,\n"
    "and works in the current directory.\n"
    "  1. Exit\n"
    "  2. Build Input File       geomag70_input.txt for the field calculator\n"
    "  3. Build Lookup Table     the six wmm_ss*.txt files from its answer\n"
    "  4. Lookup Declinations    the declination at a point, from the built-in table\n";

int main(int argc, char **argv) {
    // Comes first, before the command line can print or the menu can open a file.
    guard_standard_streams();
    // No argument is the dialogue; only --help and --version are taken.
    const program_command command = {"declination", USAGE, ABOUT, nullptr, 0, nullptr, 0};
    // A status of 0 or more ends the program with that status; a negative one means go on to the
    // menu.
    if (int status = parse_command_line(command, argc, argv, nullptr, nullptr); status >= 0)
        return status;
    return run_menu();
}
