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
    std::optional<double> seconds;          // --seconds N, at most MaxSeconds
    std::optional<std::string> screenshot;  // --screenshot FILE.png|.jpg|.jpeg|.bmp
    std::optional<std::string> frames;      // --frames DIR
    std::optional<std::uint32_t> seed;      // --seed N
    bool verbose = false;                   // --verbose
    bool help = false;                      // --help
    bool version = false;                   // --version
};

// The longest run --seconds asks for: one day, well inside what a Qt timer counts.
inline constexpr double MaxSeconds = 86400;

// A command line that asks for something the program does not do.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Input the program cannot start with: a parameters file, a tree folder, a place for its pictures.
class SetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the arguments after the program's name; flags take their value as the
// next argument or after "=".
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The image format a picture's file name asks for by its suffix, in any letter
// case ("PNG", "JPEG", "BMP"); none for another suffix.
std::optional<std::string> pictureFormat(const std::string& fileName);

extern const char* const Usage;

}  // namespace sorvanel::app
