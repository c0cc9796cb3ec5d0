// The INI store's write-back never cuts the file it rewrites, nor writes where the tree's
// opens would not read: whatever stops it, the file that was there stays whole.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "automation/failure.h"
#include "headless/headless.h"
#include "hosts/tests/odd_files.h"
#include "ini/mservice.h"
#include "platform/std_files.h"

using namespace sorvanel;
namespace fs = std::filesystem;

namespace {

constexpr const char* OldBytes = "[Machine3]\r\nF2=TRUE\r\nF5=TRUE\r\n";
const std::string NewLine(64 * 1024, 'n');  // larger than a stream's buffer

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Whether a file holds the bytes, saying how much of them it holds when it does not.
::testing::AssertionResult holds(const fs::path& file, const std::string& bytes) {
    const std::string content = contentOf(file);
    if (content == bytes) return ::testing::AssertionSuccess();
    std::size_t same = 0;
    while (same < content.size() && same < bytes.size() && content[same] == bytes[same]) ++same;
    return ::testing::AssertionFailure() << file << " holds " << content.size() << " bytes, the first " << same
                                         << " of them as they should be, where it should hold " << bytes.size();
}

// Every name below a folder, links and folders too, as the test left them or found them.
std::set<std::string> namesBelow(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) names.insert(fs::relative(entry.path(), folder));
    return names;
}

// A tree with the control's INI file, and a folder beside it that no write may reach.
class WriteBack : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::temp_directory_path() / ("sorvanel-write-back-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        root = base / "tree";
        fs::create_directories(root / "Sorvanel");
        fs::create_directories(base / "outside");
        std::ofstream(base / "outside" / "Sorvanel.ini", std::ios::binary) << OldBytes;
        std::ofstream(ini(), std::ios::binary) << OldBytes;
        process.setup.tree.emplace(root);
    }
    void TearDown() override { fs::remove_all(base); }

    fs::path ini() const { return root / "Sorvanel" / "Sorvanel.ini"; }
    // The store holds the file with one line changed, to be written back when it closes.
    void openAndChange() {
        ASSERT_TRUE(OpenIni(process.module, "Sorvanel\\Sorvanel.ini", true, false));
        process.module.ini.Lines[1] = NewLine;
        process.module.ini.IsModified = true;
    }
    static std::string newBytes() { return "[Machine3]\r\n" + NewLine + "\r\nF5=TRUE\r\n"; }

    fs::path base, root;
    HeadlessProcess process;
};

// A platform whose written files end the process in the middle of the write-back, as a
// crash or a power cut would: after some of the bytes, or after all of them but before
// the file is closed.
class KillingPlatform : public HeadlessPlatform {
public:
    KillingPlatform(HostSetup& setup, EffectLog& log, FaultPlan& faults, bool afterAll)
        : HeadlessPlatform(setup, log, faults), afterAll_(afterAll) {}
    std::unique_ptr<OutputFile> createForWriting(const std::string& fileName) override {
        class Killed : public OutputFile {
        public:
            Killed(std::unique_ptr<OutputFile> inner, bool afterAll) : inner_(std::move(inner)), afterAll_(afterAll) {}
            void write(std::string_view bytes) override {
                inner_->write(afterAll_ ? bytes : bytes.substr(0, bytes.size() / 2));
                ::kill(::getpid(), SIGKILL);
            }
            void close() override { inner_->close(); }

        private:
            std::unique_ptr<OutputFile> inner_;
            bool afterAll_;
        };
        return std::make_unique<Killed>(HeadlessPlatform::createForWriting(fileName), afterAll_);
    }

private:
    bool afterAll_;
};

