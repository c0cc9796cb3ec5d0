// The host's file tree cannot be left, and odd files give their defined outcomes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <utility>
#include <unistd.h>

#include "automation/failure.h"
#include "geometry/mglobal.h"
#include "ini/mservice.h"
#include "hosts/file_tree.h"
#include "headless/headless.h"
#include "hosts/tests/odd_files.h"

using namespace sorvanel;
namespace fs = std::filesystem;

namespace {

// A tree with the control's INI file and a folder beside it that the tree must never reach.
class Tree : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test processes that run side by side out of each
        // other's folders. Whatever an earlier run left under the same name is removed first.
        base = fs::temp_directory_path() / ("sorvanel-tree-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        root = base / "tree";
        fs::create_directories(root / "Sorvanel");
        fs::create_directories(root / "Standard");
        fs::create_directories(base / "outside");
        // This file would show key F1 of machine 3, the machine the OddFiles fixture selects, so a
        // visible F1 is proof that the outside was read.
        write(base / "outside" / "secret.ini", "[Machine3]\r\nF1=TRUE\r\n");
    }
    void TearDown() override { fs::remove_all(base); }

    // Binary mode keeps CR LF and NUL bytes as given. The temporary stream closes at the end of
    // the statement, so the bytes are in the file before the next step reads it. The file's folder
    // must exist already.
    static void write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
    void ini(const std::string& bytes) { write(root / "Sorvanel" / "Sorvanel.ini", bytes); }

    fs::path base, root;
};

using FileTreeNames = Tree;

TEST_F(FileTreeNames, NamesThatWouldLeaveTheTreeAreRefused) {
    fs::create_directories(root / "a");
    fs::create_symlink("../outside", root / "link-out");
    fs::create_symlink(base / "outside" / "secret.ini", root / "file-out");
    // A relative link target counts from the link's own folder: from root/a, two steps up is base,
    // so this names base/outside/new.ini, which does not exist. Refusing it takes following the
    // link even though nothing is at its end.
    fs::create_symlink("../../outside/new.ini", root / "a" / "dangling-out");  // a written file would land outside
    fs::create_symlink("loop", root / "loop");
    fs::create_symlink("../../../..", root / "a" / "up");
    const FileTree tree(root);
    struct Case {
        std::string name;
        std::int32_t number;
    };
    // The third name climbs out and comes back to a place inside, and is refused all the same: the
    // climb decides, not the end point. Names with a NUL are built with an explicit length, since
    // a plain literal would end at the NUL and test a shorter name.
    const Case cases[] = {
        {"..\\outside\\secret.ini", err::PathFileAccessError},
        {"a\\..\\..\\outside\\secret.ini", err::PathFileAccessError},
        {"Sorvanel\\..\\..\\tree\\Sorvanel\\Sorvanel.ini", err::PathFileAccessError},
        {"\\etc\\passwd", err::PathFileAccessError},
        {"/etc/passwd", err::PathFileAccessError},
        {"\\\\server\\share\\Sorvanel.ini", err::PathFileAccessError},
        {"C:\\Windows\\win.ini", err::PathFileAccessError},
        {"c:Sorvanel.ini", err::PathFileAccessError},
        {"link-out\\secret.ini", err::PathFileAccessError},
        {"LINK-OUT\\secret.ini", err::PathFileAccessError},
        {"file-out", err::PathFileAccessError},
        {"a\\dangling-out", err::PathFileAccessError},
        {"a\\up\\etc\\passwd", err::PathFileAccessError},
        {"loop", err::PathFileAccessError},
        {std::string("Sorvanel\\Sorvanel.ini\0.txt", 25), err::BadFileNameOrNumber},
        {std::string("\0", 1), err::BadFileNameOrNumber},
        {"", err::BadFileNameOrNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // A name that resolves is a failure of its own. ADD_FAILURE does not end the test, so
            // the remaining names are still tried.
            const std::string resolved = tree.resolve(c.name);
            ADD_FAILURE() << "resolved to " << resolved;
        } catch (const Failure& f) {
            EXPECT_EQ(f.number(), c.number);
            EXPECT_EQ(f.source(), "HostService");
        }
    }
}

