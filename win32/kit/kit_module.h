#pragma once

#include <windows.h>
#include <oaidl.h>

#include <optional>
#include <string>

#include "win32/com/object.h"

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

// The kit's type library and the descriptions in it: a dual interface's method table by
// its identifier, a class by its identifier. Borrowed; null when the library cannot load.
ITypeLib* typeLibrary();
ITypeInfo* methodsOf(REFIID iid);
ITypeInfo* typeInfoOf(REFGUID guid);

// IDispatch of a dual interface answered through its description.
HRESULT dispatchTypeInfo(REFIID iid, UINT index, ITypeInfo** info);
HRESULT dispatchNames(REFIID iid, LPOLESTR* names, UINT count, DISPID* ids);
HRESULT dispatchInvoke(void* face, REFIID iid, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* exception, UINT* argError);

// A kit object reached by name: its IDispatch is its dual interface Face, described by
// the kit's type library under FaceIid.
template <class Derived, class Face, const IID& FaceIid>
class LateBound : public win32::com::Object<Derived, Face> {
public:
    static const auto& interfaces() {
        static constexpr win32::com::InterfaceEntry table[] = {
            win32::com::expose<Derived, Face>(),
            win32::com::expose<Derived, IDispatch, Face>(),
        };
        return table;
    }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 1;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        return dispatchTypeInfo(FaceIid, index, info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return dispatchNames(FaceIid, names, count, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argError) override {
        return dispatchInvoke(static_cast<Face*>(static_cast<Derived*>(this)), FaceIid, id, flags, params, result,
                              exception, argError);
    }
};

// A failure the host's components raise: the runtime's number, its text, and the
// component's name as the source, left as the thread's error information.
HRESULT raise(int number, const wchar_t* description, const wchar_t* source);

// "Fußzeile" and the other texts of the record are UTF-8 in the file.
std::string utf8(const std::wstring& text);
std::wstring fromUtf8(const std::string& bytes);

// Names compared without regard to case, as the host compares them.
bool sameName(const std::wstring& a, const std::wstring& b);

// The whole content of a file; nothing when it cannot be read.
std::optional<std::string> readWhole(const std::wstring& file);

}  // namespace sorvanel::kit
