# cmake -DPROGRAM=PATH -DNAME=NAME -DOUT=FILE -P bash_completion.cmake
#
# The bash completion of a program, from the option rows of its --help
# ("  --table DIR   ..."): its options after "-"; after an option, what
# its value is: files for FILE or SVG, folders for DIR, the words of
# "--option a|b|c" where the help names them, nothing for any other value;
# files for an operand.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()
string(REPLACE ";" "," help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(options)
set(files)
set(folders)
set(values)
set(choice_cases "")
# Each option row, and the text of the option with a value (its row and
# the rows that carry its help on).
set(valued)
set(current "")
foreach(line ${lines})
  if(line MATCHES "^  (-h, )?(--[a-z][a-z0-9-]*)(( [A-Z][A-Z0-9_]*)*)( |$)")
    set(option ${CMAKE_MATCH_2})
    string(STRIP "${CMAKE_MATCH_3}" value)
    list(APPEND options ${option})
    if(CMAKE_MATCH_1)
      list(APPEND options -h)
    endif()
    set(current "")
    if(NOT value STREQUAL "")
      set(current ${option})
      list(APPEND valued ${option})
      set(value_${option} ${value})
      set(text_${option} "${line}")
    endif()
  elseif(current AND line MATCHES "^    +[^ -]")
    string(APPEND text_${current} " ${line}")
  else()
    set(current "")
  endif()
endforeach()
foreach(option ${valued})
  # The words of a value: "a|b|c" in the option's own text, or after the
  # option anywhere in the help (its usage).
  string(REGEX MATCH "([a-z]+(\\|[a-z]+)+)" choice "${text_${option}}")
  if(NOT choice)
    string(REGEX MATCH "${option} ([a-z]+(\\|[a-z]+)+)" choice "${help}")
    set(choice "${CMAKE_MATCH_1}")
  endif()
  if(choice)
    string(REPLACE "|" " " words "${choice}")
    string(APPEND choice_cases "        ${option}) _declination_words '${words}'; return ;;\n")
  elseif(value_${option} MATCHES "^(FILE|SVG)$")
    list(APPEND files ${option})
  elseif(value_${option} STREQUAL "DIR")
    list(APPEND folders ${option})
  else()
    list(APPEND values ${option})
  endif()
endforeach()
if(NOT options)
  message(FATAL_ERROR "${PROGRAM} --help lists no options")
endif()
list(REMOVE_DUPLICATES options)

set(cases "${choice_cases}")
foreach(kind files:-f folders:-d)
  string(REPLACE ":" ";" pair ${kind})
  list(GET pair 0 list_name)
  list(GET pair 1 flag)
  if(${list_name})
    list(JOIN ${list_name} "|" pattern)
    string(APPEND cases "        ${pattern}) _declination_compgen ${flag}; return ;;\n")
  endif()
endforeach()
if(values)
  list(JOIN values "|" pattern)
  string(APPEND cases "        ${pattern}) COMPREPLY=(); return ;;\n")
endif()
list(JOIN options " " words)

file(WRITE ${OUT} "# bash completion for ${NAME}, made from its --help.
_declination_${NAME}()
{
    local cur=\${COMP_WORDS[COMP_CWORD]} prev=
    [ \"\$COMP_CWORD\" -gt 0 ] && prev=\${COMP_WORDS[COMP_CWORD-1]}
    _declination_compgen() { mapfile -t COMPREPLY < <(compgen \"\$1\" -- \"\$cur\"); }
    _declination_words() { mapfile -t COMPREPLY < <(compgen -W \"\$1\" -- \"\$cur\"); }
    case \$prev in
${cases}    esac
    case \$cur in
        -*) _declination_words '${words}' ;;
        *) _declination_compgen -f ;;
    esac
}
complete -o filenames -F _declination_${NAME} ${NAME}
")
