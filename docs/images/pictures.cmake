# The pictures of pictures.txt and their commands, read by the build (which programs they
# need) and run by it:
#   cmake -DMODE=make|compare -DLIST=pictures.txt -DSOURCE=TOP -DPROGRAM_<name>=PATH...
#         [-DOUT=FOLDER -DCOMPARE=sorvanel-compare-pictures] -P pictures.cmake
# make runs each command as it is written, in TOP, and so writes the picture it names there;
# compare runs it with its screenshot in FOLDER instead and compares that with the picture in
# TOP, writing beside the new one NAME.diff.png with the differing pixels marked; a picture
# counts as the same when one of three runs draws it pixel for pixel. A command
# whose program has no PROGRAM_<name> is left out, and said so.

# The commands of the list, each a CMake list of its words: COMMANDS_0 to COMMANDS_<n - 1>,
# with the picture each writes, PICTURE_<i>, and n in COUNT.
function(sorvanel_read_pictures list)
  file(READ ${list} text)
  string(REPLACE "\\\n" " " text "${text}")
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(count 0)
  foreach(command IN LISTS lines)
    if(command MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    if(command MATCHES "[;\"'$`]")
      message(FATAL_ERROR "${list}: a command is plain words, without ; quotes or $: ${command}")
    endif()
    separate_arguments(words UNIX_COMMAND "${command}")
    list(FIND words --screenshot at)
    math(EXPR at "${at} + 1")
    list(LENGTH words length)
    if(at EQUAL 0 OR at EQUAL length)
      message(FATAL_ERROR "${list}: a command that writes no --screenshot: ${command}")
    endif()
    list(GET words ${at} picture)
    if(NOT picture MATCHES "^docs/images/[A-Za-z0-9_.-]+\\.png$")
      message(FATAL_ERROR "${list}: a picture is a PNG file in docs/images/, not ${picture}")
    endif()
    set(COMMANDS_${count} "${words}" PARENT_SCOPE)
    set(PICTURE_${count} "${picture}" PARENT_SCOPE)
    math(EXPR count "${count} + 1")
  endforeach()
  set(COUNT ${count} PARENT_SCOPE)
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE)
  return()
endif()

sorvanel_read_pictures(${LIST})
set(ATTEMPTS 3)
set(differing "")
math(EXPR last "${COUNT} - 1")
foreach(i RANGE ${last})
  set(words ${COMMANDS_${i}})
  list(POP_FRONT words program)
  set(picture ${PICTURE_${i}})
  if(NOT PROGRAM_${program})
    message(STATUS "${program} is not built: ${picture} is left out")
    continue()
  endif()
  if(MODE STREQUAL "make")
    execute_process(COMMAND ${PROGRAM_${program}} ${words} WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${program} ${words} failed: ${failed}")
    endif()
    continue()
  endif()
  get_filename_component(name ${picture} NAME_WE)
  set(drawn ${OUT}/${name}.png)
  list(TRANSFORM words REPLACE "^${picture}$" "${drawn}")
  # The screenshot is taken when the time is up, so a run that the machine held up by most of
  # a tick shows one tick more or less; the same drawing comes again in another run, a changed
  # one in none.
  foreach(attempt RANGE 1 ${ATTEMPTS})
    file(REMOVE ${drawn} ${OUT}/${name}.diff.png)
    execute_process(COMMAND ${PROGRAM_${program}} ${words} WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE failed)
    if(failed)
      message(SEND_ERROR "${program} ${words} failed: ${failed}")
      break()
    endif()
    execute_process(COMMAND ${COMPARE} ${SOURCE}/${picture} ${drawn} ${OUT}/${name}.diff.png RESULT_VARIABLE failed)
    if(NOT failed)
      break()
    endif()
    message(STATUS "run ${attempt} of at most ${ATTEMPTS} drew ${picture} otherwise")
  endforeach()
  if(failed)
    list(APPEND differing ${picture})
  endif()
endforeach()
if(differing)
  list(JOIN differing ", " differing)
  message(FATAL_ERROR "not as their commands draw them now: ${differing}. Where the change is meant, renew "
                      "them with the build target docs-pictures (cmake --build --preset ci --target docs-pictures).")
endif()
