// The limits of what the control reads: the INI file's size and lines, files that leave the
// host's tree after their names were resolved, and bitmaps whose headers promise more than
// the file holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "automation/failure.h"
#include "bitmap_bytes.h"
#include "geometry/mglobal.h"
#include "headless/headless.h"
#include "hosts/language_table.h"
#include "hosts/tree_host_service.h"
#include "ini/mservice.h"

using namespace sorvanel;
using sorvanel::testing::BitmapFields;
using sorvanel::testing::bitmapFile;
namespace fs = std::filesystem;

namespace {

// A tree with the control's folders, and a folder beside it that the tree must never reach.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::temp_directory_path() / ("sorvanel-limits-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        root = base / "tree";
        for (const char* folder : {"Sorvanel", "Standard", "Language"}) fs::create_directories(root / folder);
        fs::create_directories(base / "outside");
    }
    void TearDown() override { fs::remove_all(base); }

    static void write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

    fs::path base, root;
};

// ---- The INI file's size and lines ----

// Counts the bytes read of each file opened and the files closed again.
class CountingPlatform : public HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    std::unique_ptr<InputFile> openForReading(const std::string& fileName) override {
        ++opened;
        return std::make_unique<Counted>(HeadlessPlatform::openForReading(fileName), *this);
    }

    std::uint64_t bytesRead = 0;
    int opened = 0, closed = 0;

private:
    class Counted : public InputFile {
    public:
        Counted(std::unique_ptr<InputFile> inner, CountingPlatform& p) : inner_(std::move(inner)), p_(p) {}
        ~Counted() override { ++p_.closed; }
        std::size_t read(char* buffer, std::size_t size) override {
            const std::size_t n = inner_->read(buffer, size);
            p_.bytesRead += n;
            return n;
        }

    private:
        std::unique_ptr<InputFile> inner_;
        CountingPlatform& p_;
    };
};

using IniLimits = Files;

constexpr std::size_t Bound = IniStore::MaxFileBytes;
constexpr std::size_t OneRead = 1 << 16;  // what the store asks of a file at a time

std::string lines(int count, std::size_t length) {
    std::string line = "F1=" + std::string(length - 5, 'v') + "\r\n";
    std::string out;
    for (int i = 0; i < count; ++i) out += line;
    return out;
}

TEST_F(IniLimits, ReadingStopsAtTheFirstReadPastEitherLimit) {
    const std::string entry = "[S]\r\nE=";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::optional<std::int32_t> failure;  // nothing: the file loads
        std::int16_t lineCount;
        std::uint64_t mostRead;  // bytes read of the file at most
    } cases[] = {
        {"exactly the bound", [&](const fs::path& f) { write(f, entry + std::string(Bound - entry.size() - 2, 'x') + "\r\n"); },
         std::nullopt, 2, Bound},
        {"one byte over the bound", [&](const fs::path& f) { write(f, entry + std::string(Bound - entry.size() - 1, 'x') + "\r\n"); },
         err::OutOfMemory, 0, Bound + 1},
        {"500 MB without a line end",
         [](const fs::path& f) {
             write(f, "");
             fs::resize_file(f, std::uintmax_t{500} << 20);
         },
         err::OutOfMemory, 0, Bound + 1},
        {"6000 short lines", [](const fs::path& f) { write(f, lines(6000, 100)); }, err::SubscriptOutOfRange, 0,
         5000 * 100 + OneRead},
        {"5000 lines, then one longer than the bound",
         [](const fs::path& f) { write(f, lines(5000, 20) + std::string(Bound, 'x')); }, err::SubscriptOutOfRange, 0,
         5000 * 20 + OneRead},
        {"a CR LF cut between two reads", [](const fs::path& f) { write(f, std::string(OneRead - 1, 'x') + "\r\nE=1"); },
         std::nullopt, 2, OneRead + 4},
        {"a lone CR at the end of a read", [](const fs::path& f) { write(f, std::string(OneRead - 1, 'x') + "\rE=1"); },
         std::nullopt, 2, OneRead + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = root / "Sorvanel" / "Sorvanel.ini";
        c.make(file);
        HostSetup setup;
        setup.tree.emplace(root);
        EffectLog log;
        FaultPlan faults;
        CountingPlatform platform(setup, log, faults);
        Module module(platform);
        try {
            EXPECT_TRUE(OpenIni(module, "Sorvanel\\Sorvanel.ini", true, true));
            EXPECT_FALSE(c.failure) << "loaded";
        } catch (const Failure& f) {
            EXPECT_EQ(std::optional<std::int32_t>(f.number()), c.failure);
            EXPECT_FALSE(module.ini.IsOpen);
            EXPECT_TRUE(module.ini.Lines.empty());  // nothing of a refused file is held
        }
        EXPECT_EQ(module.ini.LineCount, c.lineCount);
        if (c.lineCount == 2) {
            EXPECT_EQ(module.ini.Lines[1].substr(0, 2), "E=");
        }
        EXPECT_LE(platform.bytesRead, c.mostRead);
        EXPECT_EQ(platform.opened, 1);
        EXPECT_EQ(platform.closed, 1);  // the handle went with the failure, or after the read
        EXPECT_TRUE(platform.reports.empty());  // OpenIni leaves a failure to its caller
        fs::remove(file);
    }
}

