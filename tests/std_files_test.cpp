// Files of the local file system: only a regular file is opened for reading, and nothing
// in its place makes the caller wait.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "automation/failure.h"
#include "hosts/tests/odd_files.h"
#include "platform/std_files.h"

using namespace sorvanel;
namespace fs = std::filesystem;

namespace {

class StdFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("sorvanel-std-files-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "file.ini", std::ios::binary) << "[a]\r\nb=c\r\n";
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_F(StdFiles, OnlyARegularFileOpensForReading) {
    ASSERT_TRUE(test::makeOddFile(test::OddFile::Fifo, folder / "fifo"));
    ASSERT_TRUE(test::makeOddFile(test::OddFile::Folder, folder / "folder"));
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
            ASSERT_FALSE(c.failure) << "opened";
            char bytes[32];
            EXPECT_EQ(std::string(bytes, file->read(bytes, sizeof bytes)), "[a]\r\nb=c\r\n");
        } catch (const Failure& f) {
            EXPECT_EQ(std::optional<std::int32_t>(f.number()), c.failure);
        }
    }
}

TEST_F(StdFiles, ARegularFilesDescriptorBlocksAgainAndStaysInTheProcess) {
    FileDescriptor file = openRegularFile((folder / "file.ini").string());
    ASSERT_GE(file.get(), 0);
    EXPECT_EQ(::fcntl(file.get(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(file.get(), F_GETFD) & FD_CLOEXEC, 0);
    const int number = file.get();
    { FileDescriptor taken(std::move(file)); }
    EXPECT_EQ(::fcntl(number, F_GETFD), -1);  // closed with its last owner
}

}  // namespace
