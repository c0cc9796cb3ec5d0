#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ini/ini_store.h"

namespace sorvanel {

class Module;

// Reads a whole INI file into the module's store. True when the file was read. A file of
// more than IniStore::Capacity lines or IniStore::MaxFileBytes bytes fails unreported, for
// the caller to report; reading stops in the read that passes the limit.
bool OpenIni(Module& module, const std::string& name, bool resolve, bool showMessage);
// Closes the store, writing the lines back only when they were marked modified.
void CloseIni(Module& module);

// The value of an entry in a section, or empty text when either is missing.
std::string FindeIniEintrag(Module& module, const std::string& section, const std::string& entry, bool showMessage);
std::string InputIniString(Module& module, const std::string& section, const std::string& entry, bool showMessage);
// True exactly when the value, upper-cased, is "TRUE".
bool InputIniBoolean(Module& module, const std::string& section, const std::string& entry, bool showMessage);

// The matching rules on their own: the first header that matches the section, the
// first entry of its body; the value untrimmed. Nothing when either is missing.
std::optional<std::string_view> findEntry(const IniStore& store, std::string_view section, std::string_view entry);

// Splits file bytes in the 8-bit code page into the store's lines, as OpenIni reads a file.
// Fails with "Subscript out of range" on a line beyond the store's capacity and with "Out of
// memory" for more than the store's MaxFileBytes, leaving the store empty.
void loadLines(IniStore& store, std::string_view bytes);

}  // namespace sorvanel
