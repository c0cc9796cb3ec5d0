// The parameters file reader on arbitrary bytes: it gives a map of parameters or a
// ParametersError at a line and column the text has, nothing else; a map written out again
// as JSON reads back as the same map, each value of the same type.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "app/sorvanel/json_parameters.h"
#include "headless/json.h"

using namespace sorvanel;
using namespace sorvanel::app;

namespace {

[[noreturn]] void wrong(const std::string& what) {
    std::fprintf(stderr, "WRONG: %s\n", what.c_str());
    std::abort();
}

std::string asJson(const Variant& v) {
    switch (v.type()) {
    case Variant::Type::Null:
    case Variant::Type::Boolean:
    case Variant::Type::Long:
    case Variant::Type::Text: return json::value(v);
    case Variant::Type::Double: {
        const std::string written = json::value(v);
        // Written so that it reads as a Double again, not as a Long.
        return written.find_first_of(".e") == std::string::npos ? written + ".0" : written;
    }
    default: wrong(std::string("a parameter of type ") + typeName(v.type()));
    }
}

// The characters of the text's line, counted as the reader counts columns.
std::size_t charactersOfLine(std::string_view text, int line) {
    std::size_t at = 0;
    for (int l = 1; l < line; ++l) at = text.find('\n', at) + 1;
    std::size_t count = 0;
    for (; at < text.size() && text[at] != '\n'; ++at)
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, Variant> parameters;
    try {
        parameters = parseParameters(text);
    } catch (const ParametersError& e) {
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        int lines = 1;
        for (const char c : text) lines += c == '\n';
        if (e.line < 1 || e.line > lines || e.column < 1 ||
            static_cast<std::size_t>(e.column) > charactersOfLine(text, e.line) + 1)
            wrong("an error at " + std::to_string(e.line) + ":" + std::to_string(e.column) + " of " +
                  std::to_string(lines) + " lines: " + e.what());
        if (std::string(e.what()).empty()) wrong("an error that says nothing");
        return 0;
    }
    std::string written = "{";
    for (const auto& [name, value] : parameters) written += (written.size() > 1 ? ",\n" : "") + json::quote(name) + ": " + asJson(value);
    written += "}";
    try {
        if (parseParameters(written) != parameters) wrong("read back otherwise: " + written);
    } catch (const ParametersError& e) {
        wrong("refused when read back, " + std::string(e.what()) + ": " + written);
    }
    return 0;
}
