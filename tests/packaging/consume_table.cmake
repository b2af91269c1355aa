# cmake -DMODE=fetchcontent|install -DSOURCE=... (-DBUILD=DIR | -DPREFIX=DIR) -DWORK=...
#       [-DLINK_FLAGS=...] [-DTOOLCHAIN=FILE] -P consume_table.cmake
#
# A firmware project (table_consumer/) whose own build makes its tables
# with declination_add_table. fetchcontent: the repository as it stands,
# committed into a local git repository, fetched from it (offline).
# install: the package installed from BUILD, or a device's installed in
# PREFIX (device_install.cmake), found with find_package. Then, with the
# generator's own rebuilds: both tables made at first; nothing made again
# on a build with nothing changed; after touching the model file only its
# table made again; after a new date option that table with the new date;
# after the day moves on only today's table; a date the model does not
# cover stops the build with make_table's reason. On the host the firmware
# runs.
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nfailed (${status}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

# The consumer with its own copy of the model, which the test touches.
set(consumer ${WORK}/consumer)
file(COPY ${SOURCE}/tests/packaging/table_consumer/ DESTINATION ${consumer})
file(COPY ${SOURCE}/data/WMM2025.COF DESTINATION ${consumer}/models)

set(args)
if(TOOLCHAIN)
  list(APPEND args -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
if(MODE STREQUAL "fetchcontent")
  # The source tree's files as git sees them (tracked or new, not ignored).
  run(git -C ${SOURCE} ls-files --cached --others --exclude-standard)
  string(REPLACE "\n" ";" listed "${run_output}")
  set(files "")
  foreach(file ${listed})
    if(EXISTS ${SOURCE}/${file} AND NOT IS_DIRECTORY ${SOURCE}/${file})
      string(APPEND files "${file}\n")
    endif()
  endforeach()
  file(WRITE ${WORK}/files.txt "${files}")
  run(${CMAKE_COMMAND} -E tar cf ${WORK}/source.tar --files-from=${WORK}/files.txt WORKING_DIRECTORY ${SOURCE})
  file(MAKE_DIRECTORY ${WORK}/repository)
  run(${CMAKE_COMMAND} -E tar xf ${WORK}/source.tar WORKING_DIRECTORY ${WORK}/repository)
  set(git git -C ${WORK}/repository -c user.name=test -c user.email=test@localhost -c commit.gpgsign=false
      -c core.hooksPath=/dev/null)
  run(${git} init -q -b main)
  run(${git} add -A)
  run(${git} commit -q -m "the source tree under test")
  list(APPEND args -DDECLINATION_GIT=file://${WORK}/repository -DFETCHCONTENT_QUIET=ON)
elseif(PREFIX)
  list(APPEND args -DCMAKE_PREFIX_PATH=${PREFIX})
else()
  run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix)
  list(APPEND args -DCMAKE_PREFIX_PATH=${WORK}/prefix "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
endif()

set(build ${WORK}/build)
set(tables ${build}/declination_tables/firmware)
run(${CMAKE_COMMAND} -S ${consumer} -B ${build} ${args})

# build_making(TABLE...): a build that makes exactly the tables named.
function(build_making)
  run(${CMAKE_COMMAND} --build ${build} -j4)
  foreach(table fixed_table now_table)
    string(FIND "${run_output}" "Making the table ${table}.h" at)
    if(table IN_LIST ARGN AND at EQUAL -1)
      message(FATAL_ERROR "${table}.h was not made:\n${run_output}")
    elseif(NOT table IN_LIST ARGN AND NOT at EQUAL -1)
      message(FATAL_ERROR "${table}.h was made again:\n${run_output}")
    endif()
  endforeach()
endfunction()

function(says_match file pattern)
  file(READ ${file} content)
  if(NOT content MATCHES "${pattern}")
    message(FATAL_ERROR "${file} does not match '${pattern}'")
  endif()
endfunction()

function(says file text)
  file(READ ${file} content)
  string(FIND "${content}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} does not say '${text}'")
  endif()
endfunction()

build_making(fixed_table now_table)
says(${tables}/fixed_table.h "WMM-2025 at 2026.97 (")
says(${tables}/fixed_table.h "form      packed")
says_match(${tables}/now_table.h "WMM-2025 at 20[0-9][0-9]\\.[0-9]+ \\(")
says(${tables}/now_table.h "extern const struct decl_table now_table_rates")
if(NOT TOOLCHAIN)
  run(${build}/firmware)
  if(NOT run_output MATCHES "^14\\.6 1[34]\\.[0-9]\n$")
    message(FATAL_ERROR "the firmware said: ${run_output}")
  endif()
endif()

build_making()
file(TOUCH ${consumer}/models/WMM2025.COF)
build_making(fixed_table)
run(${CMAKE_COMMAND} -S ${consumer} -B ${build} -DTABLE_DATE=2027,7,2)
build_making(fixed_table)
says(${tables}/fixed_table.h "WMM-2025 at 2027.50")
# The next day, as DECLINATION_TODAY gives it to a build, and back to
# the clock.
set(ENV{DECLINATION_TODAY} 2027.25)
build_making(now_table)
says(${tables}/now_table.h "WMM-2025 at 2027.25 (")
unset(ENV{DECLINATION_TODAY})
build_making(now_table)

# A date the model does not cover fails the build with make_table's reason.
run(${CMAKE_COMMAND} -S ${consumer} -B ${build} -DTABLE_DATE=1990)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(status EQUAL 0 OR NOT err MATCHES "make_table: --date 1990: [^\n]*WMM-2025")
  message(FATAL_ERROR "a table for 1990 built (${status}):\n${out}\n${err}")
endif()
