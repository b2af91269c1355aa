# cmake -DOUT=FILE -P declination_today.cmake
#
# Today's date (UTC) as a decimal year in hundredths at the day's middle,
# as the programs take today (src/cli/today.h), or DECLINATION_TODAY from
# the environment when set (a build that must make the same table again);
# into FILE only when it differs from what FILE holds: a table for today is
# remade when the date moves on, and not on every build.
if(DEFINED ENV{DECLINATION_TODAY})
  set(date "$ENV{DECLINATION_TODAY}")
  if(NOT date MATCHES "^[0-9]+(\\.[0-9]+)?$")
    message(FATAL_ERROR "DECLINATION_TODAY=${date}: not a decimal year")
  endif()
  file(CONFIGURE OUTPUT ${OUT} CONTENT "${date}\n")
  return()
endif()
string(TIMESTAMP year "%Y" UTC)
string(TIMESTAMP day "%j" UTC)
math(EXPR by4 "${year} % 4")
math(EXPR by100 "${year} % 100")
math(EXPR by400 "${year} % 400")
set(days 365)
if((by4 EQUAL 0 AND NOT by100 EQUAL 0) OR by400 EQUAL 0)
  set(days 366)
endif()
# Hundredths of the year gone by at the day's middle, rounded.
math(EXPR hundredths "((${day} - 1) * 200 + 100 + ${days}) / (2 * ${days})")
if(hundredths LESS 10)
  set(hundredths "0${hundredths}")
endif()
set(date "${year}.${hundredths}")
if(hundredths EQUAL 100)
  math(EXPR next "${year} + 1")
  set(date "${next}.00")
endif()
file(CONFIGURE OUTPUT ${OUT} CONTENT "${date}\n")