TEST_F(WriteBack, AWriteBackKilledMidwayLeavesTheOldFileWhole) {
    ::chmod(ini().c_str(), 0640);
    for (const bool afterAll : {false, true}) {
        SCOPED_TRACE(afterAll ? "killed after all the bytes, before the close" : "killed after half of the bytes");
        ::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            HostSetup setup;
            setup.tree.emplace(root);
            EffectLog log;
            FaultPlan faults;
            KillingPlatform platform(setup, log, faults, afterAll);
            Module module(platform);
            if (!OpenIni(module, "Sorvanel\\Sorvanel.ini", true, false)) ::_exit(3);
            module.ini.Lines[1] = NewLine;
            module.ini.IsModified = true;
            CloseIni(module);
            ::_exit(4);  // the write-back ran to its end: the platform did not kill it
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        EXPECT_TRUE(holds(ini(), OldBytes));
    }
    // Written again, undisturbed: the new lines take the old file's place and its mode.
    openAndChange();
    CloseIni(process.module);
    EXPECT_TRUE(holds(ini(), newBytes()));
    struct stat status;
    ASSERT_EQ(::stat(ini().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(WriteBack, AWriteBackThatFailsLeavesTheOldFileWholeAndNothingElse) {
    const std::set<std::string> before = namesBelow(base);
    for (const char* step : {"file.write", "file.close"}) {
        SCOPED_TRACE(step);
        openAndChange();
        process.faults.add({Verb::Call, step, 0, 1, std::nullopt});
        EXPECT_THROW(CloseIni(process.module), Failure);  // not trapped: the caller's statement fails
        EXPECT_TRUE(holds(ini(), OldBytes));
        EXPECT_EQ(namesBelow(base), before);  // no temporary left behind
        process.module.ini.IsOpen = false;
    }
}

// What stands at the INI file's name, or on the way to it, once the store holds the file:
// the write-back writes nothing there, and nothing outside the tree, and leaves no file.
TEST_F(WriteBack, NoFileThatTheTreesOpenWouldNotReadIsWritten) {
    const fs::path outside = base / "outside";
    struct Case {
        const char* what;
        std::function<void()> put;
        bool fifo = false;
    } cases[] = {
        {"a link to a file outside the tree",
         [&] {
             fs::remove(ini());
             fs::create_symlink(outside / "Sorvanel.ini", ini());
         }},
        {"a link to where nothing is yet, outside the tree",
         [&] {
             fs::remove(ini());
             fs::create_symlink("../../outside/new.ini", ini());
         }},
        {"its folder, a link to one outside the tree",
         [&] {
             fs::remove_all(root / "Sorvanel");
             fs::create_directory_symlink(outside, root / "Sorvanel");
         }},
        {"a FIFO that a reader holds open",
         [&] {
             fs::remove(ini());
             ASSERT_TRUE(test::makeOddFile(test::OddFile::Fifo, ini()));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root / "Sorvanel");
        fs::create_directories(root / "Sorvanel");
        std::ofstream(ini(), std::ios::binary) << OldBytes;
        std::ofstream(outside / "Sorvanel.ini", std::ios::binary) << OldBytes;
        openAndChange();
        c.put();
        const std::set<std::string> before = namesBelow(base);
        // The reader keeps a write to the FIFO from waiting, so that a write there shows; its
        // pipe takes all the bytes.
        const int reader = c.fifo ? ::open(ini().c_str(), O_RDONLY | O_NONBLOCK) : -1;
#ifdef F_SETPIPE_SZ
        if (reader >= 0) ::fcntl(reader, F_SETPIPE_SZ, 1 << 20);
#endif
        CloseIni(process.module);
        char got[16];
        const ssize_t read = reader >= 0 ? ::read(reader, got, sizeof got) : 0;
        if (reader >= 0) ::close(reader);
        EXPECT_LE(read, 0) << "bytes went into the FIFO";
        EXPECT_TRUE(holds(outside / "Sorvanel.ini", OldBytes));
        EXPECT_EQ(namesBelow(base), before);
        EXPECT_FALSE(process.module.ini.IsOpen);
        EXPECT_TRUE(process.platform.reports.empty());
    }
}

}  // namespace
