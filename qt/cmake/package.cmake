# The installed package: find_package(Sorvanel) gives Sorvanel::core (the
# control, the host-service interfaces, the platform interfaces), Sorvanel::qt
# (the panel widget and the Qt platform) and Sorvanel::hosts (the file tree,
# the host's services and messenger, the language tables).
include(CMakePackageConfigHelpers)

set_target_properties(sorvanel_core PROPERTIES EXPORT_NAME core)
set_target_properties(sorvanel_hosts PROPERTIES EXPORT_NAME hosts)
install(TARGETS sorvanel_core sorvanel_hosts sorvanel_qt EXPORT SorvanelTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/sorvanel
  FILES_MATCHING PATTERN "*.h"
  PATTERN "headless" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/hosts/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/sorvanel/hosts
  FILES_MATCHING PATTERN "*.h"
  PATTERN "tests" EXCLUDE)
install(FILES ${public_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/sorvanel/qt)

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Sorvanel)
install(EXPORT SorvanelTargets NAMESPACE Sorvanel:: DESTINATION ${config_dir})
configure_package_config_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/SorvanelConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/SorvanelConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/SorvanelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/SorvanelConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/SorvanelConfigVersion.cmake
  DESTINATION ${config_dir})
