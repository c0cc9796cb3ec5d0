#include "hosts/language_table.h"

#include <algorithm>
#include <exception>

#include "automation/failure.h"
#include "automation/text.h"
#include "hosts/tree_host_service.h"
#include "platform/std_files.h"

namespace sorvanel {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The line that begins at start, without its line end; start moves on to the next one.
std::string_view takeLine(std::string_view table, std::size_t& start) {
    const std::size_t end = std::min(table.find('\n', start), table.size());
    std::string_view line = table.substr(start, end - start);
    start = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

}  // namespace

std::optional<IndexString> parseIndexString(std::string_view text) {
    const std::size_t dot = text.rfind('.');
    if (!text.starts_with('@') || dot == std::string_view::npos || dot < 2 || dot + 1 == text.size())
        return std::nullopt;
    return IndexString{std::string(text.substr(1, dot - 1)), std::string(text.substr(dot + 1))};
}

std::string languageTableName(std::string_view module) { return "Language\\" + std::string(module) + ".lang"; }

std::optional<std::string> tableEntry(std::string_view table, std::string_view section, std::string_view entry) {
    if (table.starts_with(ByteOrderMark)) table.remove_prefix(ByteOrderMark.size());
    const std::string header = upperCase("[" + std::string(section) + "]");
    const std::string name = upperCase(entry);
    bool inSection = false;
    for (std::size_t start = 0; start < table.size();) {
        const std::string_view line = takeLine(table, start);
        if (line.starts_with('[')) {
            inSection = upperCase(line) == header;
            continue;
        }
        const std::size_t equals = line.find('=');
        // A line without a name before its "=" is no entry.
        if (!inSection || equals == 0 || equals == std::string_view::npos) continue;
        if (upperCase(line.substr(0, equals)) == name) return std::string(line.substr(equals + 1));
    }
    return std::nullopt;
}

FoundTable findTable(HostService& service, const std::string& tableName) {
    FoundTable found{tableName, std::nullopt};
    try {
        found.fileName = service.ResolveFileName(tableName);
        const std::unique_ptr<InputFile> file = inputFileOf(openResolved(service, found.fileName));
        std::string bytes;
        char buffer[4096];
        for (std::size_t n; (n = file->read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
        found.bytes = std::move(bytes);
    } catch (const Failure&) {
        // A name the tree refuses, a file that is not there or is no regular file: no table.
    }
    return found;
}

std::string languageText(std::string_view indexString, std::string_view language, const TableFinder& find,
                         const Warn& warn) {
    const std::optional<IndexString> index = parseIndexString(indexString);
    if (!index) return std::string(indexString);
    const std::string tableName = languageTableName(index->module);
    FoundTable table{tableName, std::nullopt};
    try {
        table = find(tableName);
    } catch (const std::exception&) {
        // A host that cannot resolve or read the table leaves the index string showing.
    }
    const std::string shown = "\"" + std::string(indexString) + "\"";
    auto say = [&](const std::string& text) {
        if (warn) warn(text);
    };
    if (!table.bytes) {
        say("no language table " + table.fileName + ": " + shown + " is shown as it is");
        return std::string(indexString);
    }
    if (std::optional<std::string> text = tableEntry(*table.bytes, language, index->entry)) return *text;
    const std::string asked = "language \"" + std::string(language) + "\"";
    if (language != FallbackLanguage) {
        if (std::optional<std::string> text = tableEntry(*table.bytes, FallbackLanguage, index->entry)) {
            say(asked + " has no text for " + shown + " in " + table.fileName + ": it is shown in " +
                std::string(FallbackLanguage));
            return *text;
        }
    }
    const std::string who = language != FallbackLanguage ? asked + " and " + std::string(FallbackLanguage) + " have"
                                                         : asked + " has";
    say(who + " no text for " + shown + " in " + table.fileName + ": it is shown as it is");
    return std::string(indexString);
}

std::string languageText(std::string_view indexString, std::string_view language, const TableReader& read) {
    const TableFinder find = [&read](const std::string& tableName) {
        FoundTable found{tableName, std::nullopt};
        try {
            found.bytes = read(tableName);
        } catch (const std::exception&) {
            // As a table that is not there.
        }
        return found;
    };
    return languageText(indexString, language, find, nullptr);
}

}  // namespace sorvanel
