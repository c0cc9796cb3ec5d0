#pragma once

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "automation/variant.h"

namespace sorvanel::app {

// A parameters file that is not what it should be, with where it went wrong.
class ParametersError : public std::runtime_error {
public:
    ParametersError(const std::string& what, int line, int column)
        : std::runtime_error(what), line(line), column(column) {}
    int line, column;  // from 1; 0 when the file could not be read at all
};

// The largest parameters file read; a longer one is refused unread.
inline constexpr std::size_t MaxParametersFileSize = 1024 * 1024;

// Reads a JSON object of host parameters: {"parameter<.aufloesung>": 1024, ...}.
// A number without fraction or exponent that fits 32 bits becomes a Long, any
// other number a Double; text, true/false and null become Text, Boolean and Null.
// A leading UTF-8 byte order mark is skipped.
std::map<std::string, Variant> parseParameters(std::string_view json);
// Reads a regular file of at most MaxParametersFileSize bytes and parses it.
std::map<std::string, Variant> readParametersFile(const std::string& fileName);

}  // namespace sorvanel::app
