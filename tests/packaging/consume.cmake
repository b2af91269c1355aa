# cmake -DMODE=install|subdirectory|no_test_packages|missing_test_packages -DSOURCE=... -DBUILD=...
#       -DWORK=... [-DLINK_FLAGS=...] [-DTOOLCHAIN=FILE] -P consume.cmake
#
# install: installs the build into WORK/prefix with its licence and
# notice, declination.pc, the bash completion and (with MAN_PAGES) the man
# pages, checks that the installed programs run from a moved prefix on the
# model installed beside them and name nothing of the source tree's data,
# then configures, builds and runs the consumer against it with
# find_package. subdirectory: the same with the repository added by
# add_subdirectory (with TOOLCHAIN, built for that device and not run).
# no_test_packages: configures the repository with GoogleTest, Google
# Benchmark and help2man out of reach and BUILD_TESTING off, and builds the
# core and the built-in table. missing_test_packages: the same with
# BUILD_TESTING on is refused, naming the packages and the way round.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(consumer ${SOURCE}/tests/packaging/consumer)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nfailed (${status}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "missing_test_packages")
  # The tests asked for without their packages: refused, naming the way round.
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build
                  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status EQUAL 0 OR NOT err MATCHES "GoogleTest .* and Google Benchmark .*-DBUILD_TESTING=OFF")
    message(FATAL_ERROR "configured without the test packages (${status}):\n${out}\n${err}")
  endif()
  return()
endif()

if(MODE STREQUAL "no_test_packages")
  # Without help2man too: the man pages are skipped, saying so.
  run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -DBUILD_TESTING=OFF
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
      -DDECLINATION_HELP2MAN=${WORK}/no/help2man)
  if(NOT run_output MATCHES "help2man \\(Debian: help2man\\) or awk not found: the man pages are not built")
    message(FATAL_ERROR "configured without help2man:\n${run_output}")
  endif()
  run(${CMAKE_COMMAND} --build ${WORK}/build --target declination_core declination_builtin_table)
  return()
endif()

set(args)
if(TOOLCHAIN)
  # A firmware build: the consumer is only built, for the device.
  list(APPEND args -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
if(MODE STREQUAL "install")
  run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix)
  # The installed programs stand alone: their default model is the one
  # installed beside them, found where the prefix is moved to, and nothing
  # in them names the source tree's data.
  set(installed share/doc/declination/LICENSE share/doc/declination/NOTICE lib/pkgconfig/declination.pc
      share/bash-completion/completions/make_table)
  if(MAN_PAGES)
    list(APPEND installed share/man/man1/make_table.1)
  endif()
  foreach(file ${installed})
    if(NOT EXISTS ${WORK}/prefix/${file})
      message(FATAL_ERROR "the install has no ${file}")
    endif()
  endforeach()
  file(RENAME ${WORK}/prefix ${WORK}/moved)
  foreach(program make_table table_accuracy table_lookup)
    file(STRINGS ${WORK}/moved/bin/${program} texts)
    foreach(text IN LISTS texts)
      string(FIND "${text}" "${SOURCE}/data" at)
      if(NOT at EQUAL -1)
        message(FATAL_ERROR "${program} names the source tree's data: ${text}")
      endif()
    endforeach()
  endforeach()
  run(${WORK}/moved/bin/table_accuracy --points 50)
  if(NOT run_output MATCHES "^table built-in against WMM-2010 at 2012.5, 50 points")
    message(FATAL_ERROR "the installed table_accuracy said: ${run_output}")
  endif()
  file(RENAME ${WORK}/moved ${WORK}/prefix)
  list(APPEND args -DCMAKE_PREFIX_PATH=${WORK}/prefix "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
else()
  list(APPEND args -DDECLINATION_SOURCE=${SOURCE})
endif()
run(${CMAKE_COMMAND} -S ${consumer} -B ${WORK}/consumer ${args}
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
run(${CMAKE_COMMAND} --build ${WORK}/consumer)
if(TOOLCHAIN)
  return()
endif()
run(${WORK}/consumer/consumer)
if(NOT run_output STREQUAL "declination 15.69\n")
  message(FATAL_ERROR "the consumer said: ${run_output}")
endif()
