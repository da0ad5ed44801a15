#include "engine/assets/Assets.h"
#include "engine/core/PrefsStore.h"
#include "engine/reflect/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/text/TextDisplay.h"
#include "engine/ui/Text.h"
#include "engine/world/SceneManager.h"
#include "support/TestSupport.h"
#include "ui/Localization.h"
#include "ui/LocalizationManager.h"

#include <algorithm>
#include <sstream>

using Engine::Component;
using Engine::Log;
using Engine::PrefsStore;
using Oskelle::Localization;
using Oskelle::LocalizationManager;
using Lang = LocalizationManager::eSupportLanguage;

namespace
{

/// An advanced text: a text component of the game's own that plugs into Localization by registering as
/// "TextMeshPro" and showing its text through Engine::TextDisplay.
struct AdvancedText : Component, Engine::TextDisplay
{
    std::string text;
    Engine::Font font;
    const std::string& GetText() const override { return text; }
    void SetText(std::string_view t) override { text = t; }
    const Engine::Font& GetFont() const override { return font; }
    void SetFont(const Engine::Font& f) override { font = f; }
};

/// A component with a registered "text" field that is no text display: Localization leaves it alone.
struct TextLookalike : Component
{
    std::string text = "kPlay";
    static void Bind(Engine::TypeBuilder<TextLookalike>& t) { t.Field("text", &TextLookalike::text); }
};

void RegisterTestTypes()
{
    if (!Engine::Registry::Find("TextMeshPro"))
        Engine::Registry::Add<AdvancedText>("TextMeshPro");
    if (!Engine::Registry::Find("TextLookalike"))
        Engine::Registry::Add<TextLookalike>("TextLookalike");
}

/// What a text component shows and in which font.
const std::string& ShownText(Component& c) { return dynamic_cast<Engine::TextDisplay&>(c).GetText(); }
std::string ShownFont(Component& c) { return dynamic_cast<Engine::TextDisplay&>(c).GetFont().Path(); }
/// The resource path of a sprite renderer's sprite; empty for none.
std::string ShownSprite(Component& c)
{
    auto& renderer = dynamic_cast<Engine::SpriteRenderer&>(c);
    return renderer.sprite.asset ? renderer.sprite.path : std::string();
}

class LocalizationTest : public Testing::WorldTest
{
protected:
    LocalizationTest()
    {
        RegisterTestTypes();
        Engine::Assets::SetFolder(Testing::Fixture("localization"));
        LocalizationManager::SetInstance(&manager);
    }
    ~LocalizationTest() override { Engine::Assets::SetFolder(OSKELLE_ASSETS_DIR); }

    LocalizationManager manager;
};

using Table = LocalizationManager::TextTable;
using LocalizationTable = Testing::EngineTest;
using LocalizationFonts = Testing::EngineTest;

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

TEST_F(LocalizationTable, RowsAreReadLetterForLetter)
{
    struct Case
    {
        const char* text;
        Table traditional;
    };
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
    Table table = LocalizationManager::ParseTable("a,1,1,1\nb,2,2,2\na,3,3,3\nc,4,4,4\nshort,row\n",
                                                  LocalizationManager::English, "MyLocalization");
    EXPECT_EQ(table, (Table{{"a", "1"}, {"b", "2"}, {"c", "4"}}));
    EXPECT_EQ(
        log.Texts(Log::Level::Warning),
        (std::vector<std::string>{"MyLocalization: the key \"a\" is given again in row 3; the first row's text is kept",
                                  "MyLocalization: row 5 has fewer than four fields and is ignored"}));
}

TEST_F(LocalizationTest, FullChangeLoadsTheTableAndFontOfTheLanguage)
{
    struct Case
    {
        Lang language;
        const char* text;
        const char* font;
        const char* stored;
    };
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
        EXPECT_EQ(static_cast<int>(Engine::Fonts::Language()), static_cast<int>(c.language));
    }
    EXPECT_EQ(manager.GetLocalText("kMissing"), "kMissing");
    EXPECT_EQ(log.Count(Log::Level::Warning) + log.Count(Log::Level::Error), 0u);
}

TEST_F(LocalizationTest, ThePropertyStoresTheLanguageButKeepsTheTable)
{
    manager.Initialize(LocalizationManager::English);
    manager.currentLanguage(LocalizationManager::SimpleChinese);
    EXPECT_EQ(PrefsStore::GetString("Language"), "SimpleChinese");
    EXPECT_EQ(manager.GetLocalText("kPlay"), "Play") << "not reloaded";
    EXPECT_EQ(manager.font.Path(), "Fonts/DK Crayon Crumble");
    manager.currentLanguage(LocalizationManager::Japanese);
    EXPECT_EQ(manager.currentLanguage(), LocalizationManager::Japanese);
    EXPECT_EQ(PrefsStore::GetString("Language"), "SimpleChinese") << "Japanese is not stored by the property";
}

