/*
 * Checks how the rows of a text table become a map from key to text, how a change of language
 * moves the map, the font and the stored preference, and which font path a short name gives. The
 * table tests hand literal strings to ParseTable and need no manager, while the manager tests use
 * a registered instance that reads a fixture folder. Messages are compared through the log of the
 * test base, so a test with several inputs clears it between them. The last test parses the
 * MyLocalization resource itself, to find mistakes in the data and not in the parser.
 */
#include "services/LocalizationManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/PrefsStore.h"
#include "engine/text/Font.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <sstream>

using Engine::Log;
using Engine::PrefsStore;
using Oskelle::LocalizationManager;
using Lang = LocalizationManager::eSupportLanguage;

namespace
{

/// A manager registered as the instance, reading the text table and fonts of tests/fixtures/localization.
class LocalizationManagerTest : public Testing::EngineTest
{
protected:
    LocalizationManagerTest()
    {
        // The shipped font map, kept while the resources come from the fixture folder, which has none.
        Engine::Fonts::SetFolders(Engine::Fonts::DefaultFolders());
        Engine::Assets::SetFolder(Testing::Fixture("localization"));
        LocalizationManager::SetInstance(&manager);
    }
    // The folder is set through a static call and does not belong to the manager, so it is put
    // back here for tests that run later in the same process.
    ~LocalizationManagerTest() override { Engine::Assets::SetFolder(OSKELLE_ASSETS_DIR); }

