# cmake -DWORK=... -DSOURCE=... (-DBUILD=DIR | -DPREFIX=DIR) -DVERSION=...
#       [-DCC=... -DTARGET_ARCH=...] [-DLINK_FLAGS=...] -P consume_pkgconfig.cmake
#
# The plain Makefile consumer (make_consumer/) against an install through
# declination.pc alone: BUILD's host install, moved after installing, or a
# device's install in PREFIX (with CC and TARGET_ARCH, built and not run).
# pkg-config gives the version, the flags, the libraries and make_table.
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nfailed (${status}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

if(BUILD)
  run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix)
  file(RENAME ${WORK}/prefix ${WORK}/moved)
  set(PREFIX ${WORK}/moved)
endif()
file(GLOB pc_dir LIST_DIRECTORIES TRUE ${PREFIX}/lib*/pkgconfig ${PREFIX}/lib/*/pkgconfig)
set(pkg_config ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${pc_dir} PKG_CONFIG_PATH=)
run(${pkg_config} pkg-config --modversion declination)
if(NOT run_output STREQUAL "${VERSION}\n")
  message(FATAL_ERROR "declination.pc says version ${run_output}")
endif()

file(COPY ${SOURCE}/tests/packaging/make_consumer/ DESTINATION ${WORK}/consumer)
set(make_args)
if(CC)
  list(APPEND make_args CC=${CC} "TARGET_ARCH=${TARGET_ARCH}")
endif()
if(LINK_FLAGS)
  list(APPEND make_args "LDFLAGS=${LINK_FLAGS}")
endif()
run(${pkg_config} make -C ${WORK}/consumer ${make_args})
if(NOT CC)
  run(${WORK}/consumer/firmware)
  if(NOT run_output STREQUAL "14.6 15.69\n")
    message(FATAL_ERROR "the Makefile's firmware said: ${run_output}")
  endif()
endif()
