# table_text_for_compiler(<out_dir> <text_dir> <stamp_var> [DEPENDS ...])
#
# Makes compiler-ready copies of the five compressed-table files of
# <text_dir> in <out_dir> at build time (see table_text_for_compiler.cmake),
# and sets <stamp_var> to a file that a target can depend on.
# The six table files, as src/table/table_files.h lists them: the five
# of the compressed table, then the full grid.
set(DECLINATION_COMPRESSED_FILES wmm_ss_comp wmm_ss_comp_row_starts wmm_ss_comp_row_lengths
    wmm_ss_comp_exceptions wmm_ss_comp_exception_signs)
set(DECLINATION_TABLE_FILES ${DECLINATION_COMPRESSED_FILES} wmm_ss)

function(table_text_for_compiler out_dir text_dir stamp_var)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(stamp ${out_dir}/.stamp)
  set(inputs)
  foreach(name ${DECLINATION_COMPRESSED_FILES})
    list(APPEND inputs ${text_dir}/${name}.txt)
  endforeach()
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DIN=${text_dir} -DOUT=${out_dir} "-DNAMES=${DECLINATION_COMPRESSED_FILES}"
            -P ${PROJECT_SOURCE_DIR}/cmake/table_text_for_compiler.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${inputs} ${ARG_DEPENDS} ${PROJECT_SOURCE_DIR}/cmake/table_text_for_compiler.cmake
    VERBATIM)
  set(${stamp_var} ${stamp} PARENT_SCOPE)
endfunction()
