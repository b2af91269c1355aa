# cmake -DMAN=DIR -DVERSION=... "-DPROGRAMS=a;b" -P check_man_pages.cmake
#
# Each program's man page as help2man wrote it from its --help: its name
# with its one line, a synopsis of the program's own forms, its options,
# and the build's version.
cmake_minimum_required(VERSION 3.20)
set(problems "")
foreach(program ${PROGRAMS})
  set(page ${MAN}/man1/${program}.1)
  if(NOT EXISTS ${page})
    string(APPEND problems "no ${page}\n")
    continue()
  endif()
  file(READ ${page} text)
  foreach(pattern "\n\\.TH [^\n]*\"${program} ${VERSION}\"" "\n\\.SH NAME\n${program} \\\\- [a-z]"
                  "\n\\.SH SYNOPSIS\n\\.B ${program}\n" "\\\\fB\\\\-\\\\-version\\\\fR")
    if(NOT text MATCHES "${pattern}")
      string(APPEND problems "${page} lacks ${pattern}\n")
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
