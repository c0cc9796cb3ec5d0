# Installs the build into a fresh prefix and runs the example host with only the
# installed QML module on its import path.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "installing failed")
endif()
if(NOT EXISTS ${WORK}/prefix/${QML_DIR}/Sorvanel/qmldir)
  message(FATAL_ERROR "no module Sorvanel in ${WORK}/prefix/${QML_DIR}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env QML_IMPORT_PATH=${WORK}/prefix/${QML_DIR} ${TEST} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the example on the installed module failed: ${failed}")
endif()
