# cmake -DSOURCE=... -DTOOLCHAIN=FILE -DWORK=... -P device_install.cmake
#
# A device build of SOURCE installed into WORK/prefix as a firmware team
# would install it: the core and the built-in table for the device,
# make_table built on the side for the host, the models and the packages.
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nfailed (${status}):\n${out}\n${err}")
  endif()
endfunction()
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
run(${CMAKE_COMMAND} --build ${WORK}/build -j4 --target declination_core declination_builtin_table host_programs)
run(${CMAKE_COMMAND} --install ${WORK}/build --prefix ${WORK}/prefix)
