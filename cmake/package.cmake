# The installed package, for CMake and for other build systems. Its components, each a
# namespaced target:
#   core   Sorvanel::core   the control, the host-service and platform interfaces (no Qt)
#   hosts  Sorvanel::hosts  what every host re-does (no Qt)
#   qt     Sorvanel::qt     the panel as a Qt 6 widget (qt/CMakeLists.txt exports it)
#   quick  Sorvanel::quick  the Qt Quick item CleaningPanel (quick/CMakeLists.txt exports it)
# find_package(Sorvanel COMPONENTS ...) reads SorvanelConfig.cmake; pkg-config reads
# sorvanel-COMPONENT.pc and sorvanel.pc (core and hosts). The headers are installed under
# include/sorvanel/ and included as <sorvanel/...>. All of it is the "dev" component.
include(CMakePackageConfigHelpers)

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Sorvanel)
set_target_properties(sorvanel_core PROPERTIES EXPORT_NAME core)
set_target_properties(sorvanel_hosts PROPERTIES EXPORT_NAME hosts)
install(TARGETS sorvanel_core sorvanel_hosts EXPORT SorvanelTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(EXPORT SorvanelTargets NAMESPACE Sorvanel:: DESTINATION ${config_dir} COMPONENT dev)

# The headers as installed (cmake/installed_headers.cmake): the core's from src/, the host
# library's from hosts/, and those each Qt platform names in its SORVANEL_HEADERS.
set(headers_root ${PROJECT_BINARY_DIR}/include)
set(header_pairs "")
set(header_sources "")
set(header_outputs "")
macro(add_headers source_dir destination)
  foreach(name IN ITEMS ${ARGN})
    string(APPEND header_pairs "${source_dir}/${name}>${headers_root}/sorvanel/${destination}${name}\n")
    list(APPEND header_sources ${source_dir}/${name})
    list(APPEND header_outputs ${headers_root}/sorvanel/${destination}${name})
  endforeach()
endmacro()
file(GLOB_RECURSE core_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/*.h)
add_headers(${PROJECT_SOURCE_DIR}/src "" ${core_headers})
file(GLOB hosts_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/hosts ${PROJECT_SOURCE_DIR}/hosts/*.h)
add_headers(${PROJECT_SOURCE_DIR}/hosts hosts/ ${hosts_headers})
set(SORVANEL_COMPONENTS core hosts)
foreach(component qt quick)
  if(TARGET sorvanel_${component})
    get_target_property(names sorvanel_${component} SORVANEL_HEADERS)
    add_headers(${PROJECT_SOURCE_DIR}/${component} ${component}/ ${names})
    list(APPEND SORVANEL_COMPONENTS ${component})
  endif()
endforeach()
set(header_list ${PROJECT_BINARY_DIR}/installed_headers.txt)
file(CONFIGURE OUTPUT ${header_list} CONTENT "${header_pairs}" @ONLY)
add_custom_command(OUTPUT ${header_outputs}
  COMMAND ${CMAKE_COMMAND} -DLIST=${header_list} -P ${CMAKE_CURRENT_LIST_DIR}/installed_headers.cmake
  DEPENDS ${header_sources} ${header_list} ${CMAKE_CURRENT_LIST_DIR}/installed_headers.cmake
  COMMENT "Writing the headers as installed, each including the others as <sorvanel/...>"
  VERBATIM)
add_custom_target(sorvanel_installed_headers ALL DEPENDS ${header_outputs})
install(DIRECTORY ${headers_root}/sorvanel DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)

set(SORVANEL_QUICK_LIBRARY_DIR ${CMAKE_INSTALL_LIBDIR}/sorvanel/quick)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/SorvanelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/SorvanelConfig.cmake INSTALL_DESTINATION ${config_dir}
  PATH_VARS SORVANEL_QUICK_LIBRARY_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/SorvanelConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/SorvanelConfig.cmake ${PROJECT_BINARY_DIR}/SorvanelConfigVersion.cmake
  DESTINATION ${config_dir} COMPONENT dev)

install(CODE "set(COMPONENTS \"${SORVANEL_COMPONENTS}\")
set(LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
set(INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
set(VERSION \"${PROJECT_VERSION}\")
set(TEMPLATE \"${CMAKE_CURRENT_LIST_DIR}/sorvanel.pc.in\")
include(\"${CMAKE_CURRENT_LIST_DIR}/pkg_config.cmake\")" COMPONENT dev)
