# cmake -DSOURCE=... -DVERSION=... -DCORE=a.cpp;b.cpp;... -DWORK=...
#       [-DAVR_GCC=... -DMAKE_TABLE=...] -P check_library_json.cmake
#
# library.json, PlatformIO's manifest, against the files it names: the
# project's version and licence, the include folder holding its header,
# the source folder whose filter takes exactly the core's sources (CORE),
# the frameworks (Arduino and any, so also none) and platforms (AVR, STM32,
# any), files to export that exist. With AVR_GCC, the sources it takes are
# built with the flags it declares for the ATmega2560 and linked into a C
# firmware with a table make_table wrote, with the link-time check of
# where the tables lie given as a link flag.
cmake_minimum_required(VERSION 3.20)
set(problems "")
macro(problem text)
  string(APPEND problems "${text}\n")
endmacro()
file(READ ${SOURCE}/library.json manifest)

# The strings of a JSON array (or one string) at the path given.
function(json_list out)
  string(JSON type TYPE "${manifest}" ${ARGN})
  set(values)
  if(type STREQUAL "ARRAY")
    string(JSON count LENGTH "${manifest}" ${ARGN})
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON value GET "${manifest}" ${ARGN} ${i})
      list(APPEND values "${value}")
    endforeach()
  else()
    string(JSON values GET "${manifest}" ${ARGN})
  endif()
  set(${out} "${values}" PARENT_SCOPE)
endfunction()

string(JSON version GET "${manifest}" version)
if(NOT version STREQUAL VERSION)
  problem("version ${version}, the project's is ${VERSION}")
endif()
string(JSON license GET "${manifest}" license)
file(READ ${SOURCE}/LICENSE licence_text LIMIT 20)
if(NOT license STREQUAL "MIT" OR NOT licence_text MATCHES "^MIT License")
  problem("license ${license}, LICENSE begins '${licence_text}'")
endif()
json_list(frameworks frameworks)
json_list(platforms platforms)
if(NOT "arduino" IN_LIST frameworks OR NOT "*" IN_LIST frameworks)
  problem("frameworks ${frameworks}: not arduino and any")
endif()
if(NOT "atmelavr" IN_LIST platforms OR NOT ("ststm32" IN_LIST platforms OR "*" IN_LIST platforms))
  problem("platforms ${platforms}: not atmelavr and ststm32 or any")
endif()

string(JSON include_dir GET "${manifest}" build includeDir)
string(JSON src_dir GET "${manifest}" build srcDir)
json_list(headers headers)
foreach(header ${headers})
  if(NOT EXISTS ${SOURCE}/${include_dir}/${header})
    problem("headers: no ${include_dir}/${header}")
  endif()
endforeach()
json_list(filter build srcFilter)
if(NOT filter STREQUAL "+<*.cpp>;+<*.S>")
  problem("srcFilter ${filter}: this check reads +<*.cpp> and +<*.S> only")
endif()
file(GLOB taken RELATIVE ${SOURCE}/${src_dir} ${SOURCE}/${src_dir}/*.cpp ${SOURCE}/${src_dir}/*.S)
set(core ${CORE})
list(SORT taken)
list(SORT core)
if(NOT taken STREQUAL core)
  problem("${src_dir}/*.cpp and *.S are not the core's sources:\n  ${taken}\n  ${core}")
endif()
json_list(exported export include)
foreach(path ${exported})
  if(NOT EXISTS ${SOURCE}/${path})
    problem("export: no ${path}")
  endif()
endforeach()
json_list(flags build flags)

if(AVR_GCC AND NOT problems)
  # A plain build of what the manifest takes, as PlatformIO would for the
  # ATmega2560, warning-clean.
  get_filename_component(bin ${AVR_GCC} DIRECTORY)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK}/objects)
  set(sources)
  foreach(file ${taken})
    list(APPEND sources ${SOURCE}/${src_dir}/${file})
  endforeach()
  set(device -mmcu=atmega2560 -Os)
  set(warnings -Wall -Wextra -Wpedantic -Werror)
  execute_process(COMMAND ${MAKE_TABLE} --date 2026.97 --packed --name today_table
                          --c-header ${WORK}/today_table.h
                  RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "make_table: ${err}")
  endif()
  file(WRITE ${WORK}/main.c "#include \"declination.h\"\n#include \"today_table.h\"\n"
    "int main(void) { float d; return decl_try_lookup(&today_table, 45.5f, -122.7f, &d) != DECL_OK; }\n")
  execute_process(COMMAND ${bin}/avr-g++ ${device} ${flags} ${warnings} -I${SOURCE}/${include_dir} -c ${sources}
                  WORKING_DIRECTORY ${WORK}/objects RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    problem("the sources do not build with ${flags}:\n${err}")
  else()
    file(GLOB objects ${WORK}/objects/*.o)
    execute_process(COMMAND ${AVR_GCC} ${device} -std=c99 ${warnings} -I${SOURCE}/${include_dir} -I${WORK}
                            ${WORK}/main.c ${objects} -lm -Wl,${SOURCE}/${src_dir}/avr_low_flash.ld
                            -o ${WORK}/firmware.elf
                    RESULT_VARIABLE status ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      problem("a firmware does not link with them:\n${err}")
    endif()
  endif()
endif()

if(problems)
  message(FATAL_ERROR "${problems}")
endif()
