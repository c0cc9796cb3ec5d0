# Installs the build into a fresh prefix and builds an example against the
# installed package, as a project that uses find_package(Sorvanel) would; then
# runs RUN (a program of the example's build, with RUN_ARGS) when given.
# Further -D options for the example's configure go in EXAMPLE_ARGS. With
# PACKAGES (Debian package files) the prefix is their /usr, unpacked instead;
# with PREFIX, one installed already.
file(REMOVE_RECURSE ${WORK})
if(PREFIX)
  set(prefix ${PREFIX})
elseif(PACKAGES)
  set(prefix ${WORK}/root/usr)
  file(MAKE_DIRECTORY ${WORK}/root)
  foreach(deb IN LISTS PACKAGES)
    execute_process(COMMAND dpkg-deb -x ${deb} ${WORK}/root RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "unpacking ${deb} failed")
    endif()
  endforeach()
else()
  set(prefix ${WORK}/prefix)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
    OUTPUT_QUIET RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "installing failed")
  endif()
endif()
separate_arguments(example_args UNIX_COMMAND "${EXAMPLE_ARGS}")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${EXAMPLE} -B ${WORK}/example -G ${GENERATOR}
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} ${example_args}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "configuring the example against the installed package failed")
endif()
# The package in the prefix must have served the example, not one installed on the machine.
file(STRINGS ${WORK}/example/CMakeCache.txt found REGEX "^Sorvanel_DIR:")
string(REGEX REPLACE "^[^=]*=" "" found "${found}")
string(FIND "${found}" "${prefix}/" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "the example found the package in ${found}, not in ${prefix}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/example RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "building the example against the installed package failed")
endif()
if(RUN)
  separate_arguments(run_args UNIX_COMMAND "${RUN_ARGS}")
  execute_process(COMMAND ${WORK}/example/${RUN} ${run_args} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${RUN} of the example failed: ${failed}")
  endif()
endif()
