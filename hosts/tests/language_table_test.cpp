// Index strings, the lookup of an entry in a language table, and the text a label shows.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "automation/failure.h"
#include "hosts/language_table.h"

using namespace sorvanel;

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
        ASSERT_EQ(index.has_value(), c.module != nullptr);
        if (!index) continue;
        EXPECT_EQ(index->module, c.module);
        EXPECT_EQ(index->entry, c.entry);
    }
    EXPECT_EQ(languageTableName("Sorvanel"), "Language\\Sorvanel.lang");
}

TEST(LanguageTable, FindsTheEntryOfTheSection) {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto found = tableEntry(c.table, c.section, c.entry);
        ASSERT_EQ(found.has_value(), c.expected != nullptr) << found.value_or("");
        if (found) {
            EXPECT_EQ(*found, c.expected);
        }
    }
}

// A host whose tables are held in memory; it counts what it was asked to read.
class LanguageText : public ::testing::Test {
protected:
    std::map<std::string, std::string> tables{{"Language\\Sorvanel.lang", "[en]\r\n0=Screen cleaning\r\n"}};
    std::vector<std::string> asked;
    TableReader reader = [this](const std::string& name) -> std::optional<std::string> {
        asked.push_back(name);
        auto it = tables.find(name);
        if (it == tables.end()) return std::nullopt;
        return it->second;
    };
};

TEST_F(LanguageText, IsTheEntryOfTheHostsLanguage) {
    EXPECT_EQ(languageText("@Sorvanel.0", "en", reader), "Screen cleaning");
    EXPECT_EQ(asked, std::vector<std::string>{"Language\\Sorvanel.lang"});
}

TEST_F(LanguageText, IsTheIndexStringWhenNothingStandsForIt) {
    EXPECT_EQ(languageText("Plain caption", "en", reader), "Plain caption");
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(languageText("@Sorvanel.0", "de", reader), "@Sorvanel.0");
    EXPECT_EQ(languageText("@Sorvanel.7", "en", reader), "@Sorvanel.7");
    EXPECT_EQ(languageText("@Other.0", "en", reader), "@Other.0");
    const TableReader failing = [](const std::string&) -> std::optional<std::string> {
        throw failure(err::PathFileAccessError, "HostService");
    };
    EXPECT_EQ(languageText("@Sorvanel.0", "en", failing), "@Sorvanel.0");
}
