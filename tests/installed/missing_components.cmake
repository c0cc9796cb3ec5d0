cmake_minimum_required(VERSION 3.25)
# A required component the installed package cannot give ends find_package(Sorvanel) with a
# reason that names it: asked of PREFIX, in WORK, by the project in ASKING (GENERATOR, CXX).
file(REMOVE_RECURSE ${WORK})
# The prefix without the Qt Quick library, as where qml6-module-sorvanel is not installed.
file(COPY ${PREFIX}/ DESTINATION ${WORK}/no-quick-library)
file(GLOB_RECURSE quick_library ${WORK}/no-quick-library/*/libsorvanel_quick.so)
if(NOT quick_library)
  message(FATAL_ERROR "no libsorvanel_quick.so in ${PREFIX}")
endif()
file(REMOVE ${quick_library})

# COMPONENTS | the prefix | further options | what the reason says
set(cases
  "nope|${PREFIX}||Sorvanel has no component \"nope\""
  "core,hosts,nope|${PREFIX}||its components are core, hosts, qt and quick"
  "quick|${WORK}/no-quick-library||Sorvanel's component quick is missing: the Qt Quick platform links ${quick_library}, which is not there (Debian package qml6-module-sorvanel)"
  "qt|${PREFIX}|-DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON|Sorvanel's component qt is missing: the Qt platform needs Qt 6, and found no Qt6Widgets Qt6Svg (Debian packages qt6-base-dev, qt6-svg-dev)")
set(failures 0)
set(n 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 components)
  list(GET fields 1 prefix)
  list(GET fields 2 options)
  list(GET fields 3 reason)
  string(REPLACE "," ";" components "${components}")
  math(EXPR n "${n} + 1")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${ASKING} -B ${WORK}/case-${n} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
                          -DCMAKE_PREFIX_PATH=${prefix} "-DCOMPONENTS=${components}" ${options}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake breaks the reason into lines of its own width.
  string(REGEX REPLACE "[ \n]+" " " said "${out}${err}")
  string(FIND "${said}" "${reason}" at)
  if(status EQUAL 0 OR at EQUAL -1)
    message("asking for ${components}: exit status ${status}, and not the reason \"${reason}\":\n${out}${err}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures} of ${n} missing components were not told")
endif()
message("each missing component is told: ${n} cases")
