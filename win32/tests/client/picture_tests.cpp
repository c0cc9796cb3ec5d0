// The background picture branch: the system's picture loader, and the message box
// that tells the operator when the picture cannot be loaded.

#include <windows.h>
#include <objbase.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "win32/tests/client/check.h"
#include "win32/com/guids.h"
#include "win32/tests/client/frame.h"
#include "win32/tests/client/test_host.h"
#include "win32/tests/client/tests.h"

namespace wine_test {

using namespace sorvanel::win32;

namespace {

constexpr int PictureWidth = 40;
constexpr int PictureHeight = 30;
constexpr std::uint32_t PictureColour = rgb(200, 30, 40);

// A 24-bit bitmap file of one colour at 96 dots per inch.
void writeBitmap(const std::wstring& path) {
    const int rowBytes = (PictureWidth * 3 + 3) / 4 * 4;
    const DWORD imageBytes = static_cast<DWORD>(rowBytes * PictureHeight);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + imageBytes;
    BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), PictureWidth, PictureHeight, 1, 24, BI_RGB, imageBytes, 3780, 3780, 0, 0};
    std::vector<BYTE> pixels(imageBytes, 0);
    for (int y = 0; y < PictureHeight; ++y)
        for (int x = 0; x < PictureWidth; ++x) {
            BYTE* p = &pixels[static_cast<std::size_t>(y * rowBytes + x * 3)];
            p[0] = PictureColour & 0xFF;
            p[1] = (PictureColour >> 8) & 0xFF;
            p[2] = (PictureColour >> 16) & 0xFF;
        }
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(h, &file, sizeof file, &written, nullptr);
    WriteFile(h, &info, sizeof info, &written, nullptr);
    WriteFile(h, pixels.data(), imageBytes, &written, nullptr);
    CloseHandle(h);
}

// What a message box showed, read and closed by a second thread.
struct SeenBox {
    std::wstring title, text;
    std::vector<std::wstring> buttons;
    bool seen = false;
};

BOOL CALLBACK collectChild(HWND child, LPARAM data) {
    auto* box = reinterpret_cast<SeenBox*>(data);
    wchar_t cls[64] = {}, text[512] = {};
    GetClassNameW(child, cls, 64);
    GetWindowTextW(child, text, 512);
    if (lstrcmpiW(cls, L"Button") == 0 && IsWindowVisible(child)) box->buttons.push_back(text);
    if (lstrcmpiW(cls, L"Static") == 0 && text[0] != 0) box->text = text;
    return TRUE;
}

class BoxWatcher {
public:
    explicit BoxWatcher(DWORD thread) : thread_(thread), worker_([this] { watch(); }) {}
    ~BoxWatcher() {
        stop_ = true;
        if (worker_.joinable()) worker_.join();
    }
    SeenBox result() {
        stop_ = true;
        if (worker_.joinable()) worker_.join();
        return box_;
    }

private:
    static BOOL CALLBACK findDialog(HWND window, LPARAM data) {
        wchar_t cls[16] = {};
        GetClassNameW(window, cls, 16);
        if (lstrcmpW(cls, L"#32770") != 0) return TRUE;
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    void watch() {
        for (int i = 0; i < 500 && !stop_; ++i) {
            HWND dialog = nullptr;
            EnumThreadWindows(thread_, findDialog, reinterpret_cast<LPARAM>(&dialog));
            if (dialog) {
                wchar_t title[256] = {};
                GetWindowTextW(dialog, title, 256);
                box_.title = title;
                EnumChildWindows(dialog, collectChild, reinterpret_cast<LPARAM>(&box_));
                box_.seen = true;
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                return;
            }
            Sleep(10);
        }
    }

    DWORD thread_;
    SeenBox box_;
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

IUnknown* createControl() {
    IUnknown* control = nullptr;
    CoCreateInstance(CLSID_Sorvanel, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&control));
    check(control != nullptr, "the control is created");
    return control;
}

}  // namespace

int picture(const std::wstring&) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"sorvanel-host\\";
    CreateDirectoryW(root.c_str(), nullptr);
    CreateDirectoryW((root + L"standard").c_str(), nullptr);
    const std::wstring picturePath = root + L"standard\\service_1024.bmp";
    hostSetup().fileRoot = root;
    hostSetup().parameters = {
        {L"parameter<.aufloesung>", L"1024"},
        {L"Ch-1.param_client<.hintergrundgrafik>", L"True"},
    };
    RegisteredHost host;

    {
        writeBitmap(picturePath);
        resetHost();
        BoxWatcher watcher(GetCurrentThreadId());
        IUnknown* control = createControl();
        const SeenBox box = watcher.result();
        if (control) {
            const Frame f = drawControl(control, 1024, 768);
            check(!callsStartingWith(L"ResolveFileName standard\\service_1024.bmp").empty(),
                  "the host resolves the picture's name");
            check(f.at(0, 0) == PictureColour && f.at(PictureWidth - 1, PictureHeight - 1) == PictureColour,
                  "the loaded picture is the background, from the top-left corner");
            check(f.at(PictureWidth + 1, 10) == BackColour && f.at(10, PictureHeight + 1) == BackColour,
                  "the picture keeps its own size");
            check(rowIs(f, 112, 50, 1000, BackColour), "no frame is drawn under a picture");
            check(!box.seen && otherReports().empty(), "a picture that loads shows no message and reports nothing about it");
            control->Release();
        }
    }
    {
        DeleteFileW(picturePath.c_str());
        resetHost();
        BoxWatcher watcher(GetCurrentThreadId());
        IUnknown* control = createControl();
        const SeenBox box = watcher.result();
        check(box.seen, "a picture that cannot be loaded shows a message box");
        check(box.text == L"Picture '" + picturePath + L"' can not be loaded !",
              "the message names the resolved file: " + narrow(box.text.c_str()));
        check(box.title == L"Error", "the box has the system's default title: " + narrow(box.title.c_str()));
        check(box.buttons == std::vector<std::wstring>{L"OK"}, "the box has an OK button only");
        if (control) {
            const Frame f = drawControl(control, 1024, 768);
            check(f.at(0, 0) == BackColour && rowIs(f, 112, 0, 1023, BackColour),
                  "without its picture the panel shows its plain back colour and no frame");
            check(otherReports().empty(), "the failed load is not reported");
            control->Release();
        }
    }
    return summary();
}

}  // namespace wine_test
