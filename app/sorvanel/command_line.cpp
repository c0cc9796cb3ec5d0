/*
 * Turns the program's arguments into a CommandLine and throws UsageError at the first one it
 * cannot use. parseCommandLine walks the list once, cuts a flag from a value joined to it by "=",
 * and passes numbers and picture names to small helpers that convert and check them. Paths are
 * kept as text and not opened, so a folder that does not exist is not noticed at this stage.
 * Defaults are not filled in either: an option that was not given stays an empty optional or
 * false, which lets later code tell "not given" from a given value.
 */
#include "app/sorvanel/command_line.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "automation/decimal_chars.h"

namespace sorvanel::app {

// The limits and suffixes are spelled out by hand, so a change to MaxSeconds, the resolutions or
// pictureFormat has to be repeated in this text.
const char* const Usage =
    "usage: sorvanel [options]\n"
    "Shows the screen-cleaning panel; hold footer key 11 for three seconds to leave it.\n"
    "\n"
    "Options:\n"
    "  --resolution 800|1024|1280  the host's screen width (default: the largest panel that\n"
    "                              fits the screen)\n"
    "  --machine N                 the host's current machine (default 3)\n"
    "  --arabic                    the host runs in Arabic\n"
    "  --picture-background        show the host's background picture instead of the frame\n"
    "  --language CODE             the language of the heading (default en, or ar with --arabic)\n"
    "  --params FILE               host parameters from a JSON object of at most 1 MiB;\n"
    "                              flags win over it\n"
    "  --tree DIR                  the host's file tree (default: the sample tree installed\n"
    "                              with the program)\n"
    "  --fullscreen                show the panel on the whole screen (refused where it does\n"
    "                              not fit)\n"
    "  --offscreen                 run without a screen (the default when there is no display)\n"
    "  --seconds N                 end after N seconds from the start, closing a message box\n"
    "                              still open; at most 86400 (without a screen: default 2)\n"
    "  --screenshot FILE           at the end, write a picture of the panel: .png, .jpg,\n"
    "                              .jpeg or .bmp (without a screen: default\n"
    "                              sorvanel.png, in $SORVANEL_SCREENSHOT_DIR where set)\n"
    "  --frames DIR                write a PNG picture of the panel after every animation tick\n"
    "  --seed N                    start the panel's random source at N\n"
    "  --verbose                   tell on standard error how the panel comes to the screen:\n"
    "                              Qt's platform, the window frame, the first frame's time\n"
    "  --help                      show this text\n"
    "  --version                   show the program's version\n";

namespace {

// from_chars takes neither leading spaces nor a plus sign and stops at the first character that
// does not fit, so the whole text counts as a number only when it stopped at the end: "12x" is
// refused. A value too large for T is refused as well, and so is "-1" where T is unsigned, as for
// --seed.
template <class T> T integer(const std::string& flag, const std::string& text) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        throw UsageError(flag + " wants a whole number, not \"" + text + "\"");
    return v;
}

double seconds(const std::string& text) {
    double v = 0;
    auto [end, ec] = readDouble(text.data(), text.data() + text.size(), v);
    // NaN has to be caught by isfinite: it compares false with everything, so neither v < 0 nor
    // the limit below would stop it. Zero passes.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(v) || v < 0)
        throw UsageError("--seconds wants a number of seconds, not \"" + text + "\"");
    // The limit itself is allowed. The cast makes the message say 86400, where to_string of a
    // double would say 86400.000000.
    if (v > MaxSeconds)
        throw UsageError("--seconds is at most " + std::to_string(static_cast<int>(MaxSeconds)) + " (one day), not " +
                         text);
    return v;
}

}  // namespace

// The suffix starts at the last dot of the last path component: "shots/a.b.PNG" gives ".PNG" and
// so "PNG". A name that is nothing but ".png" has no extension to std::filesystem and gives none.
std::optional<std::string> pictureFormat(const std::string& fileName) {
    const std::string suffix = std::filesystem::path(fileName).extension().string();
    std::string lower;
    // Lowers ASCII letters by hand, so the locale has no say in which suffixes match.
    for (char ch : suffix) lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    if (lower == ".png") return "PNG";
    if (lower == ".jpg" || lower == ".jpeg") return "JPEG";
    if (lower == ".bmp") return "BMP";
    return std::nullopt;
}

// A repeated flag overwrites the earlier one: "--machine 3 --machine 5" gives 5. Reading goes on
// after --help and --version, so a wrong argument behind them still throws.
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine c;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string flag = arguments[i];
        std::optional<std::string> inlineValue;
        // Only the first "=" splits, so "--tree=a=b" is the flag "--tree" with the value "a=b".
        // The value must be copied before resize cuts it off.
        if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            flag.resize(eq);
        }
        // Call it once per flag, as it moves i past the argument it takes. That argument is not
        // examined: "--machine -1" reads -1, and "--tree --verbose" takes "--verbose" as the
        // folder.
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= arguments.size()) throw UsageError(flag + " wants a value");
            return arguments[++i];
        };
        auto noValue = [&] {
            if (inlineValue) throw UsageError(flag + " takes no value");
        };

        if (flag == "--params") {
            c.params = value();
        } else if (flag == "--resolution") {
            // Kept in a variable because the error message needs the text again, and a second call
            // of value() could take another argument.
            const std::string v = value();
            const auto r = integer<std::int32_t>(flag, v);
            if (r != 800 && r != 1024 && r != 1280) throw UsageError("--resolution is 800, 1024 or 1280, not " + v);
            c.resolution = r;
        } else if (flag == "--machine") {
            c.machine = integer<std::int32_t>(flag, value());
        } else if (flag == "--arabic") {
            noValue();
            c.arabic = true;
        } else if (flag == "--picture-background") {
            noValue();
            c.pictureBackground = true;
        } else if (flag == "--language") {
            c.language = value();
            if (c.language->empty()) throw UsageError("--language wants a language code such as en");
        } else if (flag == "--tree") {
            c.tree = value();
        } else if (flag == "--fullscreen") {
            noValue();
            c.fullscreen = true;
        } else if (flag == "--offscreen") {
            noValue();
            c.offscreen = true;
        } else if (flag == "--seconds") {
            c.seconds = seconds(value());
        } else if (flag == "--screenshot") {
            c.screenshot = value();
            if (c.screenshot->empty()) throw UsageError("--screenshot wants a file name");
            // Checked here so that an unsupported suffix is refused at once and not when the
            // picture is due at the end of the run.
            if (!pictureFormat(*c.screenshot))
                throw UsageError("--screenshot writes .png, .jpg, .jpeg or .bmp, not " + *c.screenshot);
        } else if (flag == "--frames") {
            c.frames = value();
            if (c.frames->empty()) throw UsageError("--frames wants a folder");
        } else if (flag == "--seed") {
            c.seed = integer<std::uint32_t>(flag, value());
        } else if (flag == "--verbose") {
            noValue();
            c.verbose = true;
        } else if (flag == "--help" || flag == "-h") {
            noValue();
            c.help = true;
        } else if (flag == "--version") {
            noValue();
            c.version = true;
        } else {
            // Shows the argument as it was typed, since flag has already lost anything after "=".
            throw UsageError("unknown option " + arguments[i]);
        }
    }
    return c;
}

}  // namespace sorvanel::app
