# The five programs' man pages, written by Debian's help2man from their
# --help and --version (skipped, with a message, where help2man is not
# installed), and their bash completion, made from the options each --help
# lists (which its option table prints). Both are installed.
set(shell_programs declination make_table table_lookup table_accuracy field_calculator)
set(shell_name_declination "prepare, compress and query a world table of magnetic declination (the menu)")
set(shell_name_make_table "make a magnetic declination table of any model and date")
set(shell_name_table_lookup "look up the declination at a point in a table")
set(shell_name_table_accuracy "measure a table against the field model")
set(shell_name_field_calculator "evaluate the main-field model in the field calculator's layout")
set(shell_dir ${CMAKE_CURRENT_LIST_DIR}/shell)

find_program(DECLINATION_HELP2MAN help2man)
find_program(DECLINATION_AWK NAMES awk mawk gawk)
if(DECLINATION_HELP2MAN AND EXISTS "${DECLINATION_HELP2MAN}" AND DECLINATION_AWK)
  set(man_pages)
  foreach(program ${shell_programs})
    # help2man reads a synopsis from "Usage:" and "or:" lines: the program
    # is run through a filter that writes its help that way.
    set(wrapper ${CMAKE_BINARY_DIR}/man/help/${program})
    file(GENERATE OUTPUT ${wrapper}
      CONTENT "#!/bin/sh\n\"$<TARGET_FILE:${program}>\" \"$@\" | \"${DECLINATION_AWK}\" -v program=${program} -f \"${shell_dir}/help_synopsis.awk\"\n"
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(page ${CMAKE_BINARY_DIR}/man/man1/${program}.1)
    add_custom_command(
      OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man/man1
      COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${DECLINATION_HELP2MAN} --no-info
              "--name=${shell_name_${program}}" --output=${page} ${wrapper}
      DEPENDS ${program} ${shell_dir}/help_synopsis.awk
      COMMENT "Writing the man page of ${program}"
      VERBATIM)
    list(APPEND man_pages ${page})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  set(DECLINATION_MAN_PAGES ON)
else()
  message(STATUS "help2man (Debian: help2man) or awk not found: the man pages are not built")
  set(DECLINATION_MAN_PAGES OFF)
endif()

set(completions)
foreach(program ${shell_programs})
  set(completion ${CMAKE_BINARY_DIR}/completion/${program})
  add_custom_command(
    OUTPUT ${completion}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program} -DOUT=${completion}
            -P ${shell_dir}/bash_completion.cmake
    DEPENDS ${program} ${shell_dir}/bash_completion.cmake
    COMMENT "Writing the bash completion of ${program}"
    VERBATIM)
  list(APPEND completions ${completion})
endforeach()
add_custom_target(bash_completion ALL DEPENDS ${completions})
install(FILES ${completions} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
