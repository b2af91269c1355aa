# Inside another project (add_subdirectory, FetchContent), of the host or
# of a device: make_table built for the host on the side, with the host's
# compilers, only when a table asks for it (declination_add_table). Its
# path is declination::make_table; the models are the repository's.
include(ExternalProject)
set(host_make_table_dir ${PROJECT_BINARY_DIR}/host_make_table)
set(host_make_table ${host_make_table_dir}/bin/make_table)
if(CMAKE_GENERATOR MATCHES "Make")
  # $(MAKE) in the rule shares the outer make's jobs.
  set(host_build_command $(MAKE) make_table)
else()
  set(host_build_command ${CMAKE_COMMAND} --build ${host_make_table_dir} --target make_table)
endif()
ExternalProject_Add(declination_host_make_table
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${host_make_table_dir}
  CMAKE_ARGS -DDECLINATION_HOST_TOOLS=ON -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND ${host_build_command}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  EXCLUDE_FROM_ALL ON
  BUILD_BYPRODUCTS ${host_make_table})
add_executable(declination::make_table IMPORTED GLOBAL)
set_target_properties(declination::make_table PROPERTIES IMPORTED_LOCATION ${host_make_table})

set_property(GLOBAL PROPERTY DECLINATION_MAKE_TABLE ${host_make_table})
set_property(GLOBAL PROPERTY DECLINATION_MAKE_TABLE_DEPENDS declination_host_make_table)
set_property(GLOBAL PROPERTY DECLINATION_MODEL_DIR ${PROJECT_SOURCE_DIR}/data)
set_property(GLOBAL PROPERTY DECLINATION_DEFAULT_MODEL ${DECLINATION_DEFAULT_MODEL})
include(${CMAKE_CURRENT_LIST_DIR}/DeclinationAddTable.cmake)