// The resident memory of this process now and at its most, in bytes.
std::size_t residentNow() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::size_t residentPeak() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

// In a process of its own, whose peak is its own: a show of a huge INI file may take a few
// times the bound, never the file.
[[noreturn]] void showHugeFile(const fs::path& root) {
    HeadlessProcess process;
    process.setup.tree.emplace(root);
    process.create();
    const std::size_t before = residentNow();
    process.show();
    const std::size_t grown = residentPeak() > before ? residentPeak() - before : 0;
    const bool reported = process.platform.reports.size() == 1 &&
                          process.platform.reports[0].procedure == "UserControl_Show" &&
                          process.platform.reports[0].number == err::OutOfMemory;
    std::fprintf(stderr, "the show's peak grew by %zu bytes; %s\n", grown,
                 reported ? "Out of memory reported by UserControl_Show" : "not reported as it should be");
    std::fflush(stderr);
    ::_exit(grown <= 4 * Bound && reported ? 0 : 1);
}

TEST_F(IniLimits, AHugeFileTakesMemoryOfTheBoundNotOfTheFile) {
    const fs::path file = root / "Sorvanel" / "Sorvanel.ini";
    write(file, "");
    fs::resize_file(file, std::uintmax_t{500} << 20);  // sparse: no disk, but 500 MB to read
    EXPECT_EXIT(showHugeFile(root), ::testing::ExitedWithCode(0), "Out of memory reported");
}

// ---- Files that leave the tree after their names were resolved ----

using TreeOpens = Files;

// What a full name reaches when it is opened decides, not how it is spelt.
TEST_F(TreeOpens, ANameInTheTreeOpensOnlyWhenItsFileIsInside) {
    write(root / "Sorvanel" / "Sorvanel.ini", "inside");
    write(base / "outside" / "secret.ini", "outside");
    fs::create_symlink("../Sorvanel/Sorvanel.ini", root / "Standard" / "link-in.ini");
    fs::create_symlink(root / "Sorvanel", root / "abs-in");
    fs::create_symlink(base / "outside" / "secret.ini", root / "Standard" / "link-out.ini");
    fs::create_symlink(base / "outside", root / "folder-out");
    const std::optional<FileTree> tree(FileTree{root});
    const std::string in = fs::canonical(root).string();
    struct Case {
        std::string name;
        std::optional<std::string> bytes;  // nothing: "File not found"
    } cases[] = {
        {in + "/Sorvanel/Sorvanel.ini", "inside"},
        {in + "/Standard/link-in.ini", "inside"},
        {in + "/abs-in/Sorvanel.ini", "inside"},
        {in + "/Standard/link-out.ini", std::nullopt},
        {in + "/folder-out/secret.ini", std::nullopt},
        {in + "/../outside/secret.ini", std::nullopt},    // in the tree's folder by its spelling
        {(base / "outside" / "secret.ini").string(), "outside"},  // no name the tree gave: opened as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const std::unique_ptr<InputFile> file = inputFileOf(openForReading(tree, c.name));
            char bytes[16];
            EXPECT_EQ(std::optional<std::string>(std::string(bytes, file->read(bytes, sizeof bytes))), c.bytes);
        } catch (const Failure& f) {
            EXPECT_FALSE(c.bytes) << "failed with " << f.number();
            EXPECT_EQ(f.number(), err::FileNotFound);
        }
    }
}

