// The check of the pages' code blocks against the files they show, on small source trees.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/docs/snippets.h"

using namespace sorvanel;
namespace fs = std::filesystem;

namespace {

// A source tree of its own for each case, made of the files given (name to text).
class Tree {
public:
    // The folder's name holds the process id and the given name, so test processes running side by
    // side keep apart. Two trees alive in one process need different names, as the second would
    // delete the first one's folder.
    explicit Tree(const std::string& name, const std::map<std::string, std::string>& files)
        : root_(fs::path(testing::TempDir()) / ("sorvanel-snippets-" + std::to_string(::getpid()) + "-" + name)) {
        // Clears what an earlier run under the same process id may have left. A leftover file
        // could show up as a page, and a leftover link or FIFO would make its creation fail.
        fs::remove_all(root_);
        fs::create_directories(root_);
        for (const auto& [file, text] : files) write(file, text);
    }
    // The overload with an error code does not throw for a failed removal, which inside a
    // destructor would end the whole test program. A symbolic link in the tree is removed as a
    // link, and what it points to stays.
    ~Tree() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // A copy would share the folder, and the first of the two to go would delete it under the
    // other.
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    const fs::path& root() const { return root_; }
    // Replaces a file that is already there, which lets one tree serve a row of pages. Binary mode
    // keeps LF and CR LF as given, and the temporary stream closes at the end of its statement, so
    // the text is written out before a check reads it.
    void write(const std::string& file, const std::string& text) const {
        fs::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file, std::ios::binary) << text;
    }
    // Each call starts from an empty Outcome, so the blocks and errors returned belong to this one
    // page.
    docs::Outcome check(const std::string& page = "README.md") const {
        docs::Outcome outcome;
        docs::checkPage(FileTree(root_), page, outcome);
        return outcome;
    }

private:
    fs::path root_;
};

// Ends in a line feed, so that a closing fence appended to it starts a line of its own.
const std::string MainCpp = "int main() {\n    return 0;\n}\n";
const std::string MainQml =
    "import QtQuick\n"
    "\n"
    "Window {\n"
    "    //! [item]\n"
    "    CleaningPanel {\n"
    "        //! [size]\n"
    "        width: 1024\n"
    "          \n"
    "        height: 768\n"
    "        //! [size]\n"
    "    }\n"
    "    //! [item]\n"
    "}\n";
const std::string CMakeLists = "project(Host)\n#! [link]\ntarget_link_libraries(host PRIVATE Sorvanel::qt)\n#! [link]\n";
// The region's one line is indented by two, while the page shows it in a list item with fence and
// line indented by three. The two still have to match.
const std::string PageHtml = "<body>\n  <!--! [panel] -->\n  <cleaning-panel seed=\"3\"></cleaning-panel>\n  <!--! [panel] -->\n</body>\n";

}  // namespace

