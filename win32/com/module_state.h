#pragma once

#include <windows.h>

#include <atomic>
#include <string>

namespace sorvanel::win32 {

// What DllCanUnloadNow asks: live objects and class-factory locks of this module.
class ModuleState {
public:
    static void objectCreated() { ++objects_; }
    static void objectDestroyed() { --objects_; }
    static void lock() { ++locks_; }
    // An unmatched unlock leaves no debt for the next lock to pay off.
    static void unlock() {
        long held = locks_;
        while (held > 0 && !locks_.compare_exchange_weak(held, held - 1)) {
        }
    }
    static bool canUnload() { return objects_ == 0 && locks_ == 0; }

    static void setInstance(HINSTANCE instance) { instance_ = instance; }
    static HINSTANCE instance() { return instance_; }
    // The full path of the module file, as the loader knows it.
    static std::wstring fileName();

private:
    static inline std::atomic<long> objects_{0};
    static inline std::atomic<long> locks_{0};
    static inline HINSTANCE instance_ = nullptr;
};

}  // namespace sorvanel::win32
