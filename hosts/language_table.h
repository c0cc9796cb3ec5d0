#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/services.h"

// The host's language tables, in UTF-8: a language label's index string "@Module.N" names
// entry N of the section of the host's language in the table Language\Module.lang, a file
// in INI form.
namespace sorvanel {

struct IndexString {
    std::string module, entry;
};

// "@Sorvanel.0" gives module "Sorvanel" and entry "0" (the last dot divides them); nothing for
// a text without the "@", a module or an entry, which a label shows as it is.
std::optional<IndexString> parseIndexString(std::string_view text);

// The name the host resolves for a module's table: "Language\Sorvanel.lang".
std::string languageTableName(std::string_view module);

// The longest line a table may have, in bytes without its line end. A longer line is no line
// of the table, neither a section's header nor an entry: an entry on such a line is missing.
inline constexpr std::size_t MaxTableLineBytes = 4096;

// What a look-up of one entry found: its text, or nothing; tooLong when its line is over
// MaxTableLineBytes, which leaves the entry missing.
struct TableLookUp {
    std::optional<std::string> text;
    bool tooLong = false;
};

// The text after "=" of entry in section, as it stands; nothing when the section or the
// entry is missing. Lines end in CR LF or LF, the table may start with a byte-order mark,
// and section and entry names are compared without regard to case.
TableLookUp lookUpEntry(std::string_view table, std::string_view section, std::string_view entry);
std::optional<std::string> tableEntry(std::string_view table, std::string_view section, std::string_view entry);

// A table's bytes gathered as they are read, keeping of a line over MaxTableLineBytes only
// enough to tell that it is one: a line of 50 MB costs a few kilobytes, not 50 MB.
class TableBytes {
public:
    void append(std::string_view chunk);
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
    std::size_t lineLength_ = 0;  // what the line being read holds so far, line end and all
};

// The language a label falls back to when the table has no text in the host's language.
inline constexpr std::string_view FallbackLanguage = "en";

// The host's language: the one its user chose, else ar in Arabic operation and en otherwise.
std::string hostLanguage(const std::optional<std::string>& chosen, bool arabic);

// Reads the whole table of that name; nothing, or a failure, when it cannot.
using TableReader = std::function<std::optional<std::string>(const std::string& tableName)>;

// A language table as the host found it: the name it goes by (its full name in the host's
// file tree, or the table's own name where the host could not resolve it) and its bytes;
// no bytes when there is no such regular file or it cannot be read.
struct FoundTable {
    std::string fileName;
    std::optional<std::string> bytes;
};
using TableFinder = std::function<FoundTable(const std::string& tableName)>;

// Where a host hears, as one line of text, what a look-up could not give as asked.
using Warn = std::function<void(const std::string& text)>;

// The table of that name through the host's file service: resolved, then read if it is a
// regular file (a FIFO, a device or a folder of that name is no table and is never waited on).
FoundTable findTable(HostService& service, const std::string& tableName);

// The text that an index string stands for in the host's language. Where the table has no
// such entry in the host's language it is the entry in the fallback language, en; the
// index string itself when it is none, or its table or the entry in both languages cannot
// be had. Each fallback is said through warn, once, naming the language and the table, and why
// where an entry's line is too long.
std::string languageText(std::string_view indexString, std::string_view language, const TableFinder& find,
                         const Warn& warn);

// The same, with the table read by name, and nothing said.
std::string languageText(std::string_view indexString, std::string_view language, const TableReader& read);

}  // namespace sorvanel
