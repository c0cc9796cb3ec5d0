#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sorvanel::app {

// What a person asked the program for.
struct CommandLine {
    std::optional<std::string> params;      // --params FILE
    std::optional<std::int32_t> resolution; // --resolution 800|1024|1280
    std::optional<std::int32_t> machine;    // --machine N
    bool arabic = false;                    // --arabic
    bool pictureBackground = false;         // --picture-background
    std::optional<std::string> language;    // --language CODE
    std::optional<std::string> tree;        // --tree DIR
    bool fullscreen = false;                // --fullscreen
    bool offscreen = false;                 // --offscreen
    std::optional<double> seconds;          // --seconds N
    std::optional<std::string> screenshot;  // --screenshot FILE.png
    std::optional<std::string> frames;      // --frames DIR
    std::optional<std::uint32_t> seed;      // --seed N
    bool help = false;                      // --help
};

// A command line that asks for something the program does not do.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments after the program's name; flags take their value as the
// next argument or after "=".
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

extern const char* const Usage;

}  // namespace sorvanel::app
