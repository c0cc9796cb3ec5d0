/*
 * Finds the module's own path with a buffer that grows as needed.
 */
#include "win32/com/module_state.h"

namespace sorvanel::win32 {

std::wstring ModuleState::fileName() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(instance_, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        // A length equal to the buffer's size means the path was cut off, so only a shorter one is
        // accepted.
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        name.resize(name.size() * 2);
    }
}

}  // namespace sorvanel::win32
