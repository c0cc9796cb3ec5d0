#pragma once

#include <string>

namespace wine_test {

// Each command checks one behaviour of the module at path ocx and returns the exit code.
int registered(const std::wstring& ocx);
int unregistered(const std::wstring& ocx);
// Unregistered here while the module of the other bitness stays registered.
int unserved(const std::wstring& ocx);
int unload(const std::wstring& ocx);
int dispatch(const std::wstring& ocx);
int hosted(const std::wstring& ocx);
// A hundred controls in one thread: their ticks and the host's idle queue.
int many(const std::wstring& ocx);
int picture(const std::wstring& ocx);
// With the host kit registered from the folder kit; and without it.
int kit(const std::wstring& ocx, const std::wstring& kit);
int absent(const std::wstring& ocx);
// With the host's components and controls registered under modules that cannot serve them.
int unreachable(const std::wstring& ocx);
// A host that lets the control go from inside its calls, with the kit registered from the folder kit.
int lifetime(const std::wstring& ocx, const std::wstring& kit);

}  // namespace wine_test
