# What cmake --install puts in place of the core: include/declination.h,
# the core and the built-in table as static libraries, and the CMake
# package that gives another project declination::core,
# declination::builtin, declination::make_table and declination_add_table
# through find_package(declination). make_table and the model files are
# installed beside it: a host build's own, or a device build's made on the
# side for the host (device/CMakeLists.txt).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

include(${CMAKE_CURRENT_LIST_DIR}/DeclinationCoreLinks.cmake)
set_target_properties(declination_table PROPERTIES EXPORT_NAME table)
set_target_properties(declination_core PROPERTIES EXPORT_NAME core)
set_target_properties(declination_builtin_table PROPERTIES EXPORT_NAME builtin)
target_include_directories(declination_table INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

install(TARGETS declination_table declination_core declination_builtin_table
  EXPORT declinationTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/declination.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The licence and where the model files come from, in every install.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NOTICE DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "avr")
  # The link-time check of where the tables lie (declination.h), for the
  # installed core too.
  install(FILES ${PROJECT_SOURCE_DIR}/src/lookup/avr_low_flash.ld DESTINATION ${CMAKE_INSTALL_LIBDIR})
  target_link_options(declination_core INTERFACE
    $<INSTALL_INTERFACE:$<INSTALL_PREFIX>/${CMAKE_INSTALL_LIBDIR}/avr_low_flash.ld>)
endif()

# declination.pc for a build without CMake; on AVR it names the link-time
# check as the CMake package does.
file(RELATIVE_PATH DECLINATION_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" DECLINATION_PC_TO_PREFIX "${DECLINATION_PC_TO_PREFIX}")
set(DECLINATION_PC_LINK_EXTRA "")
set(DECLINATION_PC_TARGET host)
if(DECLINATION_TARGET)
  set(DECLINATION_PC_TARGET ${DECLINATION_TARGET})
endif()
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "avr")
  set(DECLINATION_PC_LINK_EXTRA " \${libdir}/avr_low_flash.ld")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/declination.pc.in ${PROJECT_BINARY_DIR}/declination.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/declination.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

set(DECLINATION_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/declination)
install(EXPORT declinationTargets NAMESPACE declination:: DESTINATION ${DECLINATION_PACKAGE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/declinationConfig.cmake.in
  ${PROJECT_BINARY_DIR}/declinationConfig.cmake
  INSTALL_DESTINATION ${DECLINATION_PACKAGE_DIR}
  PATH_VARS CMAKE_INSTALL_BINDIR DECLINATION_DATA_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/declinationConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/declinationConfig.cmake ${PROJECT_BINARY_DIR}/declinationConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/DeclinationAddTable.cmake
  ${PROJECT_SOURCE_DIR}/cmake/declination_today.cmake
  DESTINATION ${DECLINATION_PACKAGE_DIR})
