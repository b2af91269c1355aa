# cmake -DTARGET= -DVARIANT= -DRUNNER=simavr|qemu -DELF= -DBASE= -DSIZE_TOOL=
#       -DHOST_BIN= -DOUT= [-DTABLE=] -P run_bench.cmake
#
# Runs one benchmark firmware in the simulator and prints its JSON line
# (also written to OUT): cycles (simavr) or instructions (qemu) per lookup,
# the slowest over every cell of the grid where the firmware scans it,
# flash and RAM as the increase over BASE, the same firmware without the
# call, and the stack the call reached. With TABLE, the name of the table
# the call reads (its struct TABLE and its bytes TABLE_bytes), also the
# table's flash and the flash beyond it: the code and constants the call
# brings.
if(RUNNER STREQUAL "simavr")
  execute_process(COMMAND ${HOST_BIN}/simavr_harness ${ELF} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  set(counted "${out}")
  set(unit cycles)
else()
  # The log goes straight into the counter: for the every-cell scan it
  # runs to gigabytes. The firmware's own output is on standard error.
  execute_process(COMMAND qemu-arm -cpu max -singlestep -d exec,nochain -D /dev/stdout ${ELF}
                  COMMAND ${HOST_BIN}/qemu_count -
                  OUTPUT_VARIABLE counted ERROR_VARIABLE out RESULTS_VARIABLE statuses)
  set(rc 0)
  foreach(status ${statuses})
    if(NOT status EQUAL 0)
      set(rc ${status})
    endif()
  endforeach()
  set(unit instructions)
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${ELF}: status ${rc}\n${out}${counted}")
endif()
if(NOT counted MATCHES "${unit} ([0-9]+) ([0-9]+) ([0-9]+)")
  message(FATAL_ERROR "${ELF}: no counts\n${out}${counted}")
endif()
set(low ${CMAKE_MATCH_1})
set(median ${CMAKE_MATCH_2})
set(high ${CMAKE_MATCH_3})
# The slowest lookup of the scan over every cell of the grid, where the
# variant has one.
set(worst "")
if(counted MATCHES "worst ([0-9]+) ([0-9]+)")
  set(worst ", \"every_cell\": {\"max\": ${CMAKE_MATCH_1}, \"cells\": ${CMAKE_MATCH_2}}")
endif()
if(NOT out MATCHES "stack ([0-9]+)")
  message(FATAL_ERROR "${ELF}: no stack figure\n${out}")
endif()
set(stack ${CMAKE_MATCH_1})

# Flash: the text and data sections (Berkeley format: text data bss). RAM:
# the sizes of the variables (data and bss symbols), which section padding
# does not blur.
string(REPLACE "size" "nm" NM_TOOL "${SIZE_TOOL}")
function(sizes elf flash_var ram_var)
  execute_process(COMMAND ${SIZE_TOOL} ${elf} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT text MATCHES "\n *([0-9]+)[ \t]+([0-9]+)[ \t]+([0-9]+)")
    message(FATAL_ERROR "${SIZE_TOOL} ${elf} failed")
  endif()
  math(EXPR flash "${CMAKE_MATCH_1} + ${CMAKE_MATCH_2}")
  execute_process(COMMAND ${NM_TOOL} -S ${elf} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM_TOOL} ${elf} failed")
  endif()
  set(ram 0)
  string(REGEX MATCHALL "[0-9a-f]+ [0-9a-f]+ [bBdD] " variables "${symbols}")
  foreach(variable ${variables})
    string(REGEX REPLACE "^[0-9a-f]+ ([0-9a-f]+) .*" "\\1" hex "${variable}")
    math(EXPR ram "${ram} + 0x${hex}")
  endforeach()
  set(${flash_var} ${flash} PARENT_SCOPE)
  set(${ram_var} ${ram} PARENT_SCOPE)
endfunction()
sizes(${ELF} flash ram)
sizes(${BASE} base_flash base_ram)
math(EXPR flash "${flash} - ${base_flash}")
math(EXPR ram "${ram} - ${base_ram}")

# The core's own code: the sizes of the code sections of the core's
# library that the link kept, from the firmware's map.
set(core "")
if(EXISTS ${ELF}.map)
  file(READ ${ELF}.map map)
  string(FIND "${map}" "Linker script and memory map" at)
  if(at GREATER -1)
    string(SUBSTRING "${map}" ${at} -1 map)
    string(REGEX MATCHALL "\\.text[^ \n]*[ \n]+0x[0-9a-f]+ +0x[0-9a-f]+ [^\n]*libdeclination_core\\.a\\(" sections "${map}")
    set(core_code 0)
    foreach(section ${sections})
      string(REGEX MATCH "0x[0-9a-f]+ +0x([0-9a-f]+) " size "${section}")
      math(EXPR core_code "${core_code} + 0x${CMAKE_MATCH_1}")
    endforeach()
    if(core_code GREATER 0)
      set(core ", \"core_code\": ${core_code}")
    endif()
  endif()
endif()

# The table's own bytes, by the sizes of its symbols, and what the call
# adds beyond them.
set(beyond "")
if(TABLE)
  execute_process(COMMAND ${NM_TOOL} -S -C ${ELF} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
  set(table_bytes 0)
  set(found 0)
  foreach(name ${TABLE} ${TABLE}_bytes)
    if(symbols MATCHES "[0-9a-f]+ ([0-9a-f]+) [a-zA-Z] ${name}\n")
      math(EXPR table_bytes "${table_bytes} + 0x${CMAKE_MATCH_1}")
      math(EXPR found "${found} + 1")
    endif()
  endforeach()
  if(NOT rc EQUAL 0 OR NOT found EQUAL 2)
    message(FATAL_ERROR "${ELF}: no symbols ${TABLE} and ${TABLE}_bytes")
  endif()
  math(EXPR beyond_table "${flash} - ${table_bytes}")
  set(beyond ", \"table\": ${table_bytes}, \"beyond_table\": ${beyond_table}")
endif()

set(line "{\"target\": \"${TARGET}\", \"variant\": \"${VARIANT}\", \"${unit}\": {\"min\": ${low}, \"median\": ${median}, \"max\": ${high}}, \"flash\": ${flash}, \"ram\": ${ram}, \"stack\": ${stack}${core}${beyond}${worst}}")
file(WRITE ${OUT} "${line}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${line}")
