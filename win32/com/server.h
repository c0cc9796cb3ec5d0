#pragma once

#include <windows.h>

#include <span>

namespace sorvanel::win32::com {

// One class of an in-process server, as the registry and DllGetClassObject know it.
struct ServerClass {
    const CLSID& clsid;
    const wchar_t* name;
    const wchar_t* progId;
    HRESULT (*classObject)(REFIID iid, void** out);
    // An ActiveX control is registered with its control keys and its type library.
    bool control = false;
    // The resource of its toolbox picture; 0 for none.
    int toolboxBitmap = 0;
};

// The type library a server carries as its resource 1 TYPELIB.
struct TypeLibraryName {
    const GUID& id;
    WORD major;
    WORD minor;
    LCID locale;
};

// What the four entry points of a module serve.
struct Server {
    std::span<const ServerClass> classes;
    TypeLibraryName library;
    // Gives back what the module registered with the system, when it is unloaded while the process goes on.
    void (*unloaded)();
};

// Each module defines its own.
const Server& thisServer();

}  // namespace sorvanel::win32::com
