# cmake -DHEADER= -DJSON= -DDEVICE= -DCALL= -P check_cost.cmake
#
# What a make_table header's comment says a call costs on the target (the
# slowest call over every cell and its stack, constants of make_table)
# against what the benchmark measured for the same table (JSON, written by
# run_bench.cmake): neither may be above the header's figure.
file(READ ${HEADER} header)
file(READ ${JSON} json)
# The comment's lines as one: its figures are wrapped.
string(REGEX REPLACE "\n \\*[ ]+" " " comment "${header}")
set(figures "${CALL}: ATmega2560 ([0-9]+) cycles, stack ([0-9]+) bytes; Cortex-M4F ([0-9]+) instructions, stack ([0-9]+); Cortex-M0 ([0-9]+) instructions, stack ([0-9]+)")
if(NOT comment MATCHES "${figures}")
  message(FATAL_ERROR "${HEADER}: no cost of ${CALL} in its comment")
endif()
if(DEVICE STREQUAL "atmega2560")
  set(said ${CMAKE_MATCH_1})
  set(said_stack ${CMAKE_MATCH_2})
elseif(DEVICE STREQUAL "cortex-m4f")
  set(said ${CMAKE_MATCH_3})
  set(said_stack ${CMAKE_MATCH_4})
else()
  set(said ${CMAKE_MATCH_5})
  set(said_stack ${CMAKE_MATCH_6})
endif()
if(NOT json MATCHES "\"every_cell\": {\"max\": ([0-9]+)")
  message(FATAL_ERROR "${JSON}: no slowest cell")
endif()
set(measured ${CMAKE_MATCH_1})
if(NOT json MATCHES "\"stack\": ([0-9]+)")
  message(FATAL_ERROR "${JSON}: no stack")
endif()
set(measured_stack ${CMAKE_MATCH_1})
if(measured GREATER said OR measured_stack GREATER said_stack)
  message(FATAL_ERROR "${CALL} on ${DEVICE}: the header says ${said} and stack ${said_stack}, "
                      "the benchmark measured ${measured} and stack ${measured_stack}")
endif()
message(STATUS "${CALL} on ${DEVICE}: ${measured} within ${said}, stack ${measured_stack} within ${said_stack}")
