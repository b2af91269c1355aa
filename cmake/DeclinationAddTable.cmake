# declination_add_table(<target> NAME <name> DATE <year|YEAR,MONTH,DAY|today>
#                       [MODEL <file>] [BUDGET <bytes> | ACCURACY <p95>]
#                       [FORM compressed|packed|differences] [QUANTITY <quantity>]
#                       [RATES] [ERROR_BOUNDS] [SOURCE] [OPTIONS <make_table options>...])
#
# A table made by make_table at build time, as the header <name>.h (with
# SOURCE also <name>.c, which defines the table once and is added to the
# target's sources) in a folder the target's include path gets. MODEL is
# the coefficient file (relative to the current source folder; by default
# the newest model the package carries); DATE a decimal year, a day
# YEAR,MONTH,DAY or today: make_table's today (DECLINATION_TODAY from the
# environment, if set), looked at on every build.
# BUDGET, ACCURACY, FORM, QUANTITY, RATES and ERROR_BOUNDS are make_table's
# --budget, --accuracy, --packed or --differences, --quantity, --rates and
# --error-bounds; OPTIONS passes any other options of make_table as given.
# The header is made again when the model file, make_table, an option or
# (with today) the day changes; what make_table says (the table's size and
# accuracy, a warning, why it refuses) is in the build's output.
#
# Where make_table and the models are is set by whoever includes this file:
# the installed package (declinationConfig.cmake) or the repository added
# with add_subdirectory or FetchContent, which builds make_table for the
# host on the side (declination_host_make_table, DeclinationHostTools.cmake).
set_property(GLOBAL PROPERTY DECLINATION_ADD_TABLE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(declination_add_table target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "RATES;ERROR_BOUNDS;SOURCE"
    "NAME;DATE;MODEL;BUDGET;ACCURACY;FORM;QUANTITY" "OPTIONS")
  set(where "declination_add_table(${target})")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${where}: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "${where}: ${arg_KEYWORDS_MISSING_VALUES} without a value")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "${where}: no target ${target}")
  endif()
  # The name is the C name of the table and the header's file name.
  if(NOT "${arg_NAME}" MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "${where}: NAME must be a C identifier, given '${arg_NAME}'")
  endif()
  if(NOT "${arg_DATE}" MATCHES "^(today|[0-9]+(\\.[0-9]+)?|[0-9]+,[0-9]+,[0-9]+)$")
    message(FATAL_ERROR "${where}: DATE must be a decimal year, YEAR,MONTH,DAY or today, given '${arg_DATE}'")
  endif()
  if(DEFINED arg_BUDGET AND DEFINED arg_ACCURACY)
    message(FATAL_ERROR "${where}: BUDGET or ACCURACY, not both")
  endif()

  get_property(make_table GLOBAL PROPERTY DECLINATION_MAKE_TABLE)
  get_property(make_table_depends GLOBAL PROPERTY DECLINATION_MAKE_TABLE_DEPENDS)
  get_property(model_dir GLOBAL PROPERTY DECLINATION_MODEL_DIR)
  get_property(default_model GLOBAL PROPERTY DECLINATION_DEFAULT_MODEL)
  get_property(scripts GLOBAL PROPERTY DECLINATION_ADD_TABLE_DIR)
  if(DEFINED arg_MODEL)
    get_filename_component(model ${arg_MODEL} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  else()
    set(model ${model_dir}/${default_model})
  endif()
  if(NOT EXISTS ${model} OR IS_DIRECTORY ${model})
    message(FATAL_ERROR "${where}: no model file ${model}")
  endif()

  set(dir ${CMAKE_CURRENT_BINARY_DIR}/declination_tables/${target})
  set(header ${dir}/${arg_NAME}.h)
  set(outputs ${header})
  set(args --model ${model} --c-header ${header} --name ${arg_NAME})
  if(arg_SOURCE)
    list(APPEND outputs ${dir}/${arg_NAME}.c)
    list(APPEND args --c-source ${dir}/${arg_NAME}.c)
  endif()
  if(DEFINED arg_FORM)
    if(arg_FORM STREQUAL "packed" OR arg_FORM STREQUAL "differences")
      list(APPEND args --${arg_FORM})
    elseif(NOT arg_FORM STREQUAL "compressed")
      message(FATAL_ERROR "${where}: FORM is compressed, packed or differences, given '${arg_FORM}'")
    endif()
  endif()
  if(DEFINED arg_QUANTITY)
    list(APPEND args --quantity ${arg_QUANTITY})
  endif()
  if(DEFINED arg_BUDGET)
    list(APPEND args --budget ${arg_BUDGET})
  endif()
  if(DEFINED arg_ACCURACY)
    list(APPEND args --accuracy ${arg_ACCURACY})
  endif()
  if(arg_RATES)
    list(APPEND args --rates)
  endif()
  if(arg_ERROR_BOUNDS)
    list(APPEND args --error-bounds)
  endif()
  list(APPEND args ${arg_OPTIONS} --date ${arg_DATE})

  # The options in a file rewritten only when they change, so that a new
  # option remakes the header with every generator.
  set(options_file ${dir}/${arg_NAME}.options)
  string(REPLACE ";" "\n" options_text "${args}\n")
  set(old_text "")
  if(EXISTS ${options_file})
    file(READ ${options_file} old_text)
  endif()
  if(NOT old_text STREQUAL options_text)
    file(WRITE ${options_file} "${options_text}")
  endif()

  set(depends ${model} ${make_table} ${options_file})
  set(stamp_target)
  if(arg_DATE STREQUAL "today")
    # The day in a file that every build looks at and rewrites only when
    # the day moves on: make_table is run again then, for its today.
    set(date_file ${dir}/${arg_NAME}.today)
    set(stamp_target declination_${target}_${arg_NAME}_date)
    add_custom_target(${stamp_target}
      COMMAND ${CMAKE_COMMAND} -DOUT=${date_file} -P ${scripts}/declination_today.cmake
      BYPRODUCTS ${date_file}
      VERBATIM)
    list(APPEND depends ${date_file})
  endif()

  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${make_table} ${args}
    DEPENDS ${depends}
    COMMENT "Making the table ${arg_NAME}.h for ${target}"
    VERBATIM)
  # One target owns the rule and the firmware waits for it, so that no two
  # targets make the same header at once in a parallel build.
  set(table_target declination_${target}_${arg_NAME})
  add_custom_target(${table_target} DEPENDS ${outputs})
  foreach(before ${stamp_target} ${make_table_depends})
    add_dependencies(${table_target} ${before})
  endforeach()
  add_dependencies(${target} ${table_target})
  target_include_directories(${target} PRIVATE ${dir})
  if(arg_SOURCE)
    target_sources(${target} PRIVATE ${dir}/${arg_NAME}.c)
  endif()
endfunction()