// The file leaves between two shows: the second show's resolve refuses the name, and the
// store reopens the name it kept from the first, which must not read the outside file.
TEST_F(TreeOpens, AFileThatBecameALinkOutBetweenTwoShowsIsNotRead) {
    write(base / "outside" / "Sorvanel.ini", "[Machine3]\r\nF1=TRUE\r\n");
    struct Case {
        const char* what;
        fs::path replaced, target;
    } cases[] = {
        {"the file", root / "Sorvanel" / "Sorvanel.ini", base / "outside" / "Sorvanel.ini"},
        {"its folder", root / "Sorvanel", base / "outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root / "Sorvanel");
        fs::create_directories(root / "Sorvanel");
        write(root / "Sorvanel" / "Sorvanel.ini", "[Machine3]\r\nF2=TRUE\r\n");
        HeadlessProcess process;
        process.setup.tree.emplace(root);
        process.setup.parameters[param::CurrentMachine] = std::int32_t{3};
        process.create();
        process.show();
        ElementModel& bar = process.container().model({ElementName::Fußzeile});
        ASSERT_TRUE(bar.keyVisible(2));
        ASSERT_TRUE(process.platform.reports.empty());

        fs::remove_all(c.replaced);
        fs::create_symlink(c.target, c.replaced);
        process.show();
        ASSERT_EQ(process.platform.reports.size(), 1u);
        EXPECT_EQ(process.platform.reports[0].procedure, "OpenIni");
        EXPECT_EQ(process.platform.reports[0].number, err::PathFileAccessError);
        EXPECT_EQ(process.module.ini.FileName, (fs::canonical(root) / "Sorvanel" / "Sorvanel.ini").string());
        EXPECT_EQ(process.module.ini.LineCount, 0);
        for (const std::string& line : process.module.ini.Lines) EXPECT_NE(line, "F1=TRUE");
        EXPECT_FALSE(bar.keyVisible(1));
        EXPECT_TRUE(process.log.of(Effect::Kind::MessageBox).empty());
        fs::remove(c.replaced);
    }
}

// The host's own service, which turns a file into a link out right after resolving its name:
// the open then meets the link. Later resolves of the name refuse it.
class SwappingService : public TreeHostService {
public:
    SwappingService(const std::optional<FileTree>& tree, fs::path outside)
        : TreeHostService(tree, {}), outside_(std::move(outside)) {}
    std::string ResolveFileName(const std::string& name) override {
        std::string full = TreeHostService::ResolveFileName(name);
        if (!swapped_) {
            fs::remove(full);
            fs::create_symlink(outside_, full);
            swapped_ = true;
        }
        return full;
    }

private:
    fs::path outside_;
    bool swapped_ = false;
};

class SwappingPlatform : public HeadlessPlatform {
public:
    SwappingPlatform(HostSetup& setup, EffectLog& log, FaultPlan& faults, fs::path outside)
        : HeadlessPlatform(setup, log, faults), outside_(std::move(outside)) {}
    std::shared_ptr<HostService> createHostService() override {
        return std::make_shared<SwappingService>(setup.tree, outside_);
    }

private:
    fs::path outside_;
};

TEST_F(TreeOpens, AFileSwappedForALinkOutAfterItsResolveIsNotFound) {
    const std::string picture = bitmapFile({});
    struct Case {
        const char* what;
        const char* name;     // as the control asks for it
        fs::path inside;      // below the tree
        std::string bytes;    // of the file and of its twin outside
        // Opens the name as the control or the host does; what it read, if anything, and the
        // messages it showed.
        std::function<std::optional<std::string>(Module&)> open;
    } cases[] = {
        {"the INI file", "Sorvanel\\Sorvanel.ini", "Sorvanel/Sorvanel.ini", "[Machine3]\r\nF1=TRUE\r\n",
         [](Module& m) -> std::optional<std::string> {
             if (!OpenIni(m, "Sorvanel\\Sorvanel.ini", true, false)) return std::nullopt;
             return m.ini.Lines.at(0);
         }},
        {"the background picture", "Standard\\service_1024.bmp", "Standard/service_1024.bmp", picture,
         [](Module& m) -> std::optional<std::string> {
             if (!HoleBild(m, "Standard\\service_1024.bmp")) return std::nullopt;
             return "a picture";
         }},
        {"the language table", "Language\\Sorvanel.lang", "Language/Sorvanel.lang", "[en]\r\n0=Outside\r\n",
         [](Module& m) { return findTable(m.hostService(), "Language\\Sorvanel.lang").bytes; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path outside = base / "outside" / fs::path(c.inside).filename();
        write(root / c.inside, c.bytes);
        write(outside, c.bytes);
        HostSetup setup;
        setup.tree.emplace(root);
        EffectLog log;
        FaultPlan faults;
        SwappingPlatform platform(setup, log, faults, outside);
        Module module(platform);
        EXPECT_EQ(c.open(module), std::nullopt);
        EXPECT_TRUE(fs::is_symlink(root / c.inside));  // the open did meet the link
        EXPECT_TRUE(log.of(Effect::Kind::MessageBox).empty());
        EXPECT_TRUE(platform.reports.empty());
        fs::remove(root / c.inside);
    }
}

// ---- Bitmaps on the headless platform ----

using HeadlessPictures = Files;

TEST_F(HeadlessPictures, ABitmapLoadsOnlyWhenItsHeadersFitTheFile) {
    auto with = [](BitmapFields f, const std::function<void(std::string&)>& change = {}) {
        std::string bytes = bitmapFile(f);
        if (change) change(bytes);
        return bytes;
    };
    auto at = [](std::size_t offset, std::uint32_t value) {
        return [=](std::string& b) { sorvanel::testing::put(b, offset, value, 4); };
    };
    std::ifstream sample(fs::path(SORVANEL_SAMPLE_TREE) / "Standard" / "service_800.bmp", std::ios::binary);
    const std::string runLength{std::istreambuf_iterator<char>(sample), {}};
    const std::size_t plain = bitmapFile({}).size();
    struct Case {
        const char* what;
        std::string bytes;
        std::uintmax_t size = 0;  // more than the bytes: the rest is zeros, not on the disk
        bool loads = false;
    } cases[] = {
        {"24 bits, 4 × 3", with({}), 0, true},
        {"1 bit, 9 × 3: rows padded to four bytes", with({.width = 9, .bits = 1}), 0, true},
        {"8 bits with a palette of 16, top down", with({.height = -3, .bits = 8, .colours = 16}), 0, true},
        {"16 bits with masks", with({.bits = 16, .compression = 3}, [](std::string& b) { b.insert(54, 12, '\0'); b[10] = 66; }),
         0, true},
        {"run-length 8 bits, the sample tree's", runLength, 0, true},
        {"more bytes than the pixels", with({}) + "trailer", 0, true},
        {"cut off by one byte", with({}).substr(0, plain - 1)},
        {"cut off after the headers", with({}).substr(0, 54)},
        {"cut off in the info header", with({}).substr(0, 30)},
        {"nothing but BM", "BM"},
        {"pixels beyond the end", with({}, at(10, static_cast<std::uint32_t>(plain)))},
        {"pixels inside the headers", with({}, at(10, 40))},
        {"pixels inside the colour table", with({.bits = 8}, at(10, 54 + 100))},
        {"zero width", with({.width = 0})},
        {"zero height", with({.height = 0})},
        {"negative width", with({}, at(18, static_cast<std::uint32_t>(-4)))},
        {"absurd dimensions, every pixel there", with({.bits = 1}, [](std::string& b) {
             sorvanel::testing::put(b, 18, 40000, 4);
             sorvanel::testing::put(b, 22, 40000, 4);
             b.resize(62);
         }), std::uintmax_t{62} + 5000u * 40000u},
        {"absurd dimensions, cut off", with({}, [](std::string& b) {
             sorvanel::testing::put(b, 18, 100000, 4);
             sorvanel::testing::put(b, 22, 100000, 4);
         })},
        {"two planes", with({.planes = 2})},
        {"7 bits", with({.bits = 7})},
        {"a palette beyond what 8 bits have", with({.bits = 8, .colours = 300})},
        {"run-length on 24 bits", with({.compression = 1, .imageBytes = 2})},
        {"run-length data beyond the end", with({.bits = 8, .compression = 1, .imageBytes = 64}, [](std::string& b) {
             b.resize(b.size() - 1);
         })},
        {"an unknown info header", with({}, at(14, 41))},
        {"a GIF, by its signature", "GIF89a", 0, true},
        {"no picture", "not a picture"},
    };
    HeadlessProcess process;
    process.setup.tree.emplace(root);
    const fs::path file = fs::canonical(root) / "Standard" / "picture.bmp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(file, c.bytes);
        if (c.size) fs::resize_file(file, c.size);
        try {
            const PictureRef picture = process.platform.loadPicture(file.string());
            EXPECT_TRUE(c.loads) << "loaded";
            EXPECT_EQ(picture->fileName(), file.string());
        } catch (const Failure& f) {
            EXPECT_FALSE(c.loads) << "failed with " << f.number();
            EXPECT_EQ(f.number(), err::InvalidPicture);  // the loader's message for a picture it cannot read
        }
    }
}

}  // namespace
