# sign(FILE): runs SIGN_COMMAND on FILE, %1 standing for its path. A failure fails the build and
# takes the file away, so that nothing half signed ships. Included by the installers' build scripts.
function(sign file)
  string(REPLACE "%1" "${file}" command "${SIGN_COMMAND}")
  execute_process(COMMAND sh -c "${command}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    file(REMOVE ${file})
    message(FATAL_ERROR "signing ${file} failed (${result}): ${command}")
  endif()
endfunction()
