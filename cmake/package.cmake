# The installed package: find_package(Sorvanel) gives Sorvanel::core (the control,
# the host-service and platform interfaces) and Sorvanel::hosts (what every host
# re-does), with nothing else needed; the Qt platform adds Sorvanel::qt when the
# build had it (qt/CMakeLists.txt). All of it is the "dev" component, the program
# and its data "runtime" (packaging/CMakeLists.txt makes a Debian package of each).
include(CMakePackageConfigHelpers)

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Sorvanel)
set_target_properties(sorvanel_core PROPERTIES EXPORT_NAME core)
set_target_properties(sorvanel_hosts PROPERTIES EXPORT_NAME hosts)
install(TARGETS sorvanel_core sorvanel_hosts EXPORT SorvanelTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/sorvanel COMPONENT dev FILES_MATCHING PATTERN "*.h")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/hosts/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/sorvanel/hosts
  COMPONENT dev FILES_MATCHING PATTERN "*.h" PATTERN "tests" EXCLUDE)
install(EXPORT SorvanelTargets NAMESPACE Sorvanel:: DESTINATION ${config_dir} COMPONENT dev)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/SorvanelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/SorvanelConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/SorvanelConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/SorvanelConfig.cmake ${PROJECT_BINARY_DIR}/SorvanelConfigVersion.cmake
  DESTINATION ${config_dir} COMPONENT dev)