    // As a member it is built before the constructor body registers its address, and it is
    // destroyed only after the destructor body has put the folder back.
    LocalizationManager manager;
};

using Table = LocalizationManager::TextTable;
using LocalizationTable = Testing::EngineTest;
using LocalizationFonts = Testing::EngineTest;
using ShippedTable = Testing::EngineTest;

// Field 0 is the key, then come English, simplified and traditional Chinese. Japanese has no
// column and reads the English one. A fifth field does not disturb the four before it.
TEST_F(LocalizationTable, EachLanguageReadsItsColumn)
{
    const char* text = "k,en,cn,tw,extra\n";
    struct Case
    {
        Lang language;
        const char* expected;
    };
    for (Case c : {Case{LocalizationManager::English, "en"}, Case{LocalizationManager::SimpleChinese, "cn"},
                   Case{LocalizationManager::TraditionalChinese, "tw"}, Case{LocalizationManager::Japanese, "en"}})
        EXPECT_EQ(LocalizationManager::ParseTable(text, c.language, "T"), (Table{{"k", c.expected}})) << c.language;
}

// The cases read the last of the four fields, where a cut-off comment, a carriage return or a
// missing final line feed would leave its trace.
TEST_F(LocalizationTable, RowsAreReadLetterForLetter)
{
    struct Case
    {
        const char* text;
        Table traditional;
    };
    // In the first case the source's \\n is a backslash and an n, two characters that stay as they
    // are; the line feed in the result comes from "<". Commas inside a comment do not count as
    // fields. Three commas alone make four empty fields, so the row is kept with an empty text,
    // and an empty key is accepted as well.
    const Case cases[] = {
        // "*" a comma, "^" a double quote, "<" a line feed; nothing else is touched.
        {"k,_,_,a*b^c<d e&\\n|x\n", {{"k", "a,b\"c\nd e&\\n|x"}}},
        // The comment goes, the spaces before it stay; a space after a comma belongs to the next field.
        {"k, a , b , c  # note, with, commas\n", {{"k", " c  "}}},
        {"# a whole comment row,a,b,c\n", {}},
        // Fewer than four fields add nothing, also when the comment took the rest.
        {"k,a,b\nj,a,b #,c\n\n   \n", {}},
        {"k,,,\n", {{"k", ""}}},
        {",a,b,c\n", {{"", "c"}}},
        // No line feed after the last row; Windows line ends.
        {"k,a,b,c\r\nj,a,b,d", {{"k", "c"}, {"j", "d"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalizationManager::ParseTable(c.text, LocalizationManager::TraditionalChinese, "T"), c.traditional)
            << c.text;
}

TEST_F(LocalizationTable, AKeyGivenTwiceKeepsTheFirstRowAndTheRestOfTheTable)
{
    // Row numbers start at 1 and count good rows too: the second "a" is row 3 and "short,row",
    // with two fields, is row 5. Neither stops the parsing, so "c" from row 4 is still in the map.
    Table table = LocalizationManager::ParseTable("a,1,1,1\nb,2,2,2\na,3,3,3\nc,4,4,4\nshort,row\n",
                                                  LocalizationManager::English, "MyLocalization");
    EXPECT_EQ(table, (Table{{"a", "1"}, {"b", "2"}, {"c", "4"}}));
    EXPECT_EQ(
        log.Texts(Log::Level::Warning),
        (std::vector<std::string>{"MyLocalization: the key \"a\" is given again in row 3; the first row's text is kept",
                                  "MyLocalization: row 5 has fewer than four fields and is ignored"}));
}

TEST_F(LocalizationTable, AnEmptyOrDamagedTableSaysSo)
{
    // On a little-endian machine a line feed here is the bytes 0A 00. Splitting at 0A leaves the
    // 00 at the head of the next row, so row 2 is full of zero bytes and is refused although it
    // has no byte above 7F. A single 00 remains after the last line feed and counts as row 3,
    // which has too few fields.
    std::u16string utf16 = u"\xFEFFk,a,b,c\nj,a,b,d\n";
    std::string asUtf16(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2);
    struct Case
    {
        std::string text;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"", {}},
        {"# only a comment\n\n", {}},
        {"k,a,b,\xff\xfe\n", {"T: row 1 is not UTF-8 text and is ignored"}},
        {asUtf16,
         {"T: row 1 is not UTF-8 text and is ignored", "T: row 2 is not UTF-8 text and is ignored",
          "T: row 3 has fewer than four fields and is ignored"}},
    };
    for (const Case& c : cases)
    {
        // Each case expects exact message lists, so messages of the case before must not remain.
        log.Clear();
        EXPECT_TRUE(LocalizationManager::ParseTable(c.text, LocalizationManager::English, "T").empty());
        EXPECT_EQ(log.Texts(Log::Level::Warning), c.warnings);
        // A result without entries gives exactly one error whatever the reason. An empty text or a
        // lone comment has no warning to go with it, as no row was damaged.
        EXPECT_EQ(log.Texts(Log::Level::Error), std::vector<std::string>{"T holds no texts; every text shows its key"});
    }
    // The counter-check: a valid three-byte UTF-8 character is accepted, and a table with one
    // entry logs nothing at all.
    log.Clear();
    EXPECT_EQ(LocalizationManager::ParseTable("k,\xe5\xbc\x80,b,c\n", LocalizationManager::English, "T").size(), 1u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(LocalizationManagerTest, FullChangeLoadsTheTableAndFontOfTheLanguage)
{
    struct Case
    {
        Lang language;
        const char* text;
        const char* font;
        const char* stored;
    };
    // Japanese is reported by currentLanguage(), but its text and font are the English ones and
    // the stored name after it is "English". It follows the English case, so nothing visible
    // changes except the language itself.
    const Case cases[] = {
        {LocalizationManager::SimpleChinese, "开始", "Fonts/XiaolaiSC-Regular", "SimpleChinese"},
        {LocalizationManager::TraditionalChinese, "開始", "Fonts/SetoFont", "TraditionalChinese"},
        {LocalizationManager::English, "Play", "Fonts/DK Crayon Crumble", "English"},
        {LocalizationManager::Japanese, "Play", "Fonts/DK Crayon Crumble", "English"},
    };
    for (const Case& c : cases)
    {
        manager.SetCurrentLanguage(c.language);
        EXPECT_EQ(manager.currentLanguage(), c.language);
        EXPECT_EQ(manager.GetLocalText("kPlay"), c.text);
        EXPECT_EQ(manager.font.Path(), c.font);
        EXPECT_EQ(PrefsStore::GetString("Language"), c.stored);
        // The two enums are compared as numbers, so a language must have the same value in the
        // font code and in the manager.
        EXPECT_EQ(static_cast<int>(Engine::Fonts::Language()), static_cast<int>(c.language));
    }
    // A missing key is answered with the key itself and without a message; the count below covers
    // this call and the loads above.
    EXPECT_EQ(manager.GetLocalText("kMissing"), "kMissing");
    EXPECT_EQ(log.Count(Log::Level::Warning) + log.Count(Log::Level::Error), 0u);
}

// Assigning currentLanguage changes the getter and the preference, but loads neither table nor
// font. Code that needs the new texts at once has to call SetCurrentLanguage instead. Initialize
// loads English first, so that a reload would show as a different text.
TEST_F(LocalizationManagerTest, ThePropertyStoresTheLanguageButKeepsTheTable)
{
    manager.Initialize(LocalizationManager::English);
    manager.currentLanguage(LocalizationManager::SimpleChinese);
    EXPECT_EQ(PrefsStore::GetString("Language"), "SimpleChinese");
    EXPECT_EQ(manager.GetLocalText("kPlay"), "Play") << "not reloaded";
    EXPECT_EQ(manager.font.Path(), "Fonts/DK Crayon Crumble");
    // After this the language in memory and the stored one differ: the getter says Japanese while
    // the preference still holds the value from the assignment before.
    manager.currentLanguage(LocalizationManager::Japanese);
    EXPECT_EQ(manager.currentLanguage(), LocalizationManager::Japanese);
    EXPECT_EQ(PrefsStore::GetString("Language"), "SimpleChinese") << "Japanese is not stored by the property";
}

// A name that is not known, such as "Klingon", is read as English and not treated as a failure.
TEST_F(LocalizationManagerTest, InitializeFromStorageMapsTheStoredName)
{
    const std::pair<const char*, Lang> cases[] = {{"SimpleChinese", LocalizationManager::SimpleChinese},
                                                  {"TraditionalChinese", LocalizationManager::TraditionalChinese},
                                                  {"English", LocalizationManager::English},
                                                  {"Klingon", LocalizationManager::English}};
    for (const auto& [stored, language] : cases)
    {
        PrefsStore::SetString("Language", stored);
        EXPECT_EQ(manager.InitializeFromStorage().currentLanguage(), language) << stored;
    }
    // With the key removed, the "English" read back below can only have been written by
    // InitializeFromStorage, so a first start leaves a stored language behind.
    PrefsStore::DeleteKey("Language");
    EXPECT_EQ(manager.InitializeFromStorage().currentLanguage(), LocalizationManager::English);
    EXPECT_EQ(PrefsStore::GetString("Language"), "English");
}

// A table name with no resource behind it is reported in the log, and the caller still gets a
// usable, empty map.
TEST_F(LocalizationManagerTest, AMissingTableGivesAnEmptyOneAndKeysShowThemselves)
{
    manager.SetCurrentLanguage(LocalizationManager::SimpleChinese);
    EXPECT_TRUE(manager.GenerateTextDict("NoSuchTable").empty());
    EXPECT_TRUE(log.HasSubstring(Log::Level::Error, "Resource \"NoSuchTable\" (text) not found"));
}

// Some short names stand for a longer file name, and other plain names just get "Fonts/" in front.
// A name already written as a path, or an empty one, gives "Default", so callers pass the bare
// name.
TEST_F(LocalizationFonts, ShortNamesAndTheDefault)
{
    const std::pair<const char*, const char*> cases[] = {
        {"XiaolaiSC", "Fonts/XiaolaiSC-Regular"},
        {"SetoFont", "Fonts/SetoFont"},
        {"DK", "Fonts/DK Crayon Crumble"},
        {"MyFont", "Fonts/MyFont"},
        {"vessaly-zh", "Fonts/vessaly-zh"},
        {"Fonts/SetoFont", "Default"},
        {"", "Default"},
    };
    for (const auto& [name, path] : cases)
        EXPECT_EQ(LocalizationManager::GetFont(name).Path(), path) << name;
}

TEST_F(ShippedTable, EveryRowHasATextInEachLanguage)
{
    auto asset = Engine::Assets::Load<Engine::TextAsset>("MyLocalization");
    // The test stops here without the asset, as the lines below read its text.
    ASSERT_TRUE(asset);
    // A stray comma would cut a text short without any message, so every row is checked for exactly four fields.
    std::istringstream rows(asset->text);
    std::string row;
    // Blank and comment rows advance n too, so the number in a failure message is the row's place
    // in the table.
    for (int n = 1; std::getline(rows, row); ++n)
    {
        // Without a "#" find gives npos and substr keeps the whole row. Commas in a comment are
        // cut away before the count.
        row = row.substr(0, row.find('#'));
        // getline leaves the carriage return of a Windows line end in place, so "\r" counts as
        // blank here.
        if (row.find_first_not_of(" \t\r") != std::string::npos)
        {
            EXPECT_EQ(std::count(row.begin(), row.end(), ','), 3) << "row " << n << ": " << row;
        }
    }

    // Filled in the first round of the loop; English must stay first in the list, because the
    // other tables are compared with its size.
    Table english;
    for (Lang language :
         {LocalizationManager::English, LocalizationManager::SimpleChinese, LocalizationManager::TraditionalChinese})
    {
        Table table = LocalizationManager::ParseTable(asset->text, language, "MyLocalization");
        for (const auto& [key, text] : table)
        {
            EXPECT_FALSE(text.empty()) << key << " in language " << language;
            // "@" names another key, whose text is shown instead.
            if (text.starts_with("@"))
            {
                // The index of the last character that is not "@" equals the length of the key, as
                // one "@" stands before it. In "@kPlay@" that index is 5, and substr(1, 5) gives
                // "kPlay"; "@kPlay" without the closing sign gives the same.
                EXPECT_TRUE(table.count(std::string(text.substr(1, text.find_last_not_of('@')))))
                    << key << ": " << text;
            }
        }
        if (language == LocalizationManager::English)
            english = table;
        else
            EXPECT_EQ(table.size(), english.size());
    }
    // Covers all three parses above, so a key given twice or a short row fails the test here.
    EXPECT_EQ(log.Count(Log::Level::Warning), 0u) << ::testing::PrintToString(log.Texts(Log::Level::Warning));

    // Keys the game's code asks for by name.
    for (const char* key : {"kRewardVideo", "kRewardHint", "kRewardSkip", "kRewardNewLevel", "kGameOver_Video",
                            "kChapterTitle_intro_task", "kChapterTitle_demo_task", "kChapterTitle_spacecraft_task"})
        EXPECT_TRUE(english.count(key)) << key;
}

} // namespace
