# Builds Sorvanel-VERSION-setup.exe from the Windows build's results:
#   cmake -DVERSION=2.1.0 -DPUBLISHER=... -DHOMEPAGE=... -DHELP_URL=... -DUPGRADE_CODE={...}
#         -DMODULES=build/ci/win32 -DARCHES=x64,x86 -DOUT_DIR=... -DMAKENSIS=makensis
#         -DSTRIP_x64=x86_64-w64-mingw32-strip -DSTRIP_x86=i686-w64-mingw32-strip
#         -DICON=sorvanel.ico -DWIZARD_BITMAP=wizard.bmp -DLICENSE=LICENSE
#         [-DSIGN_COMMAND='sign-tool "%1"'] -P build-installer.cmake
# MODULES holds a folder for each of ARCHES (x64 always, x86 where the 32-bit module was built).
# The files that ship are staged in OUT_DIR/stage, without their debugging information, and
# signed there when SIGN_COMMAND is given; makensis then signs the uninstaller and the installer
# with the same command. build-msi.cmake packs the same stage.
cmake_minimum_required(VERSION 3.25)

foreach(var VERSION PUBLISHER HOMEPAGE HELP_URL UPGRADE_CODE MODULES ARCHES OUT_DIR MAKENSIS ICON WIZARD_BITMAP
            LICENSE)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "build-installer.cmake needs -D${var}=...")
  endif()
endforeach()
string(REPLACE "," ";" ARCHES "${ARCHES}")
if(NOT "x64" IN_LIST ARCHES)
  message(FATAL_ERROR "build-installer.cmake needs the x64 module (ARCHES is ${ARCHES})")
endif()
foreach(arch IN LISTS ARCHES)
  if(NOT STRIP_${arch})
    message(FATAL_ERROR "build-installer.cmake needs -DSTRIP_${arch}=...")
  endif()
endforeach()

set(stage ${OUT_DIR}/stage)
set(setup ${OUT_DIR}/Sorvanel-${VERSION}-setup.exe)
set(modules Sorvanel.ocx SorvanelKit.dll SorvanelHost.exe)
# A build that fails at any step leaves no installer that a later build would take as made.
file(REMOVE_RECURSE ${stage} ${setup})

include(${CMAKE_CURRENT_LIST_DIR}/signing.cmake)

# The size in KiB that a list of files takes, each rounded up to a whole KiB, as the list of
# installed programs shows it.
function(kib_of out)
  set(kib 0)
  foreach(file IN LISTS ARGN)
    file(SIZE ${file} bytes)
    math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
  endforeach()
  set(${out} ${kib} PARENT_SCOPE)
endfunction()

foreach(arch IN LISTS ARCHES)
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
set(tree_files "")
set(longest 0)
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
    list(APPEND tree_files "${entry}")
    string(LENGTH "${entry}" length)
    if(length GREATER longest)
      set(longest ${length})
    endif()
  endif()
endforeach()
# The deepest folders first, the tree's own last.
list(REVERSE folders)
foreach(folder IN LISTS folders)
  string(APPEND remove_folders "  RMDir \"\${DIR}\\${folder}\"\n")
endforeach()
# The longest folder a user may name: its deepest file, x86\SorvanelKit.files\..., stays within
# MAX_PATH (259 characters and the terminating zero).
math(EXPR folder_max "259 - 23 - ${longest}")

# What each component takes on the disk, for the entry's EstimatedSize.
set(sizes "")
foreach(arch IN LISTS ARCHES)
  kib_of(control_kib ${stage}/${arch}/Sorvanel.ocx)
  list(TRANSFORM tree_files PREPEND ${stage}/${arch}/SorvanelKit.files/ OUTPUT_VARIABLE arch_kit_files)
  kib_of(kit_kib ${stage}/${arch}/SorvanelKit.dll ${stage}/${arch}/SorvanelKit.parameters
                 ${stage}/${arch}/SorvanelHost.exe ${arch_kit_files})
  string(APPEND sizes "!define CONTROL_KIB_${arch} ${control_kib}\n!define KIT_KIB_${arch} ${kit_kib}\n")
endforeach()

# The licence page shows the text with Windows line ends.
file(READ ${LICENSE} licence_text)
string(REPLACE "\r\n" "\n" licence_text "${licence_text}")
string(REPLACE "\n" "\r\n" licence_text "${licence_text}")
file(WRITE ${OUT_DIR}/LICENSE.txt "${licence_text}")

set(nsh ${OUT_DIR}/installer.nsh)
file(WRITE ${nsh} "; Written by build-installer.cmake for sorvanel.nsi.
!define VERSION \"${VERSION}\"
!define PUBLISHER \"${PUBLISHER}\"
!define HOMEPAGE \"${HOMEPAGE}\"
!define HELP_URL \"${HELP_URL}\"
!define UPGRADE_CODE \"${UPGRADE_CODE}\"
!define STAGE \"${stage}\"
!define OUTFILE \"${setup}\"
!define ICON \"${ICON}\"
!define WIZARD_BITMAP \"${WIZARD_BITMAP}\"
!define LICENSE_FILE \"${OUT_DIR}/LICENSE.txt\"
!define FOLDER_MAX ${folder_max}
${sizes}")
if("x86" IN_LIST ARCHES)
  file(APPEND ${nsh} "!define WITH_X86\n")
endif()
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
