# cmake -DIN=<dir> -DOUT=<dir> -DNAMES=<names> -P table_text_for_compiler.cmake
#
# Copies the five compressed-table files NAMES (DECLINATION_COMPRESSED_FILES)
# from IN to OUT with one line end
# added. Each row line of the table text ends in a backslash and a line end,
# which splices it to the next line; the extra line end keeps the last splice
# from meeting the end of the file, which compilers warn about. The text
# itself is left exactly as the builder wrote it. Unchanged copies are not
# rewritten, so nothing recompiles without need.
foreach(name ${NAMES})
  file(READ "${IN}/${name}.txt" text)
  file(CONFIGURE OUTPUT "${OUT}/${name}.txt" CONTENT "${text}\n" @ONLY)
endforeach()
