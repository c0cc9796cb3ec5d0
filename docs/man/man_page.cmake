# Writes the manual page OUTPUT (gzip -9n) of PROGRAM from its --help text with HELP2MAN,
# the sections of INCLUDE added. The usage line our programs print opens with a lower-case
# "usage:", which help2man leaves in the description: it becomes the SYNOPSIS here.
# Also: SUMMARY (the NAME line), EPOCH (the page's date); the
# version and copyright come from the program's --version.
set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
set(page ${OUTPUT})
string(REGEX REPLACE "\\.gz$" "" page "${page}")
execute_process(COMMAND ${HELP2MAN} --no-info "--name=${SUMMARY}" --include=${INCLUDE} ${PROGRAM}
                OUTPUT_VARIABLE text RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man failed on ${PROGRAM}")
endif()
string(REGEX REPLACE "\n\\.SH DESCRIPTION\nusage: ([^ \n]+) ([^\n]*)\n" "\n.SH SYNOPSIS\n.B \\1\n\\2\n.SH DESCRIPTION\n"
       synopsis "${text}")
if(synopsis STREQUAL text)
  message(FATAL_ERROR "${PROGRAM} --help does not start with \"usage: ${NAME} ...\"")
endif()
file(WRITE ${page} "${synopsis}")
execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip failed on ${page}")
endif()
