#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// The text after "=" of entry in section, as it stands; nothing when the section or the
// entry is missing. Lines end in CR LF or LF, the table may start with a byte-order mark,
// and section and entry names are compared without regard to case.
std::optional<std::string> tableEntry(std::string_view table, std::string_view section, std::string_view entry);

// Reads the whole table of that name; nothing, or a failure, when it cannot.
using TableReader = std::function<std::optional<std::string>(const std::string& tableName)>;

// The text that an index string stands for in the host's language; the index string
// itself when it is none or its table, section or entry cannot be had.
std::string languageText(std::string_view indexString, std::string_view language, const TableReader& read);

}  // namespace sorvanel
