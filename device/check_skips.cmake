# cmake -DOBJDUMP= -DLIBRARY= -P check_skips.cmake
#
# simavr 1.6, which runs the ATmega2560 checks and benchmark, takes a skip
# (SBRC, SBRS, CPSE, SBIC, SBIS) over an ADIW or SBIW as a skip over two
# instructions: code the device runs right can then fail, or pass, in the
# simulator for the wrong reason. avr-gcc writes that pair for a signed
# division by a power of two, among others. The core must hold none.
execute_process(COMMAND ${OBJDUMP} -d ${LIBRARY} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -d ${LIBRARY} failed")
endif()
string(REGEX MATCHALL "<[^>\n]+>:|\t(sbrc|sbrs|cpse|sbic|sbis)\t[^\n;]*\n[^\n;]*\t(adiw|sbiw)\t[^\n;]*" found "${listing}")
set(function "")
set(bad "")
foreach(item ${found})
  if(item MATCHES "^<")
    set(function "${item}")
  else()
    string(REPLACE "\n" " then " item "${item}")
    string(APPEND bad "\n  ${function} ${item}")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "a skip over ADIW or SBIW, which simavr runs wrongly:${bad}")
endif()
