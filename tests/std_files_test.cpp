// Files of the local file system: only a regular file is opened for reading, and nothing
// in its place makes the caller wait.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "automation/failure.h"
#include "hosts/tests/odd_files.h"
#include "platform/std_files.h"

using namespace sorvanel;
namespace fs = std::filesystem;

namespace {

// Every test gets a fresh folder holding only file.ini. The process id in its name keeps test
// processes that run at the same time apart; the tests of one process run in turn and reuse the
// name.
class StdFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("sorvanel-std-files-" + std::to_string(::getpid()));
        // A run that broke off never reached TearDown, and a later process can have the same id,
        // so whatever lies there is removed before the folder is made.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Binary mode keeps the bytes as written, and the temporary stream is closed at the end of
        // the statement, so all 10 bytes are in the file before a test opens it.
        std::ofstream(folder / "file.ini", std::ios::binary) << "[a]\r\nb=c\r\n";
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_F(StdFiles, OnlyARegularFileOpensForReading) {
    ASSERT_TRUE(test::makeOddFile(test::OddFile::Fifo, folder / "fifo"));
    ASSERT_TRUE(test::makeOddFile(test::OddFile::Folder, folder / "folder"));
    // The targets are relative and are resolved from the link's own folder, so the links hold
    // wherever the temporary folder lies.
    fs::create_symlink("fifo", folder / "link-to-fifo");
    fs::create_symlink("file.ini", folder / "link-to-file");
    struct Case {
        const char* what;
        std::string name;
        std::optional<std::int32_t> failure;  // nothing: it opens and reads the file
    } cases[] = {
        {"a regular file", (folder / "file.ini").string(), std::nullopt},
        {"a link to one", (folder / "link-to-file").string(), std::nullopt},
        {"no such file", (folder / "missing.ini").string(), err::FileNotFound},
        {"a FIFO", (folder / "fifo").string(), err::FileNotFound},
        {"a link to a FIFO", (folder / "link-to-fifo").string(), err::FileNotFound},
        {"a folder", (folder / "folder").string(), err::FileNotFound},
        {"a device", "/dev/null", err::FileNotFound},
        {"a name below a file", (folder / "file.ini" / "x").string(), err::PathFileAccessError},
        {"no name", "", err::BadFileNameOrNumber},
        {"a NUL byte", (folder / "file.ini").string() + std::string(1, '\0'), err::BadFileNameOrNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const std::unique_ptr<InputFile> file = openStdFileForReading(c.name);
            // ASSERT returns from the test, so a name that opens against expectation also ends the
            // remaining cases.
            ASSERT_FALSE(c.failure) << "opened";
            char bytes[32];
            // The arguments are evaluated before the string is built, so read has filled the
            // buffer when its bytes are copied. The buffer is larger than the 10 bytes expected,
            // so that surplus bytes would show too.
            EXPECT_EQ(std::string(bytes, file->read(bytes, sizeof bytes)), "[a]\r\nb=c\r\n");
        } catch (const Failure& f) {
            // Where no failure was expected, c.failure is empty and equals no number, so this one
            // comparison also catches a regular file that failed to open.
            EXPECT_EQ(std::optional<std::int32_t>(f.number()), c.failure);
        }
    }
}

// What is no regular file is not written either, and nothing is written into it: a write
// there could block for ever or feed a device.
TEST_F(StdFiles, OnlyARegularFileIsWritten) {
    for (test::OddFile kind : test::AllOddFiles) {
        SCOPED_TRACE(test::nameOf(kind));
        const fs::path odd = folder / "odd";
        // Each kind takes the same name, so the previous one has to go first; this also keeps the
        // count of entries at the end of the loop the same for each kind.
        fs::remove_all(odd);
        if (!test::makeOddFile(kind, odd)) {
            // Only a device may be impossible to make, since that can need privileges. Any other
            // kind that cannot be made ends the test instead of being skipped.
            ASSERT_EQ(kind, test::OddFile::Device);
            std::cout << "skipped: this process may not make a device\n";
            continue;
        }
        // A reader keeps the open of a FIFO for writing from waiting, so that a write into it shows.
        const int reader = kind == test::OddFile::Fifo ? ::open(odd.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        try {
            const std::unique_ptr<OutputFile> file = createStdFileForWriting(odd.string());
            // The failure may come from creating, writing or closing; the test leaves open which.
            // Only when none of the three throws is the line after them reached.
            file->write("[a]\r\n");
            file->close();
            ADD_FAILURE() << "written";
        } catch (const Failure& f) {
            EXPECT_EQ(f.number(), err::FileNotFound);
        }
        if (reader >= 0) ::close(reader);
        // The two entries are file.ini from SetUp and the odd file itself. A third would be
        // something the refused write left behind, and a single one would mean that the odd file
        // was removed.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2) << "a file was left";
    }
}

TEST_F(StdFiles, WindowsDeviceNamesAreToldInAnyFolderAndWithAnyExtension) {
    const std::pair<const char*, bool> cases[] = {
        {"NUL", true},
        {"nul", true},
        {"NUL.txt", true},
        {"nul.tar.gz", true},
        {"NUL .ini", true},
        {"NUL:", true},
        {"C:\\Sorvanel\\Standard\\nul.bmp", true},
        {"C:NUL", true},
        {"Z:/tree/Language/con.lang", true},
        {"C:\\a\\NUL\\Sorvanel.ini", true},
        {"CON", true},
        {"PRN", true},
        {"AUX.ini", true},
        {"COM1", true},
        {"com9.bmp", true},
        {"LPT1", true},
        {"lpt3.txt", true},
        {"COM\xC2\xB9", true},  // COM¹
        {"LPT\xC2\xB3.log", true},
        {"CONIN$", true},
        {"conout$", true},
        {"\\\\.\\PhysicalDrive0", true},
        {"\\\\.\\C:", true},
        {"//./pipe/sorvanel", true},
        {"\\??\\C:\\Sorvanel.ini", true},
        {"\\\\?\\GLOBALROOT\\Device\\Null", true},
        {"\\\\?\\Volume{0}\\Sorvanel.ini", true},
        {"\\\\?\\C:\\Sorvanel\\Sorvanel.ini", false},
        {"\\\\?\\UNC\\server\\share\\Sorvanel.ini", false},
        {"\\\\server\\share\\Sorvanel.ini", false},
        {"C:\\Sorvanel\\Sorvanel.ini", false},
        {"NULL", false},
        {"null.txt", false},
        {"NUL1", false},
        {"CONSOLE", false},
        {"COM0", false},
        {"COM10", false},
        {"LPT", false},
        {"xNUL", false},
        {"Sorvanel.nul", false},
        {"Sorvanel.NUL.ini", false},
        {"C:\\nul-and-void\\a.ini", false},
        {"", false},
    };
    for (const auto& [name, device] : cases) EXPECT_EQ(isWindowsDeviceName(name), device) << name;
}

TEST_F(StdFiles, ARegularFilesDescriptorBlocksAgainAndStaysInTheProcess) {
    FileDescriptor file = openRegularFile((folder / "file.ini").string());
    ASSERT_GE(file.get(), 0);
    EXPECT_EQ(::fcntl(file.get(), F_GETFL) & O_NONBLOCK, 0);
    // With this flag the descriptor is closed on exec, so a program started from this process does
    // not inherit it.
    EXPECT_NE(::fcntl(file.get(), F_GETFD) & FD_CLOEXEC, 0);
    // The number is noted before the move, since file no longer owns the descriptor afterwards.
    // Nothing may be opened between the inner block and the last check, or the number could be in
    // use again and fcntl would succeed.
    const int number = file.get();
    { FileDescriptor taken(std::move(file)); }
    EXPECT_EQ(::fcntl(number, F_GETFD), -1);  // closed with its last owner
}

}  // namespace
