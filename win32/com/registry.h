#pragma once

#include <windows.h>

#include <string>

namespace sorvanel::win32 {

// Creates HKCR\path and sets one text value on it (the default value when name is null).
LSTATUS setClassesValue(const std::wstring& path, const wchar_t* name, const std::wstring& value);
// Removes HKCR\path with everything below it; a key that is not there is no error.
LSTATUS deleteClassesTree(const std::wstring& path);

}  // namespace sorvanel::win32
