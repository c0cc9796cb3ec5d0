// Index strings, the lookup of an entry in a language table, and the text a label shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <vector>

#include <unistd.h>

#include "automation/failure.h"
#include "hosts/language_table.h"
#include "hosts/tests/odd_files.h"
#include "hosts/tree_host_service.h"

using namespace sorvanel;

// An index string needs the "@", a module and an entry; if one is absent, the text is an ordinary
// caption. In "@Lang.Lib.12" the last dot divides, so the module itself may hold dots.
TEST(IndexString, NamesModuleAndEntry) {
    struct Case {
        const char* text;
        const char* module;  // nullptr: no index string
        const char* entry;
    } cases[] = {
        {"@Sorvanel.0", "Sorvanel", "0"},
        {"@M.1", "M", "1"},
        {"@Lang.Lib.12", "Lang.Lib", "12"},  // the last dot divides module and entry
        {"Sorvanel.0", nullptr, nullptr},
        {"@Sorvanel", nullptr, nullptr},
        {"@.0", nullptr, nullptr},
        {"@Sorvanel.", nullptr, nullptr},
        {"@", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto index = parseIndexString(c.text);
        // Ends the test on a mismatch, so the comparisons below never read an index that is not
        // there.
        ASSERT_EQ(index.has_value(), c.module != nullptr);
        if (!index) continue;
        EXPECT_EQ(index->module, c.module);
        EXPECT_EQ(index->entry, c.entry);
    }
    EXPECT_EQ(languageTableName("Sorvanel"), "Language\\Sorvanel.lang");
}

// Covers how names match, what is kept of a value, where a section ends, and the length limit from
// both sides. A section that comes twice counts as one: entry 1 is found in the second en although
// the first lacks it. A header over the limit opens no section, so the entry after it still
// belongs to en.
TEST(LanguageTable, FindsTheEntryOfTheSection) {
    // With "0=" before it this makes a line of 4096 bytes, exactly the limit. One more x makes the
    // entry missing.
    const std::string longest(4094, 'x');
    // The entry 00 stands before 0, so a match by beginning alone would find the wrong text. The
    // literal is divided after \x9C because the b and e that follow would be read as further
    // hexadecimal digits.
    const std::string t = "; note\r\n[de]\r\n0=Bildschirmreinigung\r\n[en]\r\n00=zero zero\r\n0=Screen cleaning\r\n"
                          "1= spaced \r\n2=a=b\r\n\xC3\x9C" "berschrift=Heading\r\n[fr]\r\n";
    struct Case {
        const char* what;
        std::string table;
        const char* section;
        const char* entry;
        const char* expected;  // nullptr: none
    } cases[] = {
        {"entry of the section", t, "en", "0", "Screen cleaning"},
        {"a longer name that starts alike", t, "en", "00", "zero zero"},
        {"section and entry in any case", t, "DE", "0", "Bildschirmreinigung"},
        {"entry in any case, letters beyond ASCII too", t, "EN", "\xC3\xBC" "BERSCHRIFT", "Heading"},
        {"value untrimmed, line end dropped", t, "en", "1", " spaced "},
        {"the first = ends the name", t, "en", "2", "a=b"},
        {"not an entry of the next section", t, "de", "1", nullptr},
        {"empty section", t, "fr", "0", nullptr},
        {"no such section", t, "ar", "0", nullptr},
        {"no name", "[en]\n=orphan\n", "en", "", nullptr},
        {"LF lines, the last without a line end", "[en]\n0=Zero\n1=One", "en", "1", "One"},
        {"a section that comes twice", "[en]\n0=a\n[de]\n1=b\n[en]\n1=c\n", "en", "1", "c"},
        {"UTF-8 with byte order mark", "\xEF\xBB\xBF[fr]\n0=Nettoyage de l'\xC3\xA9" "cran\n", "fr", "0",
         "Nettoyage de l'\xC3\xA9" "cran"},
        {"a byte order mark inside belongs to its line", "[en]\n\xEF\xBB\xBF" "0=x\n", "en", "0", nullptr},
        {"empty table", "", "en", "0", nullptr},
        {"a line of the longest length", "[en]\n0=" + std::string(4094, 'x') + "\n", "en", "0", longest.c_str()},
        {"... with CR LF", "[en]\r\n0=" + std::string(4094, 'x') + "\r\n", "en", "0", longest.c_str()},
        {"... as the first line, after a byte order mark", "\xEF\xBB\xBF" "[en]\n" + std::string(4097, ';'), "en", "x",
         nullptr},
        {"a line one byte longer is no entry", "[en]\n0=" + std::string(4095, 'x') + "\n", "en", "0", nullptr},
        {"nor a header", "[en]\n[de]" + std::string(4093, ' ') + "\n0=Zero\n", "en", "0", "Zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto found = tableEntry(c.table, c.section, c.entry);
        // On an unexpected hit the message shows the text that was found.
        ASSERT_EQ(found.has_value(), c.expected != nullptr) << found.value_or("");
        if (found) {
            EXPECT_EQ(*found, c.expected);
        }
    }
}

// A table read in pieces keeps little of a line too long, and every look-up finds in it what
// it finds in the whole table.
TEST(TableBytes, KeepsOnlyWhatTellsALineIsTooLong) {
    // One mebibyte in a single line, far over the limit.
    const std::string huge(1 << 20, 'x');
    // The long lines stand in each place that matters: as an entry between good ones, as a name
    // before its "=", as an unclosed header, and as a last line that ends in CR without LF. Lines
    // of exactly 4096 bytes, one of them behind a byte-order mark, must come through whole, while
    // "2=" with 4095 bytes is one too long.
    const std::string tables[] = {
        "\xEF\xBB\xBF[en]\r\n0=" + std::string(4094, 'a') + "\r\n1=" + huge + "\r\n2=" + std::string(4095, 'b') +
            "\r\n3=Three\r\n",
        "\xEF\xBB\xBF" "0=" + std::string(4094, 'c') + "\n[en]\n" + huge + "=1\n[de" + huge + "\n0=Zero\n1=\r\r\n",
        "[en]\n0=" + huge + "\r",
    };
    for (const std::string& table : tables) {
        // Pieces of one byte split each CR LF and each byte-order mark; 7 and 4096 cut at changing
        // places within the lines, and the last size gives the table in one go.
        for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, table.size()}) {
            SCOPED_TRACE(piece);
            TableBytes bytes;
            // substr shortens the last piece to what is left.
            for (std::size_t at = 0; at < table.size(); at += piece) bytes.append(std::string_view(table).substr(at, piece));
            const std::string kept = bytes.take();
            // At most 20520 bytes are kept, of tables that each hold over a mebibyte.
            EXPECT_LT(kept.size(), 5u * 4104u);
            // None of the tables has an entry x, so a miss is compared as well.
            for (const char* entry : {"0", "1", "2", "3", "x"}) {
                for (const char* section : {"en", "de"}) {
                    // The whole table is the measure for the kept one. tooLong has to agree too,
                    // or the reason given in a warning would be lost with the bytes dropped.
                    const TableLookUp whole = lookUpEntry(table, section, entry), read = lookUpEntry(kept, section, entry);
                    EXPECT_EQ(read.text, whole.text) << section << " " << entry;
                    EXPECT_EQ(read.tooLong, whole.tooLong) << section << " " << entry;
                }
            }
        }
    }
}

