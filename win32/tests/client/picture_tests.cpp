// The background picture branch: the system's picture loader, and the message box
// that tells the operator when the picture cannot be loaded.

#include <windows.h>
#include <objbase.h>
#include <psapi.h>
#include <winioctl.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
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

// A bitmap file of 8-bit run-length data that ends at once, with a palette of black: a few
// bytes for a picture of any size.
void writeRunLengthBitmap(const std::wstring& path, LONG width, LONG height) {
    const BYTE end[] = {0, 1};
    const RGBQUAD palette[256] = {};
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + sizeof palette;
    file.bfSize = file.bfOffBits + sizeof end;
    BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), width, height, 1, 8, BI_RLE8, sizeof end, 3780, 3780, 0, 0};
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(h, &file, sizeof file, &written, nullptr);
    WriteFile(h, &info, sizeof info, &written, nullptr);
    WriteFile(h, palette, sizeof palette, &written, nullptr);
    WriteFile(h, end, sizeof end, &written, nullptr);
    CloseHandle(h);
}

// A 32-bit bitmap file of width x height whose pixels are all there, as a sparse file that
// costs the disk next to nothing: as long as its header says, or as long as given.
void writeSparseBitmap(const std::wstring& path, LONG width, LONG height, ULONGLONG fileBytes = 0) {
    const DWORD header = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    const ULONGLONG pixels = 4ull * static_cast<ULONGLONG>(width) * static_cast<ULONGLONG>(height);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = header;
    file.bfSize = static_cast<DWORD>(header + pixels);
    BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, static_cast<DWORD>(pixels), 3780, 3780, 0, 0};
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &written, nullptr);  // where the file system has it
    WriteFile(h, &file, sizeof file, &written, nullptr);
    WriteFile(h, &info, sizeof info, &written, nullptr);
    LARGE_INTEGER size;
    size.QuadPart = static_cast<LONGLONG>(fileBytes ? fileBytes : header + pixels);
    SetFilePointerEx(h, size, nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    CloseHandle(h);
}

// Bits into a byte string, first bit lowest, as deflate packs them.
class BitWriter {
public:
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) put((value >> i) & 1);
    }
    // A Huffman code goes out from its highest bit.
    void code(std::uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i) put((value >> i) & 1);
    }
    std::string take() { return std::move(bytes_); }

private:
    void put(std::uint32_t bit) {
        if (used_ == 0) bytes_.push_back('\0');
        bytes_.back() = static_cast<char>(bytes_.back() | (bit << used_));
        used_ = (used_ + 1) % 8;
    }
    std::string bytes_;
    int used_ = 0;
};

// A zlib stream of count zero bytes: one literal, then copies of 258 bytes from one back,
// in a block of deflate's fixed codes (about 13 bits for every 258 bytes).
std::string zlibOfZeros(std::uint64_t count) {
    BitWriter out;
    out.bits(1, 1);  // the last block
    out.bits(1, 2);  // fixed codes
    std::uint64_t done = 0;
    if (count > 0) {
        out.code(0x30, 8);  // the literal 0
        done = 1;
    }
    for (; count - done >= 258; done += 258) {
        out.code(0xC5, 8);  // length 258
        out.code(0, 5);     // distance 1
    }
    for (; done < count; ++done) out.code(0x30, 8);
    out.code(0, 7);  // the end of the block
    std::string stream = "\x78\x01" + out.take();
    // Adler-32 of zeros: the first sum stays 1, the second grows by 1 a byte.
    const std::uint32_t adler = static_cast<std::uint32_t>(count % 65521) << 16 | 1;
    for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<char>(adler >> shift));
    return stream;
}

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

std::string bigEndian(std::uint32_t value) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
    return out;
}