TEST_F(FileTreeNames, NamesInsideResolveWhateverTheyPassThrough) {
    fs::create_directories(root / "a");
    // The target counts from root/a, so this link leads to root/Sorvanel and stays inside,
    // although it starts with a step up.
    fs::create_symlink("../Sorvanel", root / "a" / "link-in");
    fs::create_symlink(root / "Standard", root / "abs-in");
    fs::create_symlink("missing.ini", root / "Sorvanel" / "dangling-in");
    fs::create_directories(root / u8"Größe");
    const FileTree tree(root);
    // The temporary folder may itself be reached through a link, and resolve answers with the
    // canonical root in front, so the expected names are built on that.
    const std::string canonical = fs::canonical(root).string();
    // Parts that exist come back in the case they have on disk, parts that are missing keep the
    // case asked for, and links keep their own name instead of their target's. No INI file or
    // picture is written here, so even the ordinary names resolve without a file.
    const std::pair<const char*, std::string> cases[] = {
        {"Sorvanel\\Sorvanel.ini", "/Sorvanel/Sorvanel.ini"},
        {"sorvanel\\..\\SORVANEL\\.\\Sorvanel.ini", "/Sorvanel/Sorvanel.ini"},
        {"a\\link-in\\Sorvanel.ini", "/a/link-in/Sorvanel.ini"},
        {"abs-in\\service_800.bmp", "/abs-in/service_800.bmp"},
        {"Sorvanel\\dangling-in", "/Sorvanel/dangling-in"},
        {"Missing\\Folder\\x.ini", "/Missing/Folder/x.ini"},  // a missing file still resolves
        {"GRÖßE\\x.ini", "/Größe/x.ini"},                      // names are UTF-8, letter case ignored
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(tree.resolve(name), canonical + expected) << name;
}

// A run with start-up, show and a look at the state, as its effects read.
std::vector<std::string> effectsOfARun(const fs::path& tree) {
    // Each call starts a fresh process, so nothing kept from one run can colour the next and two
    // results differ only by what the tree holds.
    HeadlessProcess process;
    process.setup.tree.emplace(tree);
    process.setup.parameters[param::CurrentMachine] = std::int32_t{3};
    process.setup.parameters[param::Resolution] = std::int32_t{1024};
    process.setup.parameters[param::BackgroundPicture] = Boolean{true};
    process.create();
    process.show();
    process.dump();
    // As JSON text the effects compare with a plain ==, and a mismatch prints readable lines.
    std::vector<std::string> lines;
    for (const Effect& e : process.log.effects()) lines.push_back(e.toJson());
    return lines;
}

// A FIFO, a device or a folder where the INI file or the background picture should be is a
// file that is not there: the run goes on at once and does what it does without the file.
TEST_F(Tree, WhatIsNoRegularFileIsAFileThatIsNotThere) {
    const std::pair<fs::path, std::string> files[] = {
        {root / "Sorvanel" / "Sorvanel.ini", "[Machine3]\r\nF2=TRUE\r\n"},
        {root / "Standard" / "service_1024.bmp", "BM"},
    };
    for (const auto& [file, bytes] : files) {
        // Both files are written anew each round, which restores the one removed in the round
        // before. Only the file under test is then absent.
        for (const auto& [each, itsBytes] : files) write(each, itsBytes);
        fs::remove(file);
        // The run without the file is the yardstick: each odd file put in its place must give
        // exactly these effects.
        const std::vector<std::string> missing = effectsOfARun(root);
        for (test::OddFile kind : test::AllOddFiles) {
            SCOPED_TRACE(std::string(test::nameOf(kind)) + " as " + file.filename().string());
            // Making a device node can need rights the process lacks, so only that kind may be
            // skipped. Failing to make another kind ends the test.
            if (!test::makeOddFile(kind, file)) {
                ASSERT_EQ(kind, test::OddFile::Device) << "cannot make " << file;
                std::cout << "skipped: this process may not make a device\n";
                continue;
            }
            // Opening a FIFO for reading normally waits for a writer, and none comes here, so a
            // run that opened it that way would hang instead of failing.
            EXPECT_EQ(effectsOfARun(root), missing);
            fs::remove(file);
        }
    }
}

// A host service that lets the file it resolved vanish before the control opens it.
class VanishingHost : public HostService {
public:
    explicit VanishingHost(std::shared_ptr<HostService> inner) : inner_(std::move(inner)) {}
    void ExecuteFunction(std::int32_t number) override { inner_->ExecuteFunction(number); }
    // The name is resolved first, so a refusal leaves before anything is removed. Removing a file
    // that is not there is no error, and the caller still gets the full name.
    std::string ResolveFileName(const std::string& name) override {
        std::string full = inner_->ResolveFileName(name);
        fs::remove(full);
        return full;
    }

private:
    std::shared_ptr<HostService> inner_;
};

class VanishingPlatform : public HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    std::shared_ptr<HostService> createHostService() override {
        // The qualified call reaches the base class's version; an unqualified one would call this
        // override again without end.
        return std::make_shared<VanishingHost>(HeadlessPlatform::createHostService());
    }
};

