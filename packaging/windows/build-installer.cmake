# Builds Sorvanel-VERSION-setup.exe from the Windows build's results:
#   cmake -DVERSION=2.1.0 -DPUBLISHER=... -DMODULES=build/ci/win32 -DOUT_DIR=... -DMAKENSIS=makensis
#         -DSTRIP_x64=x86_64-w64-mingw32-strip -DSTRIP_x86=i686-w64-mingw32-strip
#         [-DSIGN_COMMAND='sign-tool "%1"'] -P build-installer.cmake
# MODULES holds x64/ and x86/. The files that ship are staged in OUT_DIR/stage, without their
# debugging information, and signed there when SIGN_COMMAND is given; makensis then signs the
# uninstaller and the installer with the same command.
cmake_minimum_required(VERSION 3.25)

foreach(var VERSION PUBLISHER MODULES OUT_DIR MAKENSIS STRIP_x64 STRIP_x86)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "build-installer.cmake needs -D${var}=...")
  endif()
endforeach()

set(stage ${OUT_DIR}/stage)
set(setup ${OUT_DIR}/Sorvanel-${VERSION}-setup.exe)
set(modules Sorvanel.ocx SorvanelKit.dll SorvanelHost.exe)
# A build that fails at any step leaves no installer that a later build would take as made.
file(REMOVE_RECURSE ${stage} ${setup})

# Runs the signing command on one file, %1 standing for its path.
function(sign file)
  string(REPLACE "%1" "${file}" command "${SIGN_COMMAND}")
  execute_process(COMMAND sh -c "${command}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "signing ${file} failed (${result}): ${command}")
  endif()
endfunction()

foreach(arch x64 x86)
  set(from ${MODULES}/${arch})
  set(to ${stage}/${arch})
  file(MAKE_DIRECTORY ${to})
  foreach(module IN LISTS modules)
    execute_process(COMMAND ${STRIP_${arch}} --strip-all -o ${to}/${module} ${from}/${module}
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${STRIP_${arch}} could not strip ${from}/${module}")
    endif()
    if(SIGN_COMMAND)
      sign(${to}/${module})
    endif()
  endforeach()
  file(COPY ${from}/SorvanelKit.parameters ${from}/SorvanelKit.files DESTINATION ${to})
endforeach()

# The kit's file tree, file by file, so that the uninstaller removes exactly what was put there.
# Both bitnesses carry the same tree.
file(GLOB_RECURSE tree RELATIVE ${stage}/x64/SorvanelKit.files LIST_DIRECTORIES true ${stage}/x64/SorvanelKit.files/*)
list(SORT tree)
set(install_lines "")
set(remove_files "")
set(remove_folders "")
set(folders "")
set(last_dir "-")
foreach(entry IN LISTS tree)
  string(REPLACE "/" "\\" windows "${entry}")
  if(IS_DIRECTORY ${stage}/x64/SorvanelKit.files/${entry})
    list(APPEND folders "${windows}")
  else()
    get_filename_component(dir "${entry}" DIRECTORY)
    string(REPLACE "/" "\\" windows_dir "${dir}")
    if(NOT windows_dir STREQUAL last_dir)
      if(windows_dir STREQUAL "")
        string(APPEND install_lines "  SetOutPath \"\${TO}\"\n")
      else()
        string(APPEND install_lines "  SetOutPath \"\${TO}\\${windows_dir}\"\n")
      endif()
      set(last_dir "${windows_dir}")
    endif()
    string(APPEND install_lines "  File \"\${FROM}/${entry}\"\n")
    string(APPEND remove_files "  Delete \"\${DIR}\\${windows}\"\n")
  endif()
endforeach()
# The deepest folders first, the tree's own last.
list(REVERSE folders)
foreach(folder IN LISTS folders)
  string(APPEND remove_folders "  RMDir \"\${DIR}\\${folder}\"\n")
endforeach()

set(nsh ${OUT_DIR}/installer.nsh)
file(WRITE ${nsh} "; Written by build-installer.cmake for sorvanel.nsi.
!define VERSION \"${VERSION}\"
!define PUBLISHER \"${PUBLISHER}\"
!define STAGE \"${stage}\"
!define OUTFILE \"${setup}\"
")
if(SIGN_COMMAND)
  file(APPEND ${nsh} "!define SIGN_COMMAND `${SIGN_COMMAND}`\n")
endif()
file(APPEND ${nsh} "
!macro InstallKitTree FROM TO
${install_lines}!macroend

!macro RemoveKitTree DIR
${remove_files}${remove_folders}  RMDir \"\${DIR}\"
!macroend
")

execute_process(COMMAND ${MAKENSIS} -V2 -WX -DSORVANEL_BUILD=${OUT_DIR} ${CMAKE_CURRENT_LIST_DIR}/sorvanel.nsi
                RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS ${setup})
  file(REMOVE ${setup})
  message(FATAL_ERROR "makensis failed (${result})")
endif()
message(STATUS "Windows installer: ${setup}")
