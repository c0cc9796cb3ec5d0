#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <string_view>

namespace sorvanel::win32 {

// The core's text is UTF-8; Windows speaks UTF-16.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
std::string narrow(BSTR text);

// A BSTR that frees itself.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::string_view utf8);
    explicit Bstr(std::wstring_view utf16);
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { SysFreeString(text_); }

    BSTR get() const { return text_; }
    BSTR* put() { SysFreeString(text_); text_ = nullptr; return &text_; }
    BSTR detach() { BSTR t = text_; text_ = nullptr; return t; }

private:
    BSTR text_ = nullptr;
};

}  // namespace sorvanel::win32
