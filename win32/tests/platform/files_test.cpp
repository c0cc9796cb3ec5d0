// The platform's files on Windows: only a regular file on a disk is opened or written, never
// a device by its name, and a write-back never cuts the file it rewrites.
#include <windows.h>
#include <objbase.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "automation/failure.h"
#include "ini/mservice.h"
#include "module.h"
#include "win32/com/text.h"
#include "win32/platform/win32_platform.h"
#include "win32/tests/platform/check.h"

using namespace sorvanel;
using namespace sorvanel::win32;

using namespace platform_test;

namespace {

// The number of the failure an action ended with, 0 for none.
std::int32_t failureOf(const std::function<void()>& action) { return outcomeOf(action).number; }

std::wstring freshFolder(const wchar_t* name) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + name + L"-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void writeFile(const std::wstring& name, const std::string& bytes) {
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

std::string contentOf(const std::wstring& name) {
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "(none)";
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
}

std::set<std::wstring> namesIn(const std::wstring& folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.insert(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// Names that lead to no regular file on a disk give the outcome of a file that is not there,
// to every open of the platform, and nothing of them is opened.
void devicesAndFoldersAreNoFiles() {
    const std::wstring folder = freshFolder(L"sorvanel-files");
    writeFile(folder + L"Sorvanel.ini", "[Machine3]\r\nF2=TRUE\r\n");
    CreateDirectoryW((folder + L"Standard").c_str(), nullptr);
    const std::string in = narrow(folder);
    const std::string cases[] = {
        "NUL",
        "nul.txt",
        in + "NUL",
        in + "nul.ini",
        in + "Standard\\AUX.bmp",
        in + "Standard\\com1 .bmp",
        "C:\\no\\such\\folder\\prn.ini",
        "CON",
        "CONIN$",
        "COM1",
        "LPT1.txt",
        "\\\\.\\NUL",
        "//./nul",
        in + "Standard",
        in + "Standard\\",
    };
    Win32Platform platform;
    for (const std::string& name : cases) {
        const std::int32_t read = failureOf([&] { platform.openForReading(name); });
        const std::int32_t picture = failureOf([&] { platform.loadPicture(name); });
        const std::int32_t written = failureOf([&] { platform.createForWriting(name); });
        check(read == err::FileNotFound && picture == err::FileNotFound && written == err::FileNotFound,
              "'" + name + "' is a file that is not there to reading, the picture loader and writing (got " +
                  std::to_string(read) + ", " + std::to_string(picture) + ", " + std::to_string(written) + ")");
    }
    std::string bytes;
    const std::int32_t read = failureOf([&] {
        const std::unique_ptr<InputFile> file = platform.openForReading(in + "Sorvanel.ini");
        char buffer[64];
        bytes.assign(buffer, file->read(buffer, sizeof buffer));
    });
    check(read == 0 && bytes == "[Machine3]\r\nF2=TRUE\r\n", "the regular file beside them opens and reads");
    check(failureOf([&] { platform.loadPicture(in + "Sorvanel.ini"); }) == err::InvalidPicture,
          "a regular file that holds no picture is an invalid picture");
    check(namesIn(folder) == std::set<std::wstring>{L"Sorvanel.ini", L"Standard"}, "nothing was made in the folder");
}

const std::string OldBytes = "[Machine3]\r\nF2=TRUE\r\nF5=TRUE\r\n";
const std::string NewLine(64 * 1024, 'n');

// A platform whose written files end in a way the write-back cannot see: the process ends
// after some of the bytes or after all of them, or the close fails before it gets to the file.
enum class Stop { None, KilledHalfway, KilledBeforeClose, CloseFails };

class StoppingPlatform : public Win32Platform {
public:
    explicit StoppingPlatform(Stop stop) : stop_(stop) {}
    std::unique_ptr<OutputFile> createForWriting(const std::string& fileName) override {
        class Stopped : public OutputFile {
        public:
            Stopped(std::unique_ptr<OutputFile> inner, Stop stop) : inner_(std::move(inner)), stop_(stop) {}
            void write(std::string_view bytes) override {
                inner_->write(stop_ == Stop::KilledHalfway ? bytes.substr(0, bytes.size() / 2) : bytes);
                if (stop_ == Stop::KilledHalfway || stop_ == Stop::KilledBeforeClose) TerminateProcess(GetCurrentProcess(), 9);
            }
            void close() override {
                if (stop_ == Stop::CloseFails) throw failure(err::DeviceIOError);
                inner_->close();
            }

        private:
            std::unique_ptr<OutputFile> inner_;
            Stop stop_;
        };
        return std::make_unique<Stopped>(Win32Platform::createForWriting(fileName), stop_);
    }

private:
    Stop stop_;
};

// Opens the INI file, changes a line of it and closes it again, which writes it back.
void writeBack(const std::wstring& file, Stop stop) {
    StoppingPlatform platform(stop);
    Module module(platform);
    if (!OpenIni(module, narrow(file), false, false)) return;
    module.ini.Lines[1] = NewLine;
    module.ini.IsModified = true;
    CloseIni(module);
}

// The write-back in a process of its own, which ends with its exit code.
DWORD writeBackInAChild(const std::wstring& file, Stop stop) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" write-back-child \"" + file + L"\" " +
                           std::to_wstring(static_cast<int>(stop));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child))
        return ~0u;
    WaitForSingleObject(child.hProcess, 60000);
    DWORD code = ~0u;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return code;
}

