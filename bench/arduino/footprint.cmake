# cmake -DBUILDER= -DHARDWARE=a;b -DTOOLS= -DLIBRARIES= -DSKETCH= -DOUT= -DJSON= [-DSKIPS=] -P footprint.cmake
#
# The library's footprint on the Uno: SKETCH built with arduino-builder
# with the library (FOOTPRINT_LIBRARY=1) and without it, and one JSON line
# (also written to JSON): the flash and RAM the library adds, its table's
# own bytes (the decl_table_world symbols), the flash beyond them, and the
# table's bytes in RAM.
set(hardware_args)
foreach(dir ${HARDWARE})
  list(APPEND hardware_args -hardware ${dir})
endforeach()
get_filename_component(sketch_name ${SKETCH} NAME)
foreach(with 1 0)
  set(out ${OUT}/with_${with})
  file(REMOVE_RECURSE ${out})
  file(MAKE_DIRECTORY ${out})
  execute_process(
    COMMAND ${BUILDER} ${hardware_args} -tools ${TOOLS} -fqbn arduino:avr:uno
            "-prefs=compiler.cpp.extra_flags=-DDECIMAL_DIG=17 -DFOOTPRINT_LIBRARY=${with}"
            -libraries ${LIBRARIES} -build-path ${out} ${SKETCH}
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "arduino-builder failed:\n${log}")
  endif()
  # Every Arduino ELF is held to the simulator-skip check (SKIPS).
  if(SKIPS)
    execute_process(COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${TOOLS}/avr-objdump -DLIBRARY=${out}/${sketch_name}.elf
                            -P ${SKIPS}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE skips ERROR_VARIABLE skips)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${sketch_name} (FOOTPRINT_LIBRARY=${with}): ${skips}")
    endif()
  endif()
  execute_process(COMMAND ${TOOLS}/avr-size ${out}/${sketch_name}.elf OUTPUT_VARIABLE sizes)
  if(NOT sizes MATCHES "\n *([0-9]+)[ \t]+([0-9]+)[ \t]+([0-9]+)")
    message(FATAL_ERROR "avr-size ${out}/${sketch_name}.elf failed")
  endif()
  math(EXPR flash_${with} "${CMAKE_MATCH_1} + ${CMAKE_MATCH_2}")
  math(EXPR ram_${with} "${CMAKE_MATCH_2} + ${CMAKE_MATCH_3}")
endforeach()
execute_process(COMMAND ${TOOLS}/avr-nm -S ${OUT}/with_1/${sketch_name}.elf OUTPUT_VARIABLE symbols)
# (Mangled where link-time optimisation made them local: _ZL16decl_table_world.)
string(REGEX MATCHALL "[0-9a-f]+ [0-9a-f]+ [A-Za-z] (_ZL[0-9]+)?decl_table_world[a-z_]*" table_symbols "${symbols}")
set(table 0)
set(table_ram 0)
foreach(symbol ${table_symbols})
  string(REGEX MATCH "^[0-9a-f]+ ([0-9a-f]+) ([A-Za-z])" parts "${symbol}")
  math(EXPR table "${table} + 0x${CMAKE_MATCH_1}")
  if(CMAKE_MATCH_2 MATCHES "[dDbB]")
    math(EXPR table_ram "${table_ram} + 0x${CMAKE_MATCH_1}")
  endif()
endforeach()
math(EXPR flash "${flash_1} - ${flash_0}")
math(EXPR ram "${ram_1} - ${ram_0}")
math(EXPR beyond "${flash} - ${table}")
set(line "{\"board\": \"uno\", \"sketch\": \"decl_lookup at 16 points\", \"flash\": ${flash}, \"table\": ${table}, \"beyond_table\": ${beyond}, \"ram\": ${ram}, \"table_ram\": ${table_ram}, \"sketch_flash\": ${flash_1}, \"sketch_ram\": ${ram_1}}")
file(WRITE ${JSON} "${line}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${line}")
