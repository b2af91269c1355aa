# table_text_for_compiler(<out_dir> <text_dir> <stamp_var> [DEPENDS ...])
#
# Makes compiler-ready copies of the five compressed-table files of
# <text_dir> in <out_dir> at build time (see table_text_for_compiler.cmake),
# and sets <stamp_var> to a file that a target can depend on.
function(table_text_for_compiler out_dir text_dir stamp_var)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(stamp ${out_dir}/.stamp)
  set(inputs)
  foreach(name wmm_ss_comp wmm_ss_comp_row_starts wmm_ss_comp_row_lengths
               wmm_ss_comp_exceptions wmm_ss_comp_exception_signs)
    list(APPEND inputs ${text_dir}/${name}.txt)
  endforeach()
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DIN=${text_dir} -DOUT=${out_dir}
            -P ${PROJECT_SOURCE_DIR}/cmake/table_text_for_compiler.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${inputs} ${ARG_DEPENDS} ${PROJECT_SOURCE_DIR}/cmake/table_text_for_compiler.cmake
    VERBATIM)
  set(${stamp_var} ${stamp} PARENT_SCOPE)
endfunction()
