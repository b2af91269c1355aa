# cmake -DNAME= -DVERSION= -DURL= -DTABLE_DATE= -DHEADER= -DCORE=a;b;... -DTABLES=DIR
#       -DLEGAL=LICENSE;NOTICE -DTEMPLATES=DIR -DOUT=DIR -DZIP=FILE -P make_library.cmake
#
# Writes the Arduino library OUT/NAME/ and its zip ZIP, each replaced whole:
#   library.properties  from TEMPLATES/library.properties.in
#   keywords.txt        the types, functions and constants of HEADER
#   src/                HEADER, the tables' headers in TABLES, and the core's
#                       files CORE in src/declination/
#   examples/           TEMPLATES/examples
#   LICENSE, NOTICE     the project's licence and the model files' terms
# Every file is written as a plain file (the format allows no links).
set(stage ${OUT}/.${NAME}.new)
file(REMOVE_RECURSE ${stage})

function(put from to)
  configure_file(${from} ${to} COPYONLY)
endfunction()

put(${HEADER} ${stage}/src/declination.h)
foreach(table declination_table.h declination_horizontal.h)
  put(${TABLES}/${table} ${stage}/src/${table})
endforeach()
foreach(file ${CORE})
  get_filename_component(base ${file} NAME)
  put(${file} ${stage}/src/declination/${base})
endforeach()
file(GLOB_RECURSE examples RELATIVE ${TEMPLATES}/examples ${TEMPLATES}/examples/*)
foreach(file ${examples})
  put(${TEMPLATES}/examples/${file} ${stage}/examples/${file})
endforeach()
foreach(file ${LEGAL})
  get_filename_component(base ${file} NAME)
  put(${file} ${stage}/${base})
endforeach()
configure_file(${TEMPLATES}/library.properties.in ${stage}/library.properties @ONLY)

# keywords.txt: what the IDE colours. Types (KEYWORD1) from the header's
# struct and enum tags, functions (KEYWORD2) from its prototypes, constants
# (LITERAL1) from its macros and enumerators and the tables' names.
file(READ ${HEADER} header)
# The names each pattern finds, in order.
function(names_of out pattern name_pattern)
  string(REGEX MATCHALL "${pattern}" found "${header}")
  set(names)
  foreach(match ${found})
    string(REGEX MATCH "${name_pattern}" name "${match}")
    list(APPEND names ${name})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()
names_of(types "\n(struct|enum) decl_[a-z0-9_]+ {" "decl_[a-z0-9_]+")
names_of(functions "\n[a-z][a-z0-9_ ]*[ *]decl_[a-z0-9_]+\\(" "decl_[a-z0-9_]+")
names_of(macros "\n#define DECL_[A-Z0-9_]+" "DECL_[A-Z0-9_]+")
names_of(enumerators "\n +DECL_[A-Z0-9_]+ =" "DECL_[A-Z0-9_]+")
set(constants decl_table_world decl_table_world_rates decl_table_horizontal ${macros} ${enumerators})
list(REMOVE_DUPLICATES types)
list(REMOVE_DUPLICATES functions)
list(REMOVE_DUPLICATES constants)
set(keywords "# ${NAME}: the words the Arduino IDE colours, from declination.h.\n")
foreach(kind types:KEYWORD1 functions:KEYWORD2 constants:LITERAL1)
  string(REPLACE ":" ";" pair ${kind})
  list(GET pair 0 list_name)
  list(GET pair 1 class)
  foreach(word ${${list_name}})
    string(APPEND keywords "${word}\t${class}\n")
  endforeach()
endforeach()
file(WRITE ${stage}/keywords.txt "${keywords}")

# The zip of the library's folder, then both moved into place.
file(REMOVE ${OUT}/.${NAME}.zip)
file(MAKE_DIRECTORY ${OUT}/.zip.${NAME})
file(REMOVE_RECURSE ${OUT}/.zip.${NAME}/${NAME})
file(RENAME ${stage} ${OUT}/.zip.${NAME}/${NAME})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT}/.${NAME}.zip --format=zip ${NAME}
                WORKING_DIRECTORY ${OUT}/.zip.${NAME} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot write the zip of ${NAME}")
endif()
file(REMOVE_RECURSE ${OUT}/${NAME})
file(RENAME ${OUT}/.zip.${NAME}/${NAME} ${OUT}/${NAME})
file(REMOVE_RECURSE ${OUT}/.zip.${NAME})
file(RENAME ${OUT}/.${NAME}.zip ${ZIP})
