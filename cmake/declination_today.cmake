# cmake -DOUT=FILE -P declination_today.cmake
#
# The day (UTC), or DECLINATION_TODAY from the environment when set, into
# FILE only when it differs from what FILE holds: a table for today is
# made again by make_table, which says what today is, when the day moves
# on, and not on every build.
if(DEFINED ENV{DECLINATION_TODAY})
  set(day "$ENV{DECLINATION_TODAY}")
else()
  string(TIMESTAMP day "%Y-%m-%d" UTC)
endif()
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL "${day}\n")
  file(WRITE ${OUT} "${day}\n")
endif()
