/*
 * Writes an effect as one JSON object and filters the log by kind and target. The kind selects the
 * first key and the fields after it; an index or a failure number appears only when it is set.
 * Filtering copies the matches, so the result stays valid when the log grows or is cleared.
 */
#include "headless/effect_log.h"

#include <cstdio>

#include "headless/json.h"

namespace sorvanel {
namespace {

// The lowest byte is red, so 0x0000FF gives "#FF0000" and 0x804020 gives "#204080".
std::string colour(Color c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return buffer;
}

std::string list(const std::vector<Variant>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ",";
        out += json::value(values[i]);
    }
    return out + "]";
}

}  // namespace

std::string Effect::toJson() const {
    using json::quote;
    std::string out = "{";
    // Captures out by reference, so it has to run after the kind's own fields are appended; the
    // kinds that return without it write no failure number.
    auto tail = [&] {
        if (failed) out += ",\"failed\":" + std::to_string(*failed);
        return out + "}";
    };
    switch (kind) {
    case Kind::Put:
        out += "\"put\":" + quote(target);
        if (index) out += ",\"index\":" + std::to_string(*index);
        out += ",\"value\":" + json::value(value);
        return tail();
    case Kind::Call:
        out += "\"call\":" + quote(target);
        if (!args.empty()) out += ",\"args\":" + list(args);
        // With returns set, an Empty result is still written; otherwise an Empty value leaves the
        // key out.
        if (!failed && (returns || !value.isEmpty())) out += ",\"result\":" + json::value(value);
        return tail();
    case Kind::Create: out += "\"create\":" + quote(target); return tail();
    case Kind::MessageBox: return out + "\"msgbox\":" + quote(text) + "}";
    case Kind::Draw:
        out += "\"draw\":" + quote(target) + ",\"from\":[" + json::number(x1) + "," + json::number(y1) + "],\"to\":[" +
               json::number(x2) + "," + json::number(y2) + "],\"color\":" + quote(colour(color)) +
               ",\"persistent\":" + (persistent ? "true" : "false");
        return tail();
    case Kind::Tick: return out + "\"tick\":" + quote(target) + ",\"t\":" + std::to_string(time) + "}";
    case Kind::Event:
        out += "\"event\":" + quote(target);
        if (index) out += ",\"index\":" + std::to_string(*index);
        return out + "}";
    case Kind::LastResort: return out + "\"lastresort\":" + quote(text) + "}";
    // The text is JSON already; quoting it would turn the object into a string.
    case Kind::Dump: return out + "\"dump\":" + text + "}";
    }
    return out + "}";
}

std::vector<Effect> EffectLog::of(Effect::Kind kind, const std::string& target) const {
    std::vector<Effect> out;
    for (const Effect& e : effects_)
        if (e.kind == kind && (target.empty() || e.target == target)) out.push_back(e);
    return out;
}

}  // namespace sorvanel
