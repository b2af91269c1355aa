# cmake -DMAKE_TABLE=PROGRAM -DARGS=a;b;... (-DDATE=YEAR | -DDATE_FILE=FILE)
#       -P declination_make_header.cmake
#
# Runs make_table with ARGS and the date, given or read from the file that
# declination_today.cmake keeps. What make_table says (the table's size
# and accuracy, a warning, or why it refuses) goes to the build's output.
if(DATE_FILE)
  file(STRINGS ${DATE_FILE} DATE LIMIT_COUNT 1)
endif()
execute_process(COMMAND ${MAKE_TABLE} ${ARGS} --date ${DATE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_table --date ${DATE} failed (${status})")
endif()
