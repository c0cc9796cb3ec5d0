/*
 * Gives the tests their ways into a running kit: its log split into lines, the windows of its
 * controls found by class name, a control's IDispatch reached through its host window, and mouse
 * messages sent to the key bar. Nothing is cached, so a log or window lookup shows the state at
 * the time of the call.
 */
#include "win32/tests/client/kit_fixture.h"

#include "win32/tests/client/container.h"

namespace wine_test {

std::vector<std::wstring> kitRecord(const std::wstring& kitFolder) {
    std::vector<std::wstring> lines;
    // Shared for writing, so the log opens while a writer still holds it.
    HANDLE file = CreateFileW((kitFolder + L"\\SorvanelKit.log").c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return lines;
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
    std::size_t start = 0;
    // Text after the last CR LF is left out, so a half-written entry is not returned.
    for (std::size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

namespace {

BOOL CALLBACK collectKitWindow(HWND window, LPARAM data) {
    auto* found = reinterpret_cast<KitWindows*>(data);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    const std::wstring cls = name;
    if (cls == L"SorvanelKitHeader") found->header = window;
    if (cls == L"SorvanelKitFooter") found->footer = window;
    if (cls == L"SorvanelKitHeading") found->heading = window;
    return TRUE;
}

}  // namespace

KitWindows kitWindowsIn(HWND panel) {
    KitWindows found;
    if (panel) EnumChildWindows(panel, collectKitWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Null when there is no window, control or interface; otherwise the caller releases the result.
IDispatch* dispatchOf(HWND kitWindow) {
    IDispatch* dispatch = nullptr;
    if (IUnknown* control = kitWindow ? hostedControl(GetParent(kitWindow)) : nullptr) {
        control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
        control->Release();
    }
    return dispatch;
}

void mouse(HWND bar, int key, bool down) {
    RECT r{};
    GetClientRect(bar, &r);
    // The bar is taken as eleven equal keys: at 1024 pixels key 1 is hit at 1024 / 22 = 46 and key
    // 11 at 21 * 1024 / 22 = 977.
    SendMessageW(bar, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0,
                 MAKELPARAM((2 * key - 1) * r.right / 22, r.bottom / 2));
}

}  // namespace wine_test
