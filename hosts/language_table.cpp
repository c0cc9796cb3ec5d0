/*
 * Finds the text for an index string in a language table and falls back step by step when it is
 * missing. languageText parses the index string, asks a finder for the table and looks the entry
 * up with lookUpEntry, first in the asked language's section, then in the fallback's, and finally
 * shows the index string itself. findTable is a finder that reads through the host service and
 * collects the file in TableBytes, which cuts overlong lines so that one line cannot fill memory.
 */
#include "hosts/language_table.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "automation/failure.h"
#include "automation/text.h"
#include "hosts/tree_host_service.h"
#include "platform/std_files.h"

namespace sorvanel {

std::string hostLanguage(const std::optional<std::string>& chosen, bool arabic) {
    // An empty choice counts as none.
    if (chosen && !chosen->empty()) return *chosen;
    return arabic ? "ar" : std::string(FallbackLanguage);
}

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The line that begins at start, without its line end; start moves on to the next one.
std::string_view takeLine(std::string_view table, std::size_t& start) {
    // A last line without a line feed ends at the table's size; start then lies one past it, which
    // ends the caller's loop.
    const std::size_t end = std::min(table.find('\n', start), table.size());
    std::string_view line = table.substr(start, end - start);
    start = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

}  // namespace

std::optional<IndexString> parseIndexString(std::string_view text) {
    const std::size_t dot = text.rfind('.');
    // The last dot divides, so "@A.B.7" gives module "A.B" and entry "7". A dot before position 2
    // leaves no module, as in "@.7", and a dot at the end leaves no entry.
    if (!text.starts_with('@') || dot == std::string_view::npos || dot < 2 || dot + 1 == text.size())
        return std::nullopt;
    return IndexString{std::string(text.substr(1, dot - 1)), std::string(text.substr(dot + 1))};
}

std::string languageTableName(std::string_view module) { return "Language\\" + std::string(module) + ".lang"; }

// One pass over the table, with section and entry names compared upper-cased. The first matching
// entry decides, even when its line is too long, and a section that appears again further down is
// searched as well.
TableLookUp lookUpEntry(std::string_view table, std::string_view section, std::string_view entry) {
    if (table.starts_with(ByteOrderMark)) table.remove_prefix(ByteOrderMark.size());
    const std::string header = upperCase("[" + std::string(section) + "]");
    const std::string name = upperCase(entry);
    bool inSection = false;
    for (std::size_t start = 0; start < table.size();) {
        const std::string_view line = takeLine(table, start);
        const bool tooLong = line.size() > MaxTableLineBytes;
        if (line.starts_with('[') && !tooLong) {
            // The whole line must equal the header, so any other line that starts with a bracket
            // closes the section, even one with a space after the right name.
            inSection = upperCase(line) == header;
            continue;
        }
        const std::size_t equals = line.find('=');
        // A line without a name before its "=" is no entry.
        if (!inSection || equals == 0 || equals == std::string_view::npos) continue;
        // A cut line may have lost an equals sign this far out, so it is ignored here and cut and
        // uncut tables give the same answer.
        if (tooLong && equals > MaxTableLineBytes) continue;
        if (upperCase(line.substr(0, equals)) != name) continue;
        if (tooLong) return {std::nullopt, true};
        // Only the first equals sign divides: "1=a=b" gives "a=b". Spaces around it are kept.
        return {std::string(line.substr(equals + 1)), false};
    }
    return {};
}

std::optional<std::string> tableEntry(std::string_view table, std::string_view section, std::string_view entry) {
    return lookUpEntry(table, section, entry).text;
}

// Chunks may break a line anywhere, so lineLength_ carries the current line's length from one call
// to the next.
void TableBytes::append(std::string_view chunk) {
    // Room for a byte order mark and a CR besides the longest line, so that what is kept of a
    // longer line is still longer than the longest.
    constexpr std::size_t Kept = MaxTableLineBytes + ByteOrderMark.size() + 2;
    while (!chunk.empty()) {
        const std::size_t end = chunk.find('\n');
        const std::size_t length = end == std::string_view::npos ? chunk.size() : end;
        // The test also protects the unsigned subtraction, which would wrap once lineLength_
        // passed Kept. lineLength_ goes on counting the dropped bytes, so later chunks of the same
        // line add nothing.
        if (lineLength_ < Kept) bytes_.append(chunk.substr(0, std::min(length, Kept - lineLength_)));
        lineLength_ += length;
        if (end == std::string_view::npos) return;
        // The line feed is stored even after a cut, so the next line still starts on its own.
        bytes_ += '\n';
        lineLength_ = 0;
        chunk.remove_prefix(end + 1);
    }
}

FoundTable findTable(HostService& service, const std::string& tableName) {
    FoundTable found{tableName, std::nullopt};
    try {
        // Stored before the file is opened, so that when opening fails the warning names the
        // resolved file; when resolving fails it keeps tableName.
        found.fileName = service.ResolveFileName(tableName);
        const std::unique_ptr<InputFile> file = inputFileOf(openResolved(service, found.fileName));
        TableBytes bytes;
        char buffer[4096];
        for (std::size_t n; (n = file->read(buffer, sizeof buffer)) > 0;) bytes.append({buffer, n});
        // Set only after the last read, so a Failure midway yields no table rather than half of
        // one.
        found.bytes = bytes.take();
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
    // Filled in beforehand so the warning has a name to show when find throws.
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
    const TableLookUp asked = lookUpEntry(*table.bytes, language, index->entry);
    if (asked.text) return *asked.text;
    // The languages whose entry was there on a line too long to be one.
    std::vector<std::string> tooLong;
    if (asked.tooLong) tooLong.emplace_back(language);
    // Holds tooLong by reference and so sees the fallback added after it is defined. The list has
    // at most two names, the asked language first.
    auto why = [&](bool oneLanguage) -> std::string {
        const std::string over = " over " + std::to_string(MaxTableLineBytes) + " bytes)";
        if (tooLong.empty()) return {};
        if (oneLanguage) return " (its line is" + over;
        if (tooLong.size() == 1) return " (the line of " + tooLong[0] + " is" + over;
        return " (the lines of " + tooLong[0] + " and " + tooLong[1] + " are" + over;
    };
    const std::string where = " no text for " + shown + " in " + table.fileName;
    const std::string askedName = "language \"" + std::string(language) + "\"";
    if (language != FallbackLanguage) {
        const TableLookUp fallback = lookUpEntry(*table.bytes, FallbackLanguage, index->entry);
        if (fallback.text) {
            // Only the asked language can be in tooLong here, so the short form without its name
            // is enough.
            say(askedName + " has" + where + why(true) + ": it is shown in " + std::string(FallbackLanguage));
            return *fallback.text;
        }
        if (fallback.tooLong) tooLong.emplace_back(FallbackLanguage);
        say(askedName + " and " + std::string(FallbackLanguage) + " have" + where + why(false) + ": it is shown as it is");
    } else {
        say(askedName + " has" + where + why(true) + ": it is shown as it is");
    }
    return std::string(indexString);
}

// Wraps a plain reader as a finder and passes no warn, so every fallback happens silently.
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
