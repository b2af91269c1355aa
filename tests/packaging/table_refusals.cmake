# cmake -DSOURCE=... -DWORK=... -P table_refusals.cmake
#
# declination_add_table refuses, at configure time and naming what is
# wrong, each call below, in a project that adds the repository with
# add_subdirectory.
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})

# call|what the message says
set(cases
  "NAME a/b DATE 2026.97|NAME must be a C identifier, given 'a/b'"
  "DATE 2026.97|NAME must be a C identifier, given ''"
  "NAME t DATE soon|DATE must be a decimal year, YEAR,MONTH,DAY or today, given 'soon'"
  "NAME t DATE 2026.97 BUDGET 2048 ACCURACY 0.2|BUDGET or ACCURACY, not both"
  "NAME t DATE 2026.97 FORM tiny|FORM is compressed, packed or differences, given 'tiny'"
  "NAME t DATE 2026.97 MODEL no_such.COF|no model file .*/no_such.COF"
  "NAME t DATE 2026.97 PACKED|unknown arguments PACKED"
  "NAME t DATE 2026.97 MODEL|MODEL without a value"
  "no_target NAME t DATE 2026.97|no target no_target")
set(index 0)
foreach(case ${cases})
  string(FIND "${case}" "|" bar)
  string(SUBSTRING "${case}" 0 ${bar} call)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${case}" ${bar} -1 expected)
  if(NOT call MATCHES "^no_target")
    set(call "app ${call}")
  endif()
  set(project ${WORK}/${index})
  file(WRITE ${project}/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.20)\nproject(refusal C)\n"
    "add_subdirectory(${SOURCE} declination)\n"
    "add_executable(app app.c)\ndeclination_add_table(${call})\n")
  file(WRITE ${project}/app.c "int main(void) { return 0; }\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${project} -B ${project}/build
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " err "${err}")
  if(status EQUAL 0 OR NOT err MATCHES "declination_add_table\\([a-z_]+\\): ${expected}")
    message(FATAL_ERROR "declination_add_table(${call}) (${status}):\n${err}")
  endif()
  math(EXPR index "${index} + 1")
endforeach()
