// The INI store: one file in memory, and the lookups in it.
#include "fixture.h"

#include "ini/mservice.h"

using namespace sorvanel;
using sorvanel::testing::PanelTest;
using sorvanel::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

// These tests call the INI procedures directly on process.module, without creating the control.
// The module has a single store, so a test closes one file before it opens the next.
class Ini : public PanelTest {
protected:
    void SetUp() override { process.setup.tree.emplace(folder); }

    std::string write(const std::string& name, const std::string& bytes) { return tree.write(name, bytes); }
    std::string read(const std::string& name) { return tree.read(name); }
    bool open(const std::string& name, bool showMessage = false) { return OpenIni(process.module, name, true, showMessage); }
    std::string find(const std::string& section, const std::string& entry, bool showMessage = false) {
        return FindeIniEintrag(process.module, section, entry, showMessage);
    }
    const IniStore& store() { return process.module.ini; }
    // Returns the message box texts in the order they were shown, counted from the last clearing
    // of the log.
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const Effect& e : process.log.of(Effect::Kind::MessageBox)) out.push_back(e.text);
        return out;
    }

    TempFolder tree{"ini"};
    const fs::path& folder = tree.path;
};

TEST_F(Ini, LookupsFollowTheMatchingRules) {
    // A header counts only if the whole line equals the section in brackets, ignoring letter case,
    // so the first three look-alikes are passed over and [machine3] is the one found. The search
    // ends at the next header, and a later header of the same name is not visited.
    write("m.ini",
          "; comment\r\n"
          "F1=before any header\r\n"
          "[Machine3] \r\n"
          "F1=trailing blank header\r\n"
          " [Machine3]\r\n"
          "F1=leading blank header\r\n"
          "[ Machine3 ]\r\n"
          "F1=blanks inside\r\n"
          "[machine3]\r\n"
          "F10=ten\r\n"
          "F1 =blank before equals\r\n"
          "f2=lower\r\n"
          "F3= TRUE\r\n"
          "F4=\r\n"
          "F5=a=b\r\n"
          "F6=first\r\n"
          "F6=second\r\n"
          "=empty name\r\n"
          "[Other]\r\n"
          "F7=after the next header\r\n"
          "[MACHINE3]\r\n"
          "F8=second header of the same name\r\n"
          "[Empty]\r\n"
          "[Last]");
    ASSERT_TRUE(open("m.ini"));
    // An empty value stands for two outcomes: the entry was found but holds nothing, as F4 does,
    // or it was not found, as with F7 in Machine3.
    struct Case {
        const char* section;
        const char* entry;
        const char* value;
    };
    // The name must match everything before the first equals sign. F1 therefore finds neither F10
    // nor "F1 " with its blank, while F5 keeps the second equals sign in its value.
    const Case cases[] = {
        {"Machine3", "F10", "ten"},     {"Machine3", "F1", ""},        {"MACHINE3", "F2", "lower"},
        {"Machine3", "f2", "lower"},    {"Machine3", "F3", " TRUE"},   {"Machine3", "F4", ""},
        {"Machine3", "F5", "a=b"},      {"Machine3", "F6", "first"},   {"Machine3", "", "empty name"},
        {"Machine3", "F7", ""},         {"Machine3", "F8", ""},        {"Other", "F7", "after the next header"},
        {"Machine3 ", "F1", ""},        {" Machine3 ", "F1", "blanks inside"},
        {"Empty", "F1", ""},            {"Last", "F1", ""},            {"Missing", "F1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.entry);
        EXPECT_EQ(find(c.section, c.entry), c.value);
    }
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(InputIniBoolean(process.module, "Machine3", "F3", false));  // a blank before TRUE
    EXPECT_TRUE(reports().empty());
}

TEST_F(Ini, AFailedLookupShowsItsMessageOnlyWhenAsked) {
    write("m.ini", "[Footer]\r\nF1=\r\n");
    open("m.ini");
    EXPECT_EQ(find("Footer", "F1", true), "");  // found, though empty: no message
    EXPECT_EQ(find("Footer", "F2", true), "");
    // The section does not exist, but no message was asked for. That leaves only F2's text in the
    // list below, which names the file by its resolved path.
    EXPECT_EQ(find("Machine9", "F1", false), "");
    EXPECT_EQ(messages(), std::vector<std::string>{"Section [Footer] or Entry 'F2' in file '" +
                                                   (folder / "m.ini").string() + "' not found"});
}

TEST_F(Ini, BooleansAreTrueOnlyForTrueInAnyLetterCase) {
    // The whole value is compared, so D fails by its trailing blank, and the numbers 1 and -1 are
    // not true either. X has no entry and falls to false.
    write("m.ini", "[S]\r\nA=TRUE\r\nB=true\r\nC=tRuE\r\nD=TRUE \r\nE=1\r\nF=-1\r\nG=yes\r\nH=\r\n");
    open("m.ini");
    for (auto [entry, expected] : {std::pair{"A", true}, {"B", true}, {"C", true}, {"D", false}, {"E", false},
                                   {"F", false}, {"G", false}, {"H", false}, {"X", false}})
        EXPECT_EQ(InputIniBoolean(process.module, "S", entry, false), expected) << entry;
}

TEST_F(Ini, LinesAreStoredUntrimmedWhateverEndsThem) {
    // CR LF, LF and CR each end a line, and the blank line is kept. The line end after d starts no
    // sixth line.
    write("m.ini", "  a  \r\n\r\nb\nc\rd\r\n");
    EXPECT_TRUE(open("m.ini"));
    ASSERT_EQ(store().LineCount, 5);
    EXPECT_EQ(store().Lines[0], "  a  ");
    EXPECT_EQ(store().Lines[1], "");
    EXPECT_EQ(store().Lines[2], "b");
    EXPECT_EQ(store().Lines[3], "c");
    EXPECT_EQ(store().Lines[4], "d");
    EXPECT_TRUE(store().IsOpen);
    EXPECT_FALSE(store().IsModified);
}

TEST_F(Ini, AnEmptyFileOpensWithNoLines) {
    write("empty.ini", "");
    EXPECT_TRUE(open("empty.ini"));
    EXPECT_EQ(store().LineCount, 0);
    // An empty file opens successfully, so it is the lookup that fails and shows the message.
    EXPECT_EQ(find("S", "E", true), "");
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(Ini, AMissingFileLeavesTheStoreOpenAndEmpty) {
    for (bool showMessage : {true, false}) {
        SCOPED_TRACE(showMessage);
        // The log is cleared so that the second pass does not count the first pass's message.
        process.log.clear();
        EXPECT_FALSE(open("sub\\missing.ini", showMessage));
        // Although open returned false the store counts as open, so the caller still has to close
        // it. Otherwise the next open would read nothing.
        EXPECT_TRUE(store().IsOpen);
        EXPECT_EQ(store().LineCount, 0);
        EXPECT_EQ(store().FileName, (folder / "sub" / "missing.ini").string());
        if (showMessage) EXPECT_EQ(messages(), std::vector<std::string>{"File '" + store().FileName + "' not found"});
        else EXPECT_TRUE(messages().empty());
        CloseIni(process.module);
        EXPECT_FALSE(store().IsOpen);
        EXPECT_FALSE(fs::exists(folder / "sub"));
    }
    EXPECT_TRUE(reports().empty());
}

TEST_F(Ini, OpeningTwiceWithoutClosingReadsNothing) {
    write("a.ini", "[S]\r\nE=a\r\n");
    write("b.ini", "[S]\r\nE=b\r\n");
    EXPECT_TRUE(open("a.ini"));
    // The second open drops the lines of a.ini and takes the name of b.ini without reading it. The
    // lookup below therefore finds nothing until the store has been closed and b.ini opened again.
    EXPECT_FALSE(open("b.ini"));
    EXPECT_EQ(store().LineCount, 0);
    EXPECT_EQ(store().FileName, (folder / "b.ini").string());
    EXPECT_EQ(find("S", "E"), "");
    CloseIni(process.module);
    CloseIni(process.module);  // closed already: nothing happens
    EXPECT_TRUE(open("b.ini"));
    EXPECT_EQ(find("S", "E"), "b");
}

TEST_F(Ini, AFailedResolveKeepsThePreviousName) {
    write("a.ini", "[S]\r\nE=a\r\n");
    open("a.ini");
    CloseIni(process.module);
    fail(Verb::Call, "HostService.ResolveFileName");
    // OpenIni reports the failed resolve and goes on with the name left from a.ini. It reads that
    // file again and returns true, although other.ini was asked for.
    EXPECT_TRUE(open("other.ini"));
    EXPECT_EQ(reported(), std::vector<std::string>{"OpenIni"});
    EXPECT_EQ(find("S", "E"), "a");
}

TEST_F(Ini, FiveThousandLinesLoadAndOneMoreFailsUntrapped) {
    std::string lines;
    for (int i = 1; i < 5000; ++i) lines += "line " + std::to_string(i) + "\r\n";
    write("full.ini", "[S]\r\n" + lines);
    EXPECT_TRUE(open("full.ini"));
    EXPECT_EQ(store().LineCount, 5000);
    CloseIni(process.module);

    write("over.ini", "[S]\r\n" + lines + "E=x\r\n");
    try {
        open("over.ini");
        FAIL() << "the 5001st line must fail";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number(), err::SubscriptOutOfRange);
    }
    // A failed read leaves the store closed and empty, so the caller can open again without
    // calling CloseIni first.
    EXPECT_FALSE(store().IsOpen);
    EXPECT_EQ(store().LineCount, 0);
    EXPECT_TRUE(reports().empty());  // OpenIni traps nothing while it reads
    // The handle went with the failure: the next open reads normally.
    EXPECT_TRUE(open("full.ini"));
    EXPECT_EQ(store().LineCount, 5000);
}

TEST_F(Ini, AReadErrorLeavesTheCallerWithTheFailure) {
    write("a.ini", "[S]\r\n");
    fail(Verb::Call, "file.read");
    // The failure passes through OpenIni to its caller, unlike a failed resolve, which OpenIni
    // reports itself.
    EXPECT_THROW(open("a.ini"), Failure);
    EXPECT_FALSE(store().IsOpen);
}

TEST_F(Ini, ClosingLeavesTheFileByteForByteUnchanged) {
    // The mixed line ends, the bytes above ASCII and the last line without an end would all show a
    // rewrite. None takes place because IsModified is false.
    const std::string bytes = "[S]\r\nE=\xE4\xF6\xFC\r\nlone\nend";
    write("a.ini", bytes);
    open("a.ini");
    CloseIni(process.module);
    EXPECT_EQ(read("a.ini"), bytes);
    EXPECT_FALSE(store().IsOpen);
    EXPECT_EQ(store().LineCount, 4);  // the lines stay after closing
}

TEST_F(Ini, Windows1252TextRoundTrips) {
    // The literal is split after \xDF because the e would otherwise be read as another hex digit.
    // The byte \x80 is the euro sign in Windows-1252.
    write("a.ini", "[Gr\xFC\xDF" "e]\r\nF\xC4=\xE4\xF6\xFC \x80\r\n");
    open("a.ini");
    // Ignoring letter case reaches beyond ASCII: Ü matches ü in the section and ä matches Ä in the
    // entry.
    EXPECT_EQ(find("GRÜßE", "fä"), "äöü €");
    process.module.ini.IsModified = true;  // nothing in the control does this; a host tool might
    CloseIni(process.module);
    EXPECT_EQ(read("a.ini"), "[Gr\xFC\xDF" "e]\r\nF\xC4=\xE4\xF6\xFC \x80\r\n");
}

TEST_F(Ini, WriteBackUsesCrLfAndAFileThatCannotBeCreatedIsSkipped) {
    write("a.ini", "x\ny");
    open("a.ini");
    process.module.ini.IsModified = true;
    CloseIni(process.module);
    // Every line is written with CR LF, so the lone LF is replaced and the last line gains an end
    // it did not have.
    EXPECT_EQ(read("a.ini"), "x\r\ny\r\n");

    open("a.ini");
    process.module.ini.IsModified = true;
    fail(Verb::Call, "file.create");
    // The failed create neither throws nor is reported, and the store is closed all the same.
    CloseIni(process.module);
    EXPECT_FALSE(store().IsOpen);
    EXPECT_TRUE(reports().empty());
}

TEST_F(Ini, AnEmptyStoreNamesItsFileInTheMessage) {
    // No file was opened, so the store has no lines and its name is empty.
    EXPECT_EQ(find("S", "E", true), "");
    EXPECT_EQ(messages(), std::vector<std::string>{"Section [S] or Entry 'E' in file '' not found"});
}

}  // namespace
