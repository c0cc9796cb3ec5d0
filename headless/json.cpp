/*
 * Turns text, numbers and variants into JSON text. A variant is sorted by its type and handed to
 * the string or number writer, or written directly when it is simple.
 */
#include "headless/json.h"

#include <cmath>
#include <cstdio>

#include "automation/decimal_chars.h"

namespace sorvanel::json {
namespace {

template <class T> std::string shortest(T v) {
    // JSON has no way to write infinity or NaN, so they become null.
    if (!std::isfinite(v)) return "null";
    char buffer[64];
    // Works on the type given: widened to double, 0.1f would need digits like 0.10000000149011612.
    auto [end, ec] = writeShortest(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : "null";
}

}  // namespace

std::string quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += buffer;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string number(float v) { return shortest(v); }
std::string number(double v) { return shortest(v); }

std::string value(const Variant& v) {
    switch (v.type()) {
    case Variant::Type::Empty: return "{\"empty\":true}";
    case Variant::Type::Null: return "null";
    case Variant::Type::Boolean: return v.as<Boolean>().value ? "true" : "false";
    case Variant::Type::Byte: return std::to_string(v.as<std::uint8_t>());
    case Variant::Type::Integer: return std::to_string(v.as<std::int16_t>());
    case Variant::Type::Long: return std::to_string(v.as<std::int32_t>());
    case Variant::Type::Single: return number(v.as<float>());
    case Variant::Type::Double: return number(v.as<double>());
    case Variant::Type::Text: return quote(v.as<std::string>());
    // An object's content is not written, only the fact that there is one.
    case Variant::Type::Reference: return "{\"object\":true}";
    }
    return "null";
}

}  // namespace sorvanel::json
