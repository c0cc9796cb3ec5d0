#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvanel {

// Capital letters for every letter of the 8-bit code page, in UTF-8 text ("ä" gives "Ä";
// "ß" has no capital and stays).
std::string upperCase(std::string_view utf8);

// When text begins with characters that, upper-cased, spell upperPattern, the number
// of bytes of text they take; npos otherwise.
std::size_t upperCasedPrefix(std::string_view text, std::string_view upperPattern);

// Windows-1252 bytes to UTF-8 and back. Every byte value round-trips; a character
// the code page does not have is written as "?".
std::string decodeWindows1252(std::string_view bytes);
std::string encodeWindows1252(std::string_view utf8);

}  // namespace sorvanel
