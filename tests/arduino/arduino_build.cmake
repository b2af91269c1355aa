# cmake -DBUILDER= -DHARDWARE=a;b -DTOOLS= -DFQBN= -DLIBRARIES= -DSKETCH= -DOUT=
#       -DSKIPS=check_skips.cmake [-DFLAGS=] [-DHARNESS= -DMCU= -DCOMPARE= [-DCOMPARE_ARGS=]]
#       -P arduino_build.cmake
#
# Builds SKETCH for the board FQBN with arduino-builder, the library folder
# LIBRARIES and all warnings on (FLAGS: more compiler flags, e.g.
# -DNAME=VALUE), and fails on any warning in a file that is not the
# Arduino core's own (in HARDWARE), and on any skip over ADIW or SBIW in
# the ELF, which simavr runs wrongly (SKIPS). With HARNESS, then runs the
# build in simavr (HARNESS -m MCU), keeps what UART0 sent in OUT/uart.txt,
# and compares it with COMPARE (given COMPARE_ARGS after the file).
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
