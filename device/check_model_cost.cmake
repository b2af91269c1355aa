# cmake -DHEADER= -DJSON= -DDEVICE= -DMARGIN= -P check_model_cost.cmake
#
# The median cost of decl_try_lookup that a make_table header states from
# the cost model of the forms (src/design/device_cost.cpp) against the
# median the benchmark measured for the same table (JSON, written by
# run_bench.cmake): within MARGIN percent of it.
file(READ ${HEADER} header)
file(READ ${JSON} json)
# The comment's lines as one: its figures are wrapped.
string(REGEX REPLACE "\n \\*[ ]+" " " comment "${header}")
set(figures "by the cost model of the forms .*: ATmega2560 ([0-9]+) cycles; Cortex-M4F ([0-9]+) instructions; Cortex-M0 ([0-9]+) instructions")
if(NOT comment MATCHES "${figures}")
  message(FATAL_ERROR "${HEADER}: no cost model figure in its comment")
endif()
if(DEVICE STREQUAL "atmega2560")
  set(said ${CMAKE_MATCH_1})
elseif(DEVICE STREQUAL "cortex-m4f")
  set(said ${CMAKE_MATCH_2})
else()
  set(said ${CMAKE_MATCH_3})
endif()
if(NOT json MATCHES "\"median\": ([0-9]+)")
  message(FATAL_ERROR "${JSON}: no median")
endif()
set(measured ${CMAKE_MATCH_1})
math(EXPR low "${measured} * (100 - ${MARGIN}) / 100")
math(EXPR high "${measured} * (100 + ${MARGIN}) / 100")
if(said LESS low OR said GREATER high)
  message(FATAL_ERROR "the cost model on ${DEVICE} says ${said} for ${HEADER}, the benchmark measured "
                      "${measured}: beyond ${MARGIN} %")
endif()
math(EXPR off "(${said} - ${measured}) * 1000 / ${measured}")
message(STATUS "${HEADER} on ${DEVICE}: the cost model's ${said} against ${measured} measured (${off} per mille)")
