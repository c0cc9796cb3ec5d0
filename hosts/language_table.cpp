#include "hosts/language_table.h"

#include <algorithm>
#include <exception>

#include "automation/text.h"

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

std::string languageText(std::string_view indexString, std::string_view language, const TableReader& read) {
    const std::optional<IndexString> index = parseIndexString(indexString);
    if (!index) return std::string(indexString);
    std::optional<std::string> table;
    try {
        table = read(languageTableName(index->module));
    } catch (const std::exception&) {
        // A host that cannot resolve or read the table leaves the index string showing.
    }
    if (!table) return std::string(indexString);
    return tableEntry(*table, language, index->entry).value_or(std::string(indexString));
}

}  // namespace sorvanel
