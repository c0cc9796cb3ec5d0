# Writes the pkg-config files at install time, into the prefix the install goes to
# (cmake --install --prefix gives it only then), one for each component and sorvanel.pc.
# Given by package.cmake: COMPONENTS (those built), LIBDIR, INCLUDEDIR, VERSION, TEMPLATE.
set(PREFIX "${CMAKE_INSTALL_PREFIX}")
function(write_pc name description requires libs)
  set(PC_NAME "${name}")
  set(PC_DESCRIPTION "${description}")
  set(PC_REQUIRES "${requires}")
  set(PC_LIBS "${libs}")
  set(pc_file "$ENV{DESTDIR}${PREFIX}/${LIBDIR}/pkgconfig/${name}.pc")
  message(STATUS "Installing: ${pc_file}")
  configure_file(${TEMPLATE} ${pc_file} @ONLY)
  set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} ${pc_file} PARENT_SCOPE)
endfunction()

# Static libraries: each file requires what its library's code calls, in link order.
write_pc(sorvanel-core "The screen-cleaning control of an operator panel, in standard C++20" ""
         "-L\${libdir} -lsorvanel_core")
write_pc(sorvanel-hosts "What every host of the screen-cleaning control re-does" "sorvanel-core"
         "-L\${libdir} -lsorvanel_hosts")
write_pc(sorvanel "The screen-cleaning control and its host library" "sorvanel-hosts sorvanel-core" "")
# An install script runs under CMake's old policies, where if() knows no IN_LIST.
list(FIND COMPONENTS qt qt_at)
list(FIND COMPONENTS quick quick_at)
if(qt_at GREATER -1)
  write_pc(sorvanel-qt "The screen-cleaning panel as a Qt 6 widget"
           "sorvanel-hosts sorvanel-core Qt6Widgets Qt6Svg" "-L\${libdir} -lsorvanel_qt")
endif()
if(quick_at GREATER -1)
  # The library lives off the linker's search path, beside the QML module's plugin.
  write_pc(sorvanel-quick "The screen-cleaning panel as the Qt Quick item CleaningPanel"
           "sorvanel-core Qt6Quick Qt6Qml"
           "-L\${libdir}/sorvanel/quick -Wl,-rpath,\${libdir}/sorvanel/quick -lsorvanel_quick")
endif()
