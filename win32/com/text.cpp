/*
 * Converts text between UTF-8 and UTF-16 in two passes, one to measure and one to fill a string of
 * that size, and builds BSTRs from either form.
 */
#include "win32/com/text.h"


#include "automation/failure.h"

namespace sorvanel::win32 {

std::wstring widen(std::string_view utf8) {
    // Windows fails a conversion of length zero, so empty text returns early.
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), length);
    return out;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int size = static_cast<int>(utf16.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

// The BSTR's own length is used, so embedded zero characters survive; a null BSTR counts as empty
// text.
std::string narrow(BSTR text) { return text ? narrow(std::wstring_view(text, SysStringLen(text))) : std::string(); }

Bstr::Bstr(std::string_view utf8) : Bstr(std::wstring_view(widen(utf8))) {}

Bstr::Bstr(std::wstring_view utf16)
    : text_(SysAllocStringLen(utf16.data(), static_cast<UINT>(utf16.size()))) {
    // Empty text still allocates a BSTR, so null here can only mean that memory ran out.
    if (text_ == nullptr) throw failure(err::OutOfMemory);
}

}  // namespace sorvanel::win32