TEST_F(LocalizationTest, InitializeFromStorageMapsTheStoredName)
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
    PrefsStore::DeleteKey("Language");
    EXPECT_EQ(manager.InitializeFromStorage().currentLanguage(), LocalizationManager::English);
    EXPECT_EQ(PrefsStore::GetString("Language"), "English");
}

TEST_F(LocalizationTest, AMissingTableGivesAnEmptyOneAndKeysShowThemselves)
{
    manager.SetCurrentLanguage(LocalizationManager::SimpleChinese);
    EXPECT_TRUE(manager.GenerateTextDict("NoSuchTable").empty());
    EXPECT_TRUE(log.HasSubstring(Log::Level::Error, "Resource \"NoSuchTable\" (text) not found"));
}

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

TEST(LocalizationSprites, NamesFollowTheLanguage)
{
    EXPECT_EQ(Localization::LocalizedSpriteName("start-en", LocalizationManager::SimpleChinese), "start-cn");
    EXPECT_EQ(Localization::LocalizedSpriteName("start-en", LocalizationManager::TraditionalChinese), "start-zh");
    EXPECT_EQ(Localization::LocalizedSpriteName("start-en", LocalizationManager::English), "start-en");
    EXPECT_EQ(Localization::LocalizedSpriteName("start-en", LocalizationManager::Japanese), "start-en");
    EXPECT_EQ(Localization::LocalizedSpriteName("a-en-b-en", LocalizationManager::SimpleChinese), "a-cn-b-cn");
    EXPECT_EQ(Localization::LocalizedSpriteName("menu", LocalizationManager::SimpleChinese), "menu");
}

TEST_F(LocalizationTest, TextComponentsShowTheirTextUpToTheFirstBar)
{
    manager.Initialize(LocalizationManager::SimpleChinese);
    Engine::GameObject& object = scene.CreateObject("Label");
    auto& ui = object.AddComponent<Engine::Text>();
    auto& mesh = object.AddComponent<Engine::TextMesh>();
    auto& localization = object.AddComponent<Localization>();

    ui.SetText("kTitle");
    mesh.SetText("not|in the table");
    localization.Localize();
    EXPECT_EQ(ui.text, "丢失的钥匙") << "the interface text comes first";
    EXPECT_EQ(mesh.text, "not|in the table");
    localization.LocalizeTextMesh();
    EXPECT_EQ(mesh.text, "not") << "a key without entry shows itself up to the bar";

    localization.SetFont("XiaolaiSC");
    EXPECT_EQ(ui.font.Path(), "Fonts/XiaolaiSC-Regular");
    EXPECT_EQ(mesh.font.Path(), "Default");
    mesh.SetFont(Engine::Font::Load("Fonts/SetoFont"));
    localization.SetTextMeshFont("no such font");
    EXPECT_EQ(mesh.font.Path(), "Default") << "an unknown short name gives the default font";

    // After a change of language the same key is looked up again; a text set from elsewhere is a new key.
    manager.SetCurrentLanguage(LocalizationManager::TraditionalChinese);
    localization.LocalizeText();
    EXPECT_EQ(ui.text, "遺失的鑰匙");
    ui.SetText("kHello");
    localization.LocalizeText();
    EXPECT_EQ(ui.text, "你好");

    localization.LocalizeTextMeshPro();
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Localization on Label: no TextMeshPro component to translate"));
}

TEST_F(LocalizationTest, TextsAreReachedAsTextDisplaysAndSpritesThroughTheRenderer)
{
    manager.Initialize(LocalizationManager::SimpleChinese);
    Engine::GameObject& object = scene.CreateObject("Sign");
    auto& lookalike = object.AddComponent<TextLookalike>();
    Component& advanced = *object.AddComponent(*Engine::Registry::Find("TextMeshPro"));
    auto& sprite = object.AddComponent<Engine::SpriteRenderer>();
    auto& localization = object.AddComponent<Localization>();

    // A registered "text" field alone makes no text component.
    localization.LocalizeText(&lookalike);
    EXPECT_EQ(lookalike.text, "kPlay");
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Localization on Sign: no Text component to translate"));

    // The game's advanced text plugs in as a TextDisplay under its registered name.
    dynamic_cast<Engine::TextDisplay&>(advanced).SetText("kPlay");
    localization.LocalizeTextMeshPro();
    EXPECT_EQ(ShownText(advanced), "开始");
    localization.SetTextMeshProFontAsset("Fonts/SetoFont");
    EXPECT_EQ(ShownFont(advanced), "Fonts/SetoFont");

    // A sprite renderer gets the localized sprite by resource path, and none when there is no such sprite.
    ASSERT_TRUE(sprite.LoadSprite("Badges/start-en"));
    localization.SetTextSprite(&sprite);
    EXPECT_EQ(ShownSprite(sprite), "Localized/start-cn");
    manager.SetCurrentLanguage(LocalizationManager::TraditionalChinese);
    localization.SetTextSprite(&sprite);
    EXPECT_EQ(sprite.sprite.asset, nullptr);
    EXPECT_TRUE(log.HasSubstring(Log::Level::Warning, "Localization on Sign: sprite \"Localized/start-zh\" cannot be "
                                                      "used (Resource \"Localized/start-zh\" (sprite) not found"));
    manager.SetCurrentLanguage(LocalizationManager::English);
    localization.SetTextSprite(&sprite);
    EXPECT_EQ(ShownSprite(sprite), "Localized/start-en") << "the sprite follows from the name it had first";
    localization.SetTextSprite(&lookalike);
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Localization on Sign: no SpriteRenderer to give a localized sprite"));
}

