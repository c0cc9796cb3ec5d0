# Builds Sorvanel-VERSION.msi from the modules build-installer.cmake staged (and signed):
#   cmake -DVERSION=2.1.0 -DPUBLISHER=... -DHOMEPAGE=... -DHELP_URL=... -DUPGRADE_CODE={...}
#         -DSTAGE=.../stage -DARCHES=x64,x86 -DOUT_DIR=... -DWIXL=wixl -DICON=sorvanel.ico
#         [-DSIGN_COMMAND='sign-tool "%1"'] -P build-msi.cmake
# The package's code follows from the version, and each component's from its name, both in the
# namespace of the upgrade code: a version built twice is the same product, a new version a new
# one that replaces the old, and a component keeps its identity from one version to the next.
cmake_minimum_required(VERSION 3.25)

foreach(var VERSION PUBLISHER HOMEPAGE HELP_URL UPGRADE_CODE STAGE ARCHES OUT_DIR WIXL ICON)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "build-msi.cmake needs -D${var}=...")
  endif()
endforeach()
string(REPLACE "," ";" ARCHES "${ARCHES}")

set(msi ${OUT_DIR}/Sorvanel-${VERSION}.msi)
file(REMOVE ${msi})
file(MAKE_DIRECTORY ${OUT_DIR})

# wixl finds the files it packs only by paths relative to the folder it runs in.
file(RELATIVE_PATH stage ${OUT_DIR} ${STAGE})
file(RELATIVE_PATH icon ${OUT_DIR} ${ICON})
string(REGEX REPLACE "[{}]" "" namespace "${UPGRADE_CODE}")
string(UUID product NAMESPACE ${namespace} NAME "Sorvanel ${VERSION}" TYPE SHA1 UPPER)
set(defines -D Version=${VERSION} -D "Publisher=${PUBLISHER}" -D "Homepage=${HOMEPAGE}" -D "HelpUrl=${HELP_URL}"
            -D ProductCode=${product} -D UpgradeCode=${namespace} -D Stage=${stage} -D Icon=${icon})
foreach(component X64 X86 Library)
  string(UUID guid NAMESPACE ${namespace} NAME "component ${component}" TYPE SHA1 UPPER)
  list(APPEND defines -D Component${component}=${guid})
endforeach()
if("x86" IN_LIST ARCHES)
  list(APPEND defines -D WithX86=1)
endif()

execute_process(COMMAND ${WIXL} -a x64 ${defines} -o ${msi} ${CMAKE_CURRENT_LIST_DIR}/sorvanel.wxs
                WORKING_DIRECTORY ${OUT_DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS ${msi})
  file(REMOVE ${msi})
  message(FATAL_ERROR "wixl failed (${result})")
endif()
if(SIGN_COMMAND)
  include(${CMAKE_CURRENT_LIST_DIR}/signing.cmake)
  sign(${msi})
endif()
message(STATUS "Windows MSI package: ${msi}")
