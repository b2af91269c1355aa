// The menu action "Build Lookup Table".
#ifndef DECLINATION_BUILD_LOOKUP_TABLE_H
#define DECLINATION_BUILD_LOOKUP_TABLE_H

// Reads the calculator output in the current directory and writes the six
// table files there. False (after one line on standard error) when the
// output cannot be read or the files cannot be written; the old table files
// are then untouched.
bool build_lookup_table();

#endif