class OddFiles : public Tree {
protected:
    // Creates the control but does not show it. Changes to the setup, such as another exeName,
    // belong before this call, and bar() is used after it.
    HeadlessProcess& start() {
        process.setup.tree.emplace(root);
        process.setup.parameters[param::CurrentMachine] = std::int32_t{3};
        process.setup.parameters[param::Resolution] = std::int32_t{1024};
        process.create();
        return process;
    }
    ElementModel& bar() { return process.container().model({ElementName::Fußzeile}); }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const Effect& e : process.log.of(Effect::Kind::MessageBox)) out.push_back(e.text);
        return out;
    }

    HeadlessProcess process;
};

TEST_F(OddFiles, AMegabyteLineIsAnOrdinaryLine) {
    const std::string huge(1 << 20, 'x');
    // F2 holds a megabyte of x instead of TRUE, so its key stays hidden, while F5 after it is
    // still read. The two section lines and three entries make the LineCount of 5.
    ini("[Machine3]\r\nF2=" + huge + "\r\nF5=TRUE\r\n[Footer]\r\nF5=" + huge + "\r\n");
    start().show();
    EXPECT_FALSE(bar().keyVisible(2));
    EXPECT_TRUE(bar().keyVisible(5));
    EXPECT_EQ(bar().keyPicture(5), huge);
    EXPECT_EQ(process.module.ini.LineCount, 5);
    EXPECT_TRUE(process.platform.reports.empty());
}

TEST_F(OddFiles, AFileOfNulBytesHoldsOneLineThatNoLookupMatches) {
    // Without a line end, all 65536 bytes form a single line, and its size shows that a NUL does
    // not end it.
    ini(std::string(64 * 1024, '\0'));
    start().show();
    EXPECT_EQ(process.module.ini.LineCount, 1);
    EXPECT_EQ(process.module.ini.Lines[0].size(), 64u * 1024);
    for (int k = 1; k <= 10; ++k) EXPECT_FALSE(bar().keyVisible(k)) << k;
    EXPECT_EQ(FindeIniEintrag(process.module, std::string(1, '\0'), "", true), "");
    // Counted after both the show and the lookup above, so the two together give one message.
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_TRUE(process.platform.reports.empty());
}