std::string pngChunk(const std::string& type, const std::string& data) {
    return bigEndian(static_cast<std::uint32_t>(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A whole PNG of width x height black pixels, one bit each: a few hundred kilobytes that
// decode to width x height pixels.
void writeBlackPng(const std::wstring& path, std::uint32_t width, std::uint32_t height) {
    const std::string header = bigEndian(width) + bigEndian(height) + std::string("\x01\x00\x00\x00\x00", 5);
    const std::uint64_t rowBytes = 1 + (width + 7) / 8;  // the filter byte, then the row
    const std::string png = "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) +
                            pngChunk("IDAT", zlibOfZeros(rowBytes * height)) + pngChunk("IEND", "");
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(h, png.data(), static_cast<DWORD>(png.size()), &written, nullptr);
    CloseHandle(h);
}

// The most memory the process has held so far, in megabytes: its working set and its
// private bytes.
struct PeakMemory {
    double workingSet = 0, privateBytes = 0;
};

PeakMemory peakMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return {};
    return {static_cast<double>(counters.PeakWorkingSetSize) / 1e6, static_cast<double>(counters.PeakPagefileUsage) / 1e6};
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

// At 1024 x 768 the background may claim twice the panel each way, 2048 x 1536; past that
// it is refused by its header before the system's loader sees it, with the outcome of a
// picture that cannot be loaded, and whatever its file holds it costs the process no memory.
void picturesByTheirHeader(const std::wstring& picturePath) {
    struct Case {
        const char* what;
        void (*write)(const std::wstring& path);
        bool loads;
    } cases[] = {
        {"a run-length bitmap of 2048 x 1536", [](const std::wstring& p) { writeRunLengthBitmap(p, 2048, 1536); }, true},
        {"a run-length bitmap of 2049 x 1536", [](const std::wstring& p) { writeRunLengthBitmap(p, 2049, 1536); }, false},
        {"a run-length bitmap of 2048 x 1537", [](const std::wstring& p) { writeRunLengthBitmap(p, 2048, 1537); }, false},
        {"a run-length bitmap stored top row first, of 2048 x 1537",
         [](const std::wstring& p) { writeRunLengthBitmap(p, 2048, -1537); }, false},
        {"a PNG of 16000 x 16000 in a few hundred kilobytes",
         [](const std::wstring& p) { writeBlackPng(p, 16000, 16000); }, false},
        {"a sparse bitmap of 768 MB, 16384 x 12288 at 32 bits",
         [](const std::wstring& p) { writeSparseBitmap(p, 16384, 12288); }, false},
        {"a bitmap of 40 x 30 at the head of a sparse file of 768 MB",
         [](const std::wstring& p) { writeSparseBitmap(p, 40, 30, 768ull << 20); }, false},
    };
    for (const Case& c : cases) {
        c.write(picturePath);
        resetHost();
        BoxWatcher watcher(GetCurrentThreadId());
        IUnknown* control = createControl();
        const SeenBox box = watcher.result();
        const std::string what = std::string("the background ") + c.what;
        if (c.loads) {
            check(!box.seen, what + " loads without a message");
        } else {
            check(box.seen && box.text == L"Picture '" + picturePath + L"' can not be loaded !",
                  what + " is refused with the message of a picture that cannot be loaded: " + narrow(box.text.c_str()));
        }
        if (control) {
            const Frame f = drawControl(control, 1024, 768);
            check((f.at(0, 0) == rgb(0, 0, 0)) == c.loads && f.at(1023, 767) == (c.loads ? rgb(0, 0, 0) : BackColour),
                  what + (c.loads ? " is the background" : " leaves the plain back colour"));
            check(otherReports().empty(), what + ": nothing is reported");
            control->Release();
        }
    }
    DeleteFileW(picturePath.c_str());
    const PeakMemory peak = peakMemory();
    std::printf("peak memory of the process: working set %.1f MB, private bytes %.1f MB\n", peak.workingSet,
                peak.privateBytes);
    check(peak.workingSet > 0 && peak.workingSet < 100 && peak.privateBytes < 100,
          "the process never held 100 MB, whatever the pictures claimed");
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
    picturesByTheirHeader(picturePath);
    return summary();
}

}  // namespace wine_test
