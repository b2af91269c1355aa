# cmake -DBUILDER= -DHARDWARE=a;b -DTOOLS= -DFQBN= -DLIBRARIES= -DSKETCH= -DOUT=
#       -DSKIPS=check_skips.cmake [-DFLAGS=] [-DHARNESS= -DMCU= -DCOMPARE= [-DCOMPARE_ARGS=]]
#       [-DDOC= -DDOC_ROW= [-DREADME=]] -P arduino_build.cmake
#
# Builds SKETCH for the board FQBN with arduino-builder, the library folder
# LIBRARIES and all warnings on (FLAGS: more compiler flags, e.g.
# -DNAME=VALUE), and fails on any warning in a file that is not the
# Arduino core's own (in HARDWARE), and on any skip over ADIW or SBIW in
# the ELF, which simavr runs wrongly (SKIPS). With HARNESS, then runs the
# build in simavr (HARNESS -m MCU), keeps what UART0 sent in OUT/uart.txt,
# and compares it with COMPARE (given COMPARE_ARGS after the file). With
# DOC, the row of DOC's table of flash and RAM that begins with DOC_ROW
# must give this build's figures for its board within 5 % (and README's
# sentence of the Uno's, where given).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(hardware_args)
foreach(dir ${HARDWARE})
  list(APPEND hardware_args -hardware ${dir})
endforeach()
# The core as Debian packages it does not build with avr-gcc 5.4 without
# DECIMAL_DIG.
execute_process(
  COMMAND ${BUILDER} ${hardware_args} -tools ${TOOLS} -fqbn ${FQBN} -warnings all
          "-prefs=compiler.cpp.extra_flags=-DDECIMAL_DIG=17 ${FLAGS}" -libraries ${LIBRARIES} -build-path ${OUT}
          ${SKETCH}
  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "arduino-builder failed for ${FQBN}:\n${out}")
endif()
string(REPLACE ";" "," lines "${out}")
string(REPLACE "\n" ";" lines "${lines}")
set(warnings "")
foreach(line ${lines})
  if(line MATCHES "warning:")
    set(core_file FALSE)
    foreach(dir ${HARDWARE})
      string(FIND "${line}" "${dir}/" at)
      if(at EQUAL 0)
        set(core_file TRUE)
      endif()
    endforeach()
    if(NOT core_file)
      string(APPEND warnings "${line}\n")
    endif()
  endif()
endforeach()
if(warnings)
  message(FATAL_ERROR "warnings building ${SKETCH} for ${FQBN}:\n${warnings}")
endif()
if(out MATCHES "Sketch uses ([0-9]+) bytes")
  set(flash ${CMAKE_MATCH_1})
endif()
if(out MATCHES "Global variables use ([0-9]+) bytes")
  set(ram ${CMAKE_MATCH_1})
endif()
get_filename_component(sketch_name ${SKETCH} NAME)
message(STATUS "${sketch_name} for ${FQBN}: ${flash} bytes of flash, ${ram} bytes of RAM")
function(held what stated measured)
  math(EXPR low "${measured} * 95")
  math(EXPR high "${measured} * 105")
  math(EXPR stated_100 "${stated} * 100")
  if(stated_100 LESS low OR stated_100 GREATER high)
    message(FATAL_ERROR "${what} states ${stated}, the build takes ${measured}")
  endif()
endfunction()
if(DOC)
  file(STRINGS ${DOC} rows REGEX "^\\| ${DOC_ROW}[ (|]")
  list(LENGTH rows found)
  if(NOT found EQUAL 1 OR NOT rows MATCHES "\\| ([0-9]+) \\| ([0-9]+) \\| ([0-9]+) \\|$")
    message(FATAL_ERROR "${DOC}: no row of ${DOC_ROW}'s flash and RAM")
  endif()
  set(uno_flash ${CMAKE_MATCH_1})
  set(uno_ram ${CMAKE_MATCH_2})
  set(mega_flash ${CMAKE_MATCH_3})
  if(FQBN MATCHES "uno")
    held("${DOC}, ${DOC_ROW} on the Uno, flash" ${uno_flash} ${flash})
    held("${DOC}, ${DOC_ROW} on the Uno, RAM" ${uno_ram} ${ram})
  else()
    held("${DOC}, ${DOC_ROW} on the Mega 2560, flash" ${mega_flash} ${flash})
  endif()
endif()
if(README)
  file(READ ${README} readme)
  string(REGEX REPLACE "[ \n]+" " " readme "${readme}")
  if(NOT readme MATCHES "takes ([0-9]+) bytes of flash and ([0-9]+) of RAM on the Uno")
    message(FATAL_ERROR "${README}: no figures of the Uno's sketch")
  endif()
  held("${README}, the Uno's flash" ${CMAKE_MATCH_1} ${flash})
  held("${README}, the Uno's RAM" ${CMAKE_MATCH_2} ${ram})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${TOOLS}/avr-objdump -DLIBRARY=${OUT}/${sketch_name}.elf
                        -P ${SKIPS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE skips ERROR_VARIABLE skips)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${sketch_name} for ${FQBN}: ${skips}")
endif()

if(HARNESS)
  execute_process(COMMAND ${HARNESS} -m ${MCU} ${OUT}/${sketch_name}.elf OUTPUT_FILE ${OUT}/uart.txt
                  ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 600)
  if(NOT rc EQUAL 0)
    file(READ ${OUT}/uart.txt sent)
    message(FATAL_ERROR "${sketch_name} in simavr: status ${rc}\n${err}${sent}")
  endif()
  execute_process(COMMAND ${COMPARE} ${OUT}/uart.txt ${COMPARE_ARGS} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${sketch_name}: the board's answers differ from the host's")
  endif()
endif()