TEST_F(OddFiles, ALinkOutOfTheTreeIsRefusedAndNothingOutsideIsRead) {
    fs::create_symlink(base / "outside" / "secret.ini", root / "Sorvanel" / "Sorvanel.ini");
    start().show();
    EXPECT_FALSE(bar().keyVisible(1));
    EXPECT_EQ(process.module.ini.LineCount, 0);
    // An assertion that ends the test, because the next lines index the first report.
    ASSERT_EQ(process.platform.reports.size(), 1u);
    EXPECT_EQ(process.platform.reports[0].procedure, "OpenIni");
    EXPECT_EQ(process.platform.reports[0].number, err::PathFileAccessError);
    EXPECT_FALSE(process.module.ini.IsOpen);
}

TEST_F(Tree, ATreeFolderNamedWithANulIsABadName) {
    // Cut short at the NUL, each would name a folder that is there.
    const std::string folders[] = {root.string() + std::string("\0/../outside", 12), std::string("\0/etc", 5),
                                   std::string("/etc\0", 5)};
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        try {
            // Braces are needed: with parentheses this line would declare a function taking a path
            // named folder, and no tree would be built.
            FileTree tree{fs::path(folder)};
            ADD_FAILURE() << "the tree's folder is " << tree.root();
        } catch (const BadName& e) {
            std::string shown = folder;
            // The message spells the NUL as a backslash and a zero, so the expected text does too.
            // Each folder holds just one NUL.
            shown.replace(shown.find('\0'), 1, "\\0");
            EXPECT_EQ(std::string(e.what()), "the name \"" + shown + "\" holds a NUL character");
        }
    }
}

TEST_F(OddFiles, AModuleNameWithANulByteIsRefused) {
    // The length of 11 covers eight letters, the NUL and two dots. It is set before start(), which
    // creates the control.
    process.setup.exeName = std::string("Sorvanel\0..", 11);
    start().show();
    ASSERT_EQ(process.platform.reports.size(), 1u);
    EXPECT_EQ(process.platform.reports[0].procedure, "OpenIni");
    EXPECT_EQ(process.platform.reports[0].number, err::BadFileNameOrNumber);
}

TEST_F(OddFiles, AFileThatVanishesAfterItsNameWasResolvedIsNotFound) {
    ini("[Machine3]\r\nF2=TRUE\r\n");
    write(root / "Standard" / "service_1024.bmp", "BM");
    HostSetup setup;
    setup.tree.emplace(root);
    EffectLog log;
    FaultPlan faults;
    // The platform is given the setup, log and fault plan by reference, so they are declared first
    // and outlive it and the module.
    VanishingPlatform platform(setup, log, faults);
    Module module(platform);

    EXPECT_FALSE(OpenIni(module, "Sorvanel\\Sorvanel.ini", true, true));
    const std::string full = (fs::canonical(root) / "Sorvanel" / "Sorvanel.ini").string();
    // A file not found leaves the store open with no lines, unlike a refused name, which leaves it
    // closed. Lookups then answer with an empty string, and CloseIni is still called.
    EXPECT_TRUE(module.ini.IsOpen);
    EXPECT_EQ(module.ini.LineCount, 0);
    EXPECT_EQ(FindeIniEintrag(module, "Machine3", "F2", false), "");
    CloseIni(module);
    EXPECT_FALSE(module.ini.IsOpen);
    EXPECT_FALSE(fs::exists(full));  // closing wrote nothing back

    EXPECT_EQ(HoleBild(module, "Standard\\service_1024.bmp"), nullptr);
    std::vector<std::string> shown;
    for (const Effect& e : log.of(Effect::Kind::MessageBox)) shown.push_back(e.text);
    // The whole list is compared, in order: one message from OpenIni, one from HoleBild, and none
    // from the lookup in between. Both quote the full resolved name, not the one asked for.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "File '" + full + "' not found",
                         "Picture '" + (fs::canonical(root) / "Standard" / "service_1024.bmp").string() +
                             "' can not be loaded !",
                     }));
    EXPECT_TRUE(platform.reports.empty());
}

}  // namespace
