#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What the kit keeps next to its module file, SorvanelKit.dll:
//   SorvanelKit.parameters  the host parameters, one name=value a line (UTF-8)
//   SorvanelKit.files\      the host's file tree, into which relative names resolve
//   SorvanelKit.log         the record: one line for each call the host took
namespace sorvanel::kit {

// The folder of the kit's module, with a trailing backslash.
std::wstring folder();
std::wstring parametersFile();
std::wstring fileTree();
std::wstring recordFile();

// Appends one line to the record.
void record(const std::wstring& line);

// The parameter's text as the file holds it now; nothing when it holds no such name.
// Names are compared without regard to case.
std::optional<std::wstring> parameter(const std::wstring& name);
// A parameter read as a truth value: "1", "-1", "True" (any case) are true.
bool parameterIsTrue(const std::wstring& name);

// The full name of a relative name in the file tree, the same confinement rules as the
// host programs' trees: "\" or "/" separate, case is ignored for each part that exists,
// and a name that would leave the tree fails. Returns an error result for the caller's
// error information otherwise.
HRESULT resolve(const std::wstring& name, std::wstring& full);

// Names compared without regard to case, as the host compares them.
bool sameName(const std::wstring& a, const std::wstring& b);

// Hands a file's content to take piece by piece; false when it cannot be read. Only a regular
// file is read (openRegularFile): a device's name, a pipe or a folder cannot.
bool readPieces(const std::wstring& file, const std::function<void(std::string_view)>& take);
// The whole content of a file; nothing when it cannot be read.
std::optional<std::string> readWhole(const std::wstring& file);

}  // namespace sorvanel::kit