TEST_F(LocalizationTest, ALanguageSwitchUpdatesLiveComponentsOfAScene)
{
    manager.Initialize(LocalizationManager::English);
    ASSERT_TRUE(world.scenes().LoadScene("Title"));
    ASSERT_EQ(log.Count(Log::Level::Error), 0u) << ::testing::PrintToString(log.Texts(Log::Level::Error));
    Engine::Scene& title = *world.scenes().activeScene();
    Component& text = *title.Find("Title")->GetComponent("TextMesh");
    Component& sprite = *title.Find("Badge")->GetComponent("SpriteRenderer");
    EXPECT_EQ(ShownText(text), "Play") << "translated when enabled";
    EXPECT_EQ(ShownFont(text), "Fonts/DK Crayon Crumble");
    EXPECT_EQ(ShownSprite(sprite), "Localized/start-en");

    manager.SetCurrentLanguage(LocalizationManager::SimpleChinese);
    EXPECT_EQ(ShownText(text), "开始");
    EXPECT_EQ(ShownFont(text), "Fonts/XiaolaiSC-Regular");
    EXPECT_EQ(ShownSprite(sprite), "Localized/start-cn");

    manager.SetCurrentLanguage(LocalizationManager::TraditionalChinese);
    EXPECT_EQ(ShownText(text), "開始");
    EXPECT_EQ(ShownFont(text), "Fonts/SetoFont");
    EXPECT_EQ(ShownSprite(sprite), "") << "there is no start-zh";
    EXPECT_TRUE(
        log.HasSubstring(Log::Level::Warning, "Localization on Badge: sprite \"Localized/start-zh\" cannot be used"));

    // A disabled component stays as it is until it is enabled again; a language without a list changes nothing.
    auto* titleLocalization = title.Find("Title")->GetComponent<Localization>();
    titleLocalization->SetEnabled(false);
    manager.SetCurrentLanguage(LocalizationManager::English);
    EXPECT_EQ(ShownText(text), "開始");
    titleLocalization->SetEnabled(true);
    EXPECT_EQ(ShownText(text), "Play");
    manager.SetCurrentLanguage(LocalizationManager::Japanese);
    EXPECT_EQ(ShownText(text), "Play");
    EXPECT_EQ(ShownFont(text), "Fonts/DK Crayon Crumble");

    // A destroyed component is no longer called.
    Engine::DestroyImmediate(title.Find("Title"));
    manager.SetCurrentLanguage(LocalizationManager::SimpleChinese);
    EXPECT_EQ(ShownSprite(sprite), "Localized/start-cn");
}

} // namespace

namespace
{

using ShippedTable = Testing::EngineTest;

TEST_F(ShippedTable, EveryRowHasATextInEachLanguage)
{
    auto asset = Engine::Assets::Load<Engine::TextAsset>("MyLocalization");
    ASSERT_TRUE(asset);
    // A stray comma would cut a text short without any message, so every row is checked for exactly four fields.
    std::istringstream rows(asset->text);
    std::string row;
    for (int n = 1; std::getline(rows, row); ++n)
    {
        row = row.substr(0, row.find('#'));
        if (row.find_first_not_of(" \t\r") != std::string::npos)
        {
            EXPECT_EQ(std::count(row.begin(), row.end(), ','), 3) << "row " << n << ": " << row;
        }
    }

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
                EXPECT_TRUE(table.count(std::string(text.substr(1, text.find_last_not_of('@')))))
                    << key << ": " << text;
            }
        }
        if (language == LocalizationManager::English)
            english = table;
        else
            EXPECT_EQ(table.size(), english.size());
    }
    EXPECT_EQ(log.Count(Log::Level::Warning), 0u) << ::testing::PrintToString(log.Texts(Log::Level::Warning));

    // Keys the game's code asks for by name.
    for (const char* key : {"kRewardVideo", "kRewardHint", "kRewardSkip", "kRewardNewLevel", "kGameOver_Video",
                            "kChapterTitle_intro_task", "kChapterTitle_demo_task", "kChapterTitle_spacecraft_task"})
        EXPECT_TRUE(english.count(key)) << key;
}

} // namespace
