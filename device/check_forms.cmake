# cmake -DNM= -DPACKED=ELF -DCOMPRESSED=ELF -DMODEL=ELF -P check_forms.cmake
#
# A firmware links the code of the forms its tables name and no other: the
# benchmark's packed firmware holds none of the compressed form's
# functions, the compressed one none of the packed form's, and neither any
# of the second-differences form's; and, since neither calls decl_check
# and both tables are of the 5-degree grid, neither holds a check or the
# reading of other grids (defined symbols: a weak reference left
# unresolved is no code). The model form's firmware holds no table
# decoder, and the tables' firmwares none of the model's evaluator.
function(functions_of elf out)
  execute_process(COMMAND ${NM} -C ${elf} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} ${elf} failed")
  endif()
  set(${out} "${symbols}" PARENT_SCOPE)
endfunction()
functions_of(${PACKED} packed)
functions_of(${COMPRESSED} compressed)
functions_of(${MODEL} model)
set(problems "")
foreach(name read_packed_arrays packed_node_pair decl_packed_code read_compressed_arrays decode_cell
             decode_node_pair decl_compressed_code read_difference_arrays difference_node_pair
             decl_differences_code read_other_grid)
  if(model MATCHES "\n[0-9a-f]+ [A-Za-z] ${name}[ (\n]")
    string(APPEND problems "${MODEL} holds ${name}\n")
  endif()
endforeach()
foreach(name sum_orders model_answer check_model_table decl_model_code)
  foreach(firmware packed compressed)
    if(${firmware} MATCHES "\n[0-9a-f]+ [A-Za-z] ${name}[ (\n]")
      string(APPEND problems "the ${firmware} firmware holds ${name}\n")
    endif()
  endforeach()
endforeach()
foreach(name read_compressed_arrays decode_cell decode_node_pair check_compressed_table decl_compressed_code
             read_difference_arrays difference_node_pair check_difference_table decl_differences_code
             check_packed_table read_other_grid)
  if(packed MATCHES "\n[0-9a-f]+ [A-Za-z] ${name}[ (\n]")
    string(APPEND problems "${PACKED} holds ${name}\n")
  endif()
endforeach()
foreach(name read_packed_arrays packed_node_pair check_packed_table decl_packed_code
             read_difference_arrays difference_node_pair check_difference_table decl_differences_code
             check_compressed_table read_other_grid)
  if(compressed MATCHES "\n[0-9a-f]+ [A-Za-z] ${name}[ (\n]")
    string(APPEND problems "${COMPRESSED} holds ${name}\n")
  endif()
endforeach()
# And each holds its own form's decoder.
if(NOT packed MATCHES " packed_node_pair\\(" OR NOT compressed MATCHES " decode_cell\\(" OR
   NOT model MATCHES " sum_orders\\(")
  string(APPEND problems "a firmware without its own form's decoder\n")
endif()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