// Whatever stops a write-back, the file it rewrites stays whole and nothing is left beside it;
// one that runs to its end replaces the file with the new lines and keeps its attributes.
void writeBacksNeverCutTheFile() {
    const std::wstring folder = freshFolder(L"sorvanel-write-back");
    const std::wstring file = folder + L"Sorvanel.ini";
    const struct {
        const char* what;
        Stop stop;
    } stops[] = {
        {"killed after half of the bytes", Stop::KilledHalfway},
        {"killed after all of the bytes, before the close", Stop::KilledBeforeClose},
    };
    for (const auto& s : stops) {
        writeFile(file, OldBytes);
        const DWORD code = writeBackInAChild(file, s.stop);
        check(code == 9 && contentOf(file) == OldBytes,
              std::string("a write-back ") + s.what + " leaves the old file whole (the child ended with " +
                  std::to_string(code) + ", the file holds " + std::to_string(contentOf(file).size()) + " bytes)");
    }
    // A killed process leaves its temporary; the rest must leave nothing.
    for (const std::wstring& name : namesIn(folder))
        if (name != L"Sorvanel.ini") DeleteFileW((folder + name).c_str());

    writeFile(file, OldBytes);
    bool failed = false;
    try {
        writeBack(file, Stop::CloseFails);
    } catch (const Failure&) {
        failed = true;
    }
    check(failed && contentOf(file) == OldBytes && namesIn(folder) == std::set<std::wstring>{L"Sorvanel.ini"},
          "a write-back whose close fails fails, and leaves the old file whole and no temporary");

    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN);
    writeBack(file, Stop::None);
    const std::string expected = "[Machine3]\r\n" + NewLine + "\r\nF5=TRUE\r\n";
    const DWORD attributes = GetFileAttributesW(file.c_str());
    check(contentOf(file) == expected && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) &&
              namesIn(folder) == std::set<std::wstring>{L"Sorvanel.ini"},
          "a whole write-back puts the new lines in the hidden file's place, hidden still (holds " +
              std::to_string(contentOf(file).size()) + " bytes, attributes " + std::to_string(attributes) + ")");
}

}  // namespace

// files-test names|write-back, and the child of write-back.
int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc >= 2 ? argv[1] : L"";
    if (command == L"write-back-child" && argc == 4) {
        writeBack(argv[2], static_cast<Stop>(_wtoi(argv[3])));
        return 0;
    }
    if (command == L"names") {
        devicesAndFoldersAreNoFiles();
    } else if (command == L"write-back") {
        writeBacksNeverCutTheFile();
    } else {
        std::fprintf(stderr, "usage: sorvanel-win32-files-test names|write-back\n");
        return 2;
    }
    return summary();
}