TEST(DocSnippets, ComparesEachMarkedBlockWithTheFileOrRegionItShows) {
    struct Case {
        const char* what;
        std::string page;
        // Counts compared blocks whether they match or not: one differing block and one right one
        // give 2 with a single error. It stays 0 where the file, the region or the block cannot be
        // had.
        int blocks;
        std::vector<std::pair<std::string, std::string>> errors;  // where, and what the error says there
    } cases[] = {
        {"a whole file, its block with a language",
         "Text\n<!-- snippet: a/main.cpp -->\n```cpp\n" + MainCpp + "```\n", 1, {}},
        {"blank lines between the marker and a block without a language, lines ending in CR LF",
         "<!-- snippet: a/main.cpp -->\r\n\r\n\r\n```\r\nint main() {\r\n    return 0;\r\n}\r\n```\r\n", 1, {}},
        {"a region without its indentation, the markers of a region inside it dropped",
         "<!-- snippet: a/Main.qml#item -->\n```qml\nCleaningPanel {\n    width: 1024\n\n    height: 768\n}\n```\n", 1,
         {}},
        {"a region inside another, a line of blanks as an empty line",
         "<!-- snippet: a/Main.qml#size -->\n```qml\nwidth: 1024\n   \nheight: 768\n```\n", 1, {}},
        {"regions of CMake and HTML, one block in a list item",
         "<!-- snippet: a/CMakeLists.txt#link -->\n```cmake\ntarget_link_libraries(host PRIVATE Sorvanel::qt)\n```\n"
         "- the page:\n<!-- snippet: a/page.html#panel -->\n   ```html\n   <cleaning-panel seed=\"3\"></cleaning-panel>\n   ```\n",
         2, {}},
        {"a longer fence around a block that shows a fence",
         "<!-- snippet: a/fence.md -->\n````md\n```\nx\n```\n````\n", 1, {}},
        {"a marker shown inside a code block is an example, not a marker",
         "```md\n<!-- snippet: a/gone.cpp -->\n```\nx\n```\n", 0, {}},
        {"a differing line, and the block after it still checked",
         "<!-- snippet: a/main.cpp -->\n```cpp\nint main() {\n    return 1;\n}\n```\n"
         "<!-- snippet: a/main.cpp -->\n```cpp\n" + MainCpp + "```\n",
         2, {{"README.md:4: ", "the page has \"    return 1;\", a/main.cpp:2 has \"    return 0;\""}}},
        {"a differing line in a region, named by its line in the file",
         "<!-- snippet: a/Main.qml#size -->\n```qml\nwidth: 1024\n\nheight: 600\n```\n", 1,
         {{"README.md:5: ", "a/Main.qml:9 has \"height: 768\""}}},
        {"a region compared with its indentation",
         "<!-- snippet: a/Main.qml#size -->\n```qml\n        width: 1024\n\n        height: 768\n```\n", 1,
         {{"README.md:3: ", "the page has \"        width: 1024\""}}},
        {"a block shorter than its file",
         "<!-- snippet: a/main.cpp -->\n```cpp\nint main() {\n    return 0;\n```\n", 1,
         {{"README.md:5: ", "the block ends before a/main.cpp does, which goes on at a/main.cpp:3 with \"}\""}}},
        {"a block longer than its file",
         "<!-- snippet: a/main.cpp -->\n```cpp\n" + MainCpp + "\n```\n", 1,
         {{"README.md:6: ", "the block goes on past the end of a/main.cpp"}}},
        {"a file that is not there",
         "<!-- snippet: a/gone.cpp -->\n```cpp\n```\n", 0, {{"README.md:1: ", "there is no file a/gone.cpp"}}},
        {"a region that is not there",
         "<!-- snippet: a/Main.qml#footer -->\n```qml\n```\n", 0,
         {{"README.md:1: ", "a/Main.qml has no region [footer]"}}},
        {"a region opened and not closed",
         "<!-- snippet: a/open.cpp#body -->\n```cpp\n```\n", 0,
         {{"README.md:1: ", "the region [body] of a/open.cpp:2 is opened and not closed"}}},
        {"a region marked three times",
         "<!-- snippet: a/thrice.cpp#body -->\n```cpp\n```\n", 0,
         {{"README.md:1: ", "the region [body] of a/thrice.cpp:5 is marked a third time"}}},
        {"a marker followed by text, and one at the end of the page",
         "<!-- snippet: a/main.cpp -->\nText.\n```cpp\n" + MainCpp + "```\n<!-- snippet: a/main.cpp -->\n\n", 0,
         {{"README.md:1: ", "the snippet marker of a/main.cpp is not followed by a code block"},
          {"README.md:8: ", "the snippet marker of a/main.cpp is not followed by a code block"}}},
        {"a code block that is not closed",
         "<!-- snippet: a/main.cpp -->\n```cpp\n" + MainCpp, 0,
         {{"README.md:2: ", "the code block of a/main.cpp is not closed"}}},
        {"a marker written wrongly", "<!-- snippet a/main.cpp -->\n```cpp\n" + MainCpp + "```\n", 0,
         {{"README.md:1: ", "a snippet marker is written <!-- snippet: PATH -->"}}},
        {"a path with .., though it leads back into the tree",
         "<!-- snippet: ../outside.cpp -->\n```cpp\n```\n<!-- snippet: a/../a/main.cpp -->\n```cpp\n" + MainCpp + "```\n", 0,
         {{"README.md:1: ", "../outside.cpp leaves the source tree by .."},
          {"README.md:4: ", "a/../a/main.cpp leaves the source tree by .."}}},
        {"an absolute path", "<!-- snippet: /etc/hostname -->\n```\n```\n", 0,
         {{"README.md:1: ", "/etc/hostname is absolute"}}},
        {"a link that leads out of the tree", "<!-- snippet: a/out.cpp -->\n```cpp\n" + MainCpp + "```\n", 0,
         {{"README.md:1: ", "a/out.cpp leads out of the source tree"}}},
        {"a FIFO, never waited on", "<!-- snippet: a/fifo -->\n```\n```\n", 0,
         {{"README.md:1: ", "a/fifo is no regular file"}}},
        {"a file past the bound", "<!-- snippet: a/huge.txt -->\n```\n```\n", 0,
         {{"README.md:1: ", "a/huge.txt is larger than 4194304 bytes"}}},
        {"a line past the bound", "<!-- snippet: a/wide.txt -->\n```\n```\n", 0,
         {{"README.md:1: ", "a/wide.txt:2 is a line longer than 16384 bytes"}}},
    };
    // Lies beside the tree's root and holds the same text as a/main.cpp. If the link to it were
    // followed, the page's block would match without an error, so the case hangs on where the link
    // leads.
    const fs::path outside = fs::path(testing::TempDir()) / ("sorvanel-snippets-" + std::to_string(::getpid()) + ".cpp");
    std::ofstream(outside) << MainCpp;
    const Tree tree("case", {{"a/main.cpp", MainCpp},
                             {"a/Main.qml", MainQml},
                             {"a/CMakeLists.txt", CMakeLists},
                             {"a/page.html", PageHtml},
                             {"a/fence.md", "```\nx\n```\n"},
                             {"a/open.cpp", "int f() {\n//! [body]\n    return 0;\n}\n"},
                             {"a/thrice.cpp", "//! [body]\nint f();\n//! [body]\nint g();\n//! [body]\n"},
                             {"a/huge.txt", std::string(docs::MaxFileBytes + 1, '\n')},
                             {"a/wide.txt", "x\n" + std::string(docs::MaxLineBytes + 1, 'x') + "\n"}});
    fs::create_symlink(outside, tree.root() / "a/out.cpp");
    // Nothing opens the FIFO for writing, so a plain blocking open for reading would hang the test
    // here instead of failing it.
    ASSERT_EQ(::mkfifo((tree.root() / "a/fifo").c_str(), 0644), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.write("README.md", c.page);
        const docs::Outcome outcome = tree.check();
        EXPECT_EQ(outcome.blocks, c.blocks);
        EXPECT_EQ(outcome.errors.size(), c.errors.size()) << testing::PrintToString(outcome.errors);
        // The loop below indexes both lists by the expected count, so a differing count has to end
        // the case first.
        if (outcome.errors.size() != c.errors.size()) continue;
        for (std::size_t i = 0; i < c.errors.size(); ++i) {
            EXPECT_TRUE(outcome.errors[i].starts_with(c.errors[i].first)) << outcome.errors[i];
            EXPECT_NE(outcome.errors[i].find(c.errors[i].second), std::string::npos) << outcome.errors[i];
        }
    }
    // The tree's destructor removes the link but not this file, which is outside its folder.
    fs::remove(outside);
}

