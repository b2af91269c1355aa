# The core's names for another project, and what it needs at link time:
# the C maths library (fmodf, floorf), which a C program's link does not
# bring by itself as a C++ one does.
add_library(declination::core ALIAS declination_core)
add_library(declination::builtin ALIAS declination_builtin_table)
target_link_libraries(declination_core PUBLIC m)