// What a label shows for an index string, and what it says when it cannot show it as asked.
TEST(LanguageText, IsTheHostsLanguageOrElseEnglishOrElseTheIndexString) {
    const std::string file = "/tree/Language/Sorvanel.lang";
    // Entry 7 stands in en only, for the case of a section that lacks one entry.
    const std::string table = "[de]\r\n0=Bildschirmreinigung\r\n[en]\r\n0=Screen cleaning\r\n7=Seven\r\n";
    // Over the limit of 4096 bytes, so an entry with this text counts as missing.
    const std::string tooLong(5000, 'x');
    // In the case of the language on a line too long, the table goes on with a second de section
    // that has a short entry 0, and the text is English all the same. The first line that names
    // the entry settles the look-up, even when it is too long to be used.
    struct Case {
        const char* what;
        const char* index;
        const char* language;
        std::optional<std::string> table;  // nothing: the host has no such table
        const char* shown;
        std::vector<std::string> warned;
    } cases[] = {
        {"a language the table has", "@Sorvanel.0", "de", table, "Bildschirmreinigung", {}},
        {"English", "@Sorvanel.0", "en", table, "Screen cleaning", {}},
        {"a language the table lacks", "@Sorvanel.0", "xx", table, "Screen cleaning",
         {"language \"xx\" has no text for \"@Sorvanel.0\" in " + file + ": it is shown in en"}},
        {"a table without the language's section", "@Sorvanel.0", "fr", "[en]\n0=Screen cleaning\n",
         "Screen cleaning", {"language \"fr\" has no text for \"@Sorvanel.0\" in " + file + ": it is shown in en"}},
        {"a section without the entry", "@Sorvanel.7", "de", table, "Seven",
         {"language \"de\" has no text for \"@Sorvanel.7\" in " + file + ": it is shown in en"}},
        {"English lacks it too", "@Sorvanel.0", "xx", "[de]\n0=Bildschirmreinigung\n", "@Sorvanel.0",
         {"language \"xx\" and en have no text for \"@Sorvanel.0\" in " + file + ": it is shown as it is"}},
        {"English lacks it", "@Sorvanel.9", "en", table, "@Sorvanel.9",
         {"language \"en\" has no text for \"@Sorvanel.9\" in " + file + ": it is shown as it is"}},
        {"no table", "@Sorvanel.0", "en", std::nullopt, "@Sorvanel.0",
         {"no language table " + file + ": \"@Sorvanel.0\" is shown as it is"}},
        {"no index string", "Plain caption", "xx", std::nullopt, "Plain caption", {}},
        {"English on a line too long", "@Sorvanel.0", "en", "[en]\n0=" + tooLong, "@Sorvanel.0",
         {"language \"en\" has no text for \"@Sorvanel.0\" in " + file + " (its line is over 4096 bytes): it is shown as it is"}},
        {"the language on a line too long", "@Sorvanel.0", "de", "[de]\r\n0=" + tooLong + "\r\n" + table,
         "Screen cleaning",
         {"language \"de\" has no text for \"@Sorvanel.0\" in " + file + " (its line is over 4096 bytes): it is shown in en"}},
        {"both on lines too long", "@Sorvanel.0", "de", "[de]\n0=" + tooLong + "\n[en]\n0=" + tooLong, "@Sorvanel.0",
         {"language \"de\" and en have no text for \"@Sorvanel.0\" in " + file +
          " (the lines of de and en are over 4096 bytes): it is shown as it is"}},
        {"no such language, English on a line too long", "@Sorvanel.0", "xx", "[en]\n0=" + tooLong, "@Sorvanel.0",
         {"language \"xx\" and en have no text for \"@Sorvanel.0\" in " + file +
          " (the line of en is over 4096 bytes): it is shown as it is"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> asked, warned;
        // Answers with a full file name that differs from the name asked for, which shows that the
        // warnings use the finder's name.
        const TableFinder find = [&](const std::string& name) {
            asked.push_back(name);
            return FoundTable{file, c.table};
        };
        EXPECT_EQ(languageText(c.index, c.language, find, [&](const std::string& w) { warned.push_back(w); }),
                  c.shown);
        EXPECT_EQ(warned, c.warned);
        if (parseIndexString(c.index)) {
            // One request, also where the text falls back to en: both languages are looked up in
            // the same bytes.
            EXPECT_EQ(asked, std::vector<std::string>{"Language\\Sorvanel.lang"});
        }
    }
}

// A failure thrown by the finder does not get out of languageText. The label shows its index
// string, as it would with no table.
TEST(LanguageText, AHostThatFailsToFindTheTableIsOneWithoutIt) {
    std::vector<std::string> warned;
    const TableFinder failing = [](const std::string&) -> FoundTable {
        throw failure(err::PathFileAccessError, "HostService");
    };
    EXPECT_EQ(languageText("@Sorvanel.0", "en", failing, [&](const std::string& w) { warned.push_back(w); }),
              "@Sorvanel.0");
    // No FoundTable came back to give a file name, so the warning uses the table name that was
    // asked for.
    EXPECT_EQ(warned,
              std::vector<std::string>{"no language table Language\\Sorvanel.lang: \"@Sorvanel.0\" is shown as it is"});
}

// A host that reads its tables by name only gets the same texts and hears nothing.
TEST(LanguageText, ReadByNameFallsBackAlike) {
    // Has a single table with en alone, so ar must fall back and any other module has no table.
    const TableReader reader = [](const std::string& name) -> std::optional<std::string> {
        if (name != "Language\\Sorvanel.lang") return std::nullopt;
        return "[en]\r\n0=Screen cleaning\r\n";
    };
    EXPECT_EQ(languageText("@Sorvanel.0", "ar", reader), "Screen cleaning");
    EXPECT_EQ(languageText("@Other.0", "en", reader), "@Other.0");
    // A reader that throws is taken like one that returns nothing.
    const TableReader failing = [](const std::string&) -> std::optional<std::string> {
        throw failure(err::PathFileAccessError, "HostService");
    };
    EXPECT_EQ(languageText("@Sorvanel.0", "en", failing), "@Sorvanel.0");
}

// The table in the host's tree: a regular file only, and never waited on.
TEST(FindTable, ReadsARegularFileOfTheTreeOnly) {
    namespace fs = std::filesystem;
    // The process number keeps test runs at the same time out of each other's folders.
    const fs::path base = fs::temp_directory_path() / ("sorvanel-find-table-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same number may have left.
    fs::remove_all(base);
    fs::create_directories(base / "tree" / "Language");
    // A readable table beside the tree, not in it, as the target of the link below.
    std::ofstream(base / "outside.lang", std::ios::binary) << "[en]\n0=Outside\n";
    std::optional<FileTree> tree(FileTree(base / "tree"));
    TreeHostService service(tree, {});
    // The expected names are resolved ones, and the temporary folder may itself be reached through
    // a link. Only the folder is made canonical, because the file does not exist yet and canonical
    // needs a path that does.
    const fs::path file = fs::canonical(base / "tree") / "Language" / "Sorvanel.lang";
    // What is put at the table's place before the look-up; kind counts for Odd alone.
    enum class Put { Table, Nothing, Odd, LinkOut };
    struct Case {
        const char* what;
        Put put;
        test::OddFile kind;
        std::optional<std::string> bytes;
        std::string fileName;
    } cases[] = {
        {"a regular file", Put::Table, {}, "[en]\n0=Screen cleaning\n", file.string()},
        {"no file", Put::Nothing, {}, std::nullopt, file.string()},
        {"a FIFO", Put::Odd, test::OddFile::Fifo, std::nullopt, file.string()},
        {"a folder", Put::Odd, test::OddFile::Folder, std::nullopt, file.string()},
        {"a device", Put::Odd, test::OddFile::Device, std::nullopt, file.string()},
        {"a link out of the tree", Put::LinkOut, {}, std::nullopt, "Language\\Sorvanel.lang"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes whatever the last case left, a folder as well as a file, and is content with
        // nothing there. Of a link it removes the link, not its target.
        fs::remove_all(file);
        if (c.put == Put::Table) std::ofstream(file, std::ios::binary) << "[en]\n0=Screen cleaning\n";
        // The target is a regular file with a good table, so only its place outside the tree can
        // be the reason for no bytes.
        if (c.put == Put::LinkOut) fs::create_symlink(base / "outside.lang", file);
        // makeOddFile runs for the odd kinds only. Making a device needs rights that the process
        // may lack, so that case alone may be skipped; a FIFO or a folder that cannot be made
        // fails the test.
        if (c.put == Put::Odd && !test::makeOddFile(c.kind, file)) {
            ASSERT_EQ(c.kind, test::OddFile::Device);
            std::cout << "skipped: this process may not make a device\n";
            continue;
        }
        // Opening a FIFO to read would wait for a writer, and there is none here, so a look-up
        // that opened it would hang the test.
        const FoundTable found = findTable(service, "Language\\Sorvanel.lang");
        EXPECT_EQ(found.bytes, c.bytes);
        // The name is resolved even where nothing can be read, so a warning can point to the
        // place. The link that leads out of the tree is not resolved and keeps the table's own
        // name.
        EXPECT_EQ(found.fileName, c.fileName);
    }
    // Without a tree the host can resolve no name, and the table again goes by the one it was
    // asked for.
    tree.reset();
    EXPECT_EQ(findTable(service, "Language\\Sorvanel.lang").fileName, "Language\\Sorvanel.lang");
    fs::remove_all(base);
}