TEST(DocSnippets, ThePagesAreTheReadmeAndTheMarkdownOfDocs) {
    const Tree tree("pages", {{"README.md", "x\n"},
                              {"docs/testing.md", "x\n"},
                              {"docs/building.md", "x\n"},
                              {"docs/images/notes.md", "x\n"},
                              {"docs/pictures.txt", "x\n"},
                              {"src/README.md", "x\n"}});
    EXPECT_EQ(docs::pagesOf(FileTree(tree.root())),
              (std::vector<std::string>{"README.md", "docs/building.md", "docs/testing.md"}));
    // With neither a README.md nor a docs folder the list is empty, and that is no failure.
    const Tree bare("bare", {{"src/main.cpp", MainCpp}});
    EXPECT_TRUE(docs::pagesOf(FileTree(bare.root())).empty());
}

TEST(DocSnippets, APageThatCannotBeReadIsSaidSo) {
    // The text is a single line, so it breaks the line bound as well; the size of the file is what
    // has to be reported.
    const Tree tree("unreadable", {{"docs/huge.md", std::string(docs::MaxFileBytes + 1, 'x')}});
    // The whole message is compared: an error about the page itself carries no PAGE:LINE before
    // it, as there is no line to name.
    EXPECT_EQ(tree.check("docs/gone.md").errors, std::vector<std::string>{"there is no file docs/gone.md"});
    EXPECT_EQ(tree.check("docs/huge.md").errors,
              std::vector<std::string>{"docs/huge.md is larger than 4194304 bytes"});
    EXPECT_EQ(tree.check("../README.md").errors, std::vector<std::string>{"../README.md leaves the source tree by .."});
}
