# Writes the two SVG drawings into a C++ source as byte arrays.
function(embed variable file out)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  set(${out} "${${out}}extern const unsigned char ${variable}[] = {${bytes}};\nextern const std::size_t ${variable}Size = ${size};\n" PARENT_SCOPE)
endfunction()

set(text "// Generated from assets/artwork; do not edit.\n#include <cstddef>\nnamespace sorvanel::qt {\n")
embed(ClothSvg ${CLOTH} text)
embed(BubbleSvg ${BUBBLE} text)
string(APPEND text "}  // namespace sorvanel::qt\n")
file(WRITE ${OUTPUT} "${text}")
