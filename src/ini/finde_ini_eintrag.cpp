/*
 * Looks up entries in the INI lines held in module.ini. findEntry does the matching on the index
 * of bracket lines; FindeIniEintrag wraps it with reporting and the optional message, and the two
 * Input functions build on that. A lookup sees whatever OpenIni last loaded, and with no lines
 * loaded it finds nothing.
 */
#include <algorithm>

#include "automation/text.h"
#include "errors/reporting.h"
#include "ini/mservice.h"
#include "module.h"

namespace sorvanel {

std::optional<std::string_view> findEntry(const IniStore& store, std::string_view section, std::string_view entry) {
    const std::size_t count = static_cast<std::size_t>(store.LineCount > 0 ? store.LineCount : 0);
    // Only a line that begins with "[" can be a header or end a body; count stands for none.
    const auto& brackets = store.BracketLines;
    // Clamping to count hides index entries left from an earlier file while LineCount is 0, and
    // lets the last section's body run to the end of the lines.
    auto bracketLine = [&](std::size_t i) {
        return i < brackets.size() ? std::min(static_cast<std::size_t>(brackets[i].index), count) : count;
    };
    // The whole line must match: section "Main" finds "[main]" but not "[Main] " with a trailing
    // space.
    const std::string header = "[" + upperCase(section) + "]";
    std::size_t b = 0;
    while (bracketLine(b) < count && brackets[b].upper != header) ++b;
    if (bracketLine(b) == count) return std::nullopt;
    const std::string name = upperCase(entry) + "=";
    for (std::size_t line = bracketLine(b) + 1; line < bracketLine(b + 1); ++line) {
        const std::string& text = store.Lines[line];
        std::size_t taken = upperCasedPrefix(text, name);
        // The view points into the store's line, so it must be copied before the lines change.
        // "Port=80" yields "80", in its original case.
        if (taken != std::string_view::npos) return std::string_view(text).substr(taken);
    }
    return std::nullopt;
}

std::string FindeIniEintrag(Module& module, const std::string& section, const std::string& entry, bool showMessage) {
    Reporting proc(module, "FindeIniEintrag");
    std::string result;
    bool found = false;
    proc.statement([&] {
        if (auto value = findEntry(module.ini, section, entry)) {
            result.assign(*value);
            found = true;
        }
    });
    // An entry with an empty value counts as found and brings no message; a lookup that failed
    // does not.
    if (!found && proc.condition([&] { return showMessage; })) {
        proc.statement([&] {
            module.platform.messageBox("Section [" + section + "] or Entry '" + entry + "' in file '" +
                                       module.ini.FileName + "' not found");
        });
    }
    return result;
}

std::string InputIniString(Module& module, const std::string& section, const std::string& entry, bool showMessage) {
    Reporting proc(module, "InputIniString");
    std::string result;
    proc.statement([&] { result = FindeIniEintrag(module, section, entry, showMessage); });
    return result;
}

bool InputIniBoolean(Module& module, const std::string& section, const std::string& entry, bool showMessage) {
    Reporting proc(module, "InputIniBoolean");
    bool result = false;
    // The value is not trimmed, so "true" gives true but "true " with a trailing space gives
    // false, as does a missing entry.
    proc.statement([&] { result = upperCase(FindeIniEintrag(module, section, entry, showMessage)) == "TRUE"; });
    return result;
}

}  // namespace sorvanel
