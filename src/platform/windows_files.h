#pragma once

// What the core's file access shares on Windows: wide names, the system's errors as the
// runtime's failures, and the name of what a handle has open.
#ifdef _WIN32

#include <windows.h>

#include <optional>
#include <string>

#include "automation/failure.h"

namespace sorvanel::windows_files {

// A UTF-8 name as Windows takes it.
std::wstring wide(const std::string& utf8);
std::string utf8(const std::wstring& wide);

// The runtime's failure for a Windows error of a file's open, read or write.
Failure failureOf(DWORD error);

// The full name of the file or folder a handle has open, every link resolved, without the
// \\?\ prefix; nothing when the system does not say.
std::optional<std::wstring> finalNameOf(HANDLE handle);

}  // namespace sorvanel::windows_files

#endif
