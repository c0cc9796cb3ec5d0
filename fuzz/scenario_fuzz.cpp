// The scenario parser on arbitrary bytes: it parses or names what is wrong, on lines the
// input has, directives in the order of their lines; a literal is a value or says what is wrong.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "scenario.h"

using namespace sorvanel;

namespace {

[[noreturn]] void wrong(const std::string& what) {
    std::fprintf(stderr, "WRONG: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t lineCount = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || i + 1 == text.size()) ++lineCount;

    // Relative tree folders resolve in a folder that holds nothing.
    static const std::filesystem::path folder = std::filesystem::temp_directory_path() / "sorvanel-fuzz-empty";
    const trace::Scenario scenario = trace::parseScenario(text, folder);
    int last = 0;
    for (const trace::Directive& d : scenario.directives) {
        if (d.line <= last || d.line < 1 || static_cast<std::size_t>(d.line) > lineCount)
            wrong("a directive on line " + std::to_string(d.line) + " of " + std::to_string(lineCount));
        last = d.line;
    }
    for (const trace::ParseError& e : scenario.errors) {
        if (e.line < 1 || static_cast<std::size_t>(e.line) > lineCount)
            wrong("an error on line " + std::to_string(e.line) + " of " + std::to_string(lineCount));
        if (e.message.empty()) wrong("an error without a message on line " + std::to_string(e.line));
    }

    const trace::LiteralResult literal = trace::parseLiteral(text);
    if (literal.value.has_value() == !literal.error.empty()) wrong("a literal that is both, or neither, a value and an error");
    return 0;
}
