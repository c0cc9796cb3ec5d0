# Installs the build into a fresh prefix and builds an example against the
# installed package, as a project that uses find_package(Sorvanel) would; then
# runs RUN (a program of the example's build, with RUN_ARGS) when given.
# Further -D options for the example's configure go in EXAMPLE_ARGS.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix
  OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "installing failed")
endif()
separate_arguments(example_args UNIX_COMMAND "${EXAMPLE_ARGS}")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${EXAMPLE} -B ${WORK}/example -G ${GENERATOR}
  -DCMAKE_PREFIX_PATH=${WORK}/prefix -DCMAKE_CXX_COMPILER=${CXX} ${example_args}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "configuring the example against the installed package failed")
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
