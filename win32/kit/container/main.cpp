// SorvanelHost: a small container that places Sorvanel.ocx in a window of its own,
// as an operator-panel host does, and drives it from the command line. With the host
// kit registered the control has its header bar, footer key bar, language label and
// host services; a key is pressed and let go as the mouse does it, on the kit's bar.

#include <windows.h>
#include <objbase.h>
#include <ocidl.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "automation/failure.h"
#include "platform/std_files.h"
#include "win32/com/text.h"

namespace {

constexpr const wchar_t* Usage =
    L"usage: SorvanelHost [STEP...]\n"
    L"  press K            presses footer key K on the kit's footer key bar\n"
    L"  release K          lets footer key K go\n"
    L"  wait MS            runs the control for MS milliseconds\n"
    L"  until-function MS  runs until the host is asked to execute a function, at most MS\n"
    L"                     milliseconds; the program fails when none comes\n"
    L"  picture FILE       saves what the control shows as a bitmap file\n"
    L"  quit               ends here\n"
    L"Without steps it runs until its window is closed or the host executes a function.\n";

using AxWinInit = BOOL(WINAPI*)();
using AxCreateControl = HRESULT(WINAPI*)(LPCOLESTR, HWND, IStream*, IUnknown**);

template <class F>
F entry(HMODULE module, const char* name) {
    // A library that did not load gives null entries, so the caller need only check the entries.
    // The step through void* avoids a compiler warning about casting between unrelated function
    // types.
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// Zero until wmain registers the message by name; run compares the messages of the thread with it.
UINT functionMessage = 0;
bool windowClosed = false;
std::vector<long> executed;

// Closing only sets the flag and leaves the window standing, so that the control is still in place
// when wmain closes it and then destroys the frame itself.
LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_CLOSE) {
        windowClosed = true;
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

// Runs the message loop until the time is up or stop says so.
template <class Stop>
void run(DWORD milliseconds, Stop stop) {
    // INFINITE is 0xFFFFFFFF milliseconds, about 49.7 days if it were added as a number; the
    // largest tick value stands in for no end. With 0 milliseconds the loop below is not entered
    // and no message is handled.
    const ULONGLONG end = milliseconds == INFINITE ? ~0ull : GetTickCount64() + milliseconds;
    while (!stop() && GetTickCount64() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A message posted to the thread has no window, so DispatchMessageW would have nowhere
            // to deliver it; it has to be taken out here.
            if (msg.hwnd == nullptr && msg.message == functionMessage) {
                executed.push_back(static_cast<long>(msg.wParam));
                std::wprintf(L"the host executes function %ld\n", static_cast<long>(msg.wParam));
                std::fflush(stdout);
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Asked again before sleeping, so that a message just handled ends the run at once.
        if (stop()) break;
        // Wakes for new messages, or after 10 ms at the latest, so that the deadline is noticed
        // when nothing arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

HWND footerBar = nullptr;

// EnumChildWindows also walks the children of children, so the bar is found however deep it sits
// in the control. FALSE ends the walk at the first match; without one footerBar stays null.
BOOL CALLBACK findFooterBar(HWND window, LPARAM) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (std::wcscmp(name, L"SorvanelKitFooter") == 0) {
        footerBar = window;
        return FALSE;
    }
    return TRUE;
}

// The middle of key k of the kit's bar: eleven equal keys across it.
LPARAM keyMiddle(HWND bar, int key) {
    RECT r{};
    GetClientRect(bar, &r);
    // Key k covers the span from (k - 1) to k elevenths, so its middle is (2k - 1) / 22 of the
    // width. On a bar 1100 pixels wide key 1 is hit at 50 and key 11 at 1050.
    return MAKELPARAM((2 * key - 1) * r.right / 22, r.bottom / 2);
}

// What the control draws of itself, its host's controls included, as a 24-bit bitmap file.
bool savePicture(IOleObject* control, int width, int height, const wchar_t* file) {
    IViewObject* view = nullptr;
    if (FAILED(control->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&view)))) return false;
    BITMAPINFO info{};
    // A positive height lays the rows out bottom up, the usual order in a bitmap file, so the bits
    // can be written as they are.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECTL bounds{0, 0, width, height};
    const HRESULT hr = view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
    view->Release();
    // GDI may still hold drawing calls back in a batch; they must be finished before the bits are
    // read directly.
    GdiFlush();
    // Each row is padded to a multiple of four bytes: a width of 1023 needs 3069 bytes and takes
    // 3072.
    const DWORD stride = static_cast<DWORD>((width * 3 + 3) & ~3);
    const DWORD size = stride * static_cast<DWORD>(height);
    // The pixels follow both headers directly, so their offset is 14 + 40 = 54 bytes and the file
    // size is that plus the rows.
    BITMAPFILEHEADER header{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size), 0,
                            0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    bool saved = false;
    if (SUCCEEDED(hr)) {
        // Written whole beside the file it replaces, or not at all (createStdFileForWriting).
        try {
            const std::unique_ptr<sorvanel::OutputFile> out = sorvanel::createStdFileForWriting(sorvanel::win32::narrow(file));
            out->write(std::string_view(reinterpret_cast<const char*>(&header), sizeof header));
            out->write(std::string_view(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader));
            out->write(std::string_view(static_cast<const char*>(bits), size));
            out->close();
            // Reached only after close has returned, so a Failure from opening, writing or closing
            // leaves the result false.
            saved = true;
        } catch (const sorvanel::Failure&) {
        }
    }
    // The bitmap has to leave the context first, as GDI does not delete an object that is still
    // selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return saved;
}

// The whole text has to be a number: "12x" stops at the x and an empty text reads nothing, so both
// are refused, as is a negative value. value is overwritten even then.
bool number(const wchar_t* text, long& value) {
    wchar_t* end = nullptr;
    value = std::wcstol(text, &end, 10);
    return end != text && *end == L'\0' && value >= 0;
}

}  // namespace

// Returns 1 when an until-function step sees no function, 2 when the arguments, the setup, a
// picture or a missing footer bar stops the program, and 0 otherwise, also when the window is
// closed during a wait step.
int wmain(int argc, wchar_t** argv) {
    // Read the steps first, so that a wrong one ends the program before anything runs.
    struct Step {
        std::wstring verb;
        long value;
        std::wstring file;
    };
    std::vector<Step> steps;
    for (int i = 1; i < argc; ++i) {
        const std::wstring verb = argv[i];
        long value = 0;
        if (verb == L"quit") {
            steps.push_back({verb, 0, {}});
        } else if (verb == L"picture" && i + 1 < argc) {
            steps.push_back({verb, 0, argv[++i]});
        } else if ((verb == L"press" || verb == L"release" || verb == L"wait" || verb == L"until-function") &&
                   i + 1 < argc && number(argv[i + 1], value)) {
            steps.push_back({verb, value, {}});
            // The number was read ahead through argv[i + 1]; without this step it would be taken
            // for the next verb and refused.
            ++i;
        } else {
            std::fputws(Usage, stderr);
            return 2;
        }
    }

    if (FAILED(OleInitialize(nullptr))) {
        std::fputws(L"OleInitialize failed\n", stderr);
        return 2;
    }
    // Registering a string gives the same number to every program that registers it, so a sender
    // needs only this name to reach run.
    functionMessage = RegisterWindowMessageW(L"SorvanelKit.FunctionExecuted");
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(L"XSorvanel.Sorvanel", &clsid))) {
        std::fputws(L"XSorvanel.Sorvanel is not registered: regsvr32 Sorvanel.ocx\n", stderr);
        return 2;
    }
    using AxGetControl = HRESULT(WINAPI*)(HWND, IUnknown**);
    AxWinInit init = nullptr;
    AxCreateControl create = nullptr;
    AxGetControl getControl = nullptr;
    // A library counts only when it has all three entries; otherwise all three are looked up
    // afresh in the next one, so entries of different libraries are not mixed.
    for (const wchar_t* name : {L"atl.dll", L"atl100.dll"}) {
        HMODULE atl = LoadLibraryW(name);
        init = entry<AxWinInit>(atl, "AtlAxWinInit");
        create = entry<AxCreateControl>(atl, "AtlAxCreateControl");
        getControl = entry<AxGetControl>(atl, "AtlAxGetControl");
        if (init && create && getControl) break;
    }
    // init registers the window class of the control host, so it has to succeed before create is
    // called.
    if (!init || !create || !getControl || !init()) {
        std::fputws(L"the system's control host (atl.dll) is not there\n", stderr);
        return 2;
    }

    WNDCLASSW wc{};
    wc.lpfnWndProc = frameProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = L"SorvanelHostFrame";
    RegisterClassW(&wc);
    // The control gets a child window of its own, because AtlAxCreateControl attaches its host to
    // the window it is given and the frame has to keep frameProc.
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"SorvanelHostArea";
    RegisterClassW(&wc);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    // Created without WS_VISIBLE: the size is provisional until the control has told its extent,
    // and the frame is shown only after that.
    HWND frame = CreateWindowExW(0, L"SorvanelHostFrame", L"Sorvanel", style, 0, 0, 1024, 768, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    HWND area = CreateWindowExW(0, L"SorvanelHostArea", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1024,
                                768, frame, nullptr, wc.hInstance, nullptr);
    // The GUID rather than the ProgID: the host takes a name it cannot find for a web address.
    wchar_t classText[40] = {};
    // The text of a GUID takes 38 characters with its braces and a terminating null, which fits
    // the 40.
    StringFromGUID2(clsid, classText, 40);
    IUnknown* container = nullptr;
    const HRESULT hr = create(classText, area, nullptr, &container);
    IOleObject* control = nullptr;
    IUnknown* unknown = nullptr;
    if (SUCCEEDED(hr)) getControl(area, &unknown);
    if (FAILED(hr) || !unknown || FAILED(unknown->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&control)))) {
        std::fwprintf(stderr, L"the control cannot be placed: 0x%08lx\n", static_cast<unsigned long>(hr));
        return 2;
    }
    // Only needed to reach IOleObject; control and container hold references of their own.
    unknown->Release();

    // The control sizes itself to the host's resolution; the window follows it.
    SIZEL extent{};
    control->GetExtent(DVASPECT_CONTENT, &extent);
    HDC screen = GetDC(nullptr);
    // The extent is in hundredths of a millimetre, 2540 to the inch: at 96 dots per inch 27093
    // becomes 1024 pixels.
    const int width = MulDiv(extent.cx, GetDeviceCaps(screen, LOGPIXELSX), 2540);
    const int height = MulDiv(extent.cy, GetDeviceCaps(screen, LOGPIXELSY), 2540);
    ReleaseDC(nullptr, screen);
    RECT outer{0, 0, width, height};
    // Adds caption and borders around the client area, which moves left and top below zero; the
    // outer size is therefore taken as a difference.
    AdjustWindowRect(&outer, style, FALSE);
    SetWindowPos(frame, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top, SWP_NOZORDER);
    SetWindowPos(area, nullptr, 0, 0, width, height, SWP_NOZORDER);
    ShowWindow(frame, SW_SHOW);
    std::wprintf(L"the control runs at %d x %d\n", width, height);
    std::fflush(stdout);
    // Looked up once, after the control is in place; the press and release steps check for a null
    // footerBar.
    EnumChildWindows(frame, findFooterBar, 0);

    int status = 0;
    if (steps.empty()) run(INFINITE, [] { return windowClosed || !executed.empty(); });
    for (const Step& s : steps) {
        if (windowClosed) break;
        if (s.verb == L"quit") break;
        if (s.verb == L"picture") {
            if (!savePicture(control, width, height, s.file.c_str())) {
                std::fwprintf(stderr, L"cannot save the picture %ls\n", s.file.c_str());
                status = 2;
                break;
            }
            std::wprintf(L"picture saved: %ls\n", s.file.c_str());
        } else if (s.verb == L"wait") {
            run(static_cast<DWORD>(s.value), [] { return windowClosed; });
        } else if (s.verb == L"until-function") {
            // Functions executed in earlier steps do not count: with two already in the list, the
            // step waits for a third.
            const std::size_t before = executed.size();
            run(static_cast<DWORD>(s.value), [before] { return windowClosed || executed.size() > before; });
            if (executed.size() == before) {
                std::wprintf(L"no function was executed within %ld ms\n", s.value);
                status = 1;
                break;
            }
        } else {
            if (!footerBar) {
                std::fputws(L"there is no footer key bar to press: regsvr32 SorvanelKit.dll\n", stderr);
                status = 2;
                break;
            }
            std::wprintf(L"%ls %ld\n", s.verb.c_str(), s.value);
            std::fflush(stdout);
            const bool press = s.verb == L"press";
            // Sent rather than posted, so the bar has handled the mouse message before the next
            // step begins. The step itself does not run the message loop; a wait or until-function
            // step has to follow for that.
            SendMessageW(footerBar, press ? WM_LBUTTONDOWN : WM_LBUTTONUP, press ? MK_LBUTTON : 0,
                         keyMiddle(footerBar, static_cast<int>(s.value)));
        }
    }

    // The control is closed and its references are given up while its windows still exist; only
    // then does the frame go.
    control->Close(OLECLOSE_NOSAVE);
    control->Release();
    if (container) container->Release();
    DestroyWindow(frame);
    // Handles what closing has left in the queue before OLE shuts down. It ignores windowClosed,
    // which may already be set.
    run(100, [] { return false; });
    OleUninitialize();
    return status;
}
