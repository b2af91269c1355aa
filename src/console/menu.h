// The menu loop: the whole life of the tool.
#ifndef DECLINATION_MENU_H
#define DECLINATION_MENU_H

#include <cstdio>

// Shows the menu and runs the chosen actions until "1" is chosen or the
// input ends; returns the exit status: 0, or 1 when a build ("2" or "3")
// failed or the dialogue could not be written (each told in one line on
// standard error). The dialogue goes to
// out, the tool's own messages to standard error. First finishes a table
// replacement in the current directory that an earlier run left undone.
int run_menu(FILE *in = stdin, FILE *out = stdout);

#endif
