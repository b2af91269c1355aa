// The menu loop: the whole life of the tool.
#ifndef DECLINATION_MENU_H
#define DECLINATION_MENU_H

#include <cstdio>

// Shows the menu and runs the chosen actions until "1" is chosen or the
// input ends; returns the exit status, 0. The dialogue goes to out, the
// tool's own messages to standard error.
int run_menu(FILE *in = stdin, FILE *out = stdout);

#endif
