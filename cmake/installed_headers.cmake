# Writes the headers as they are installed, from LIST: lines "SOURCE>DESTINATION". Each
# include of another of the project's headers ("platform/platform.h") becomes
# <sorvanel/platform/platform.h>, so that the include folder of the prefix is all a user
# names, and no header of the user's own named like one of these stands in for it.
file(STRINGS ${LIST} pairs)
foreach(pair IN LISTS pairs)
  string(REGEX MATCH "^([^>]+)>(.+)$" matched "${pair}")
  file(READ ${CMAKE_MATCH_1} text)
  set(destination ${CMAKE_MATCH_2})
  string(REGEX REPLACE "(\n|^)#include \"([^\"]+)\"" "\\1#include <sorvanel/\\2>" text "${text}")
  file(WRITE ${destination} "${text}")
endforeach()
