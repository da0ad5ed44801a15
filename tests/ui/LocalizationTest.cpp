#include "ui/Localization.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Font.h"
#include "engine/text/TextDisplay.h"
#include "engine/ui/Text.h"
#include "engine/world/SceneManager.h"
#include "services/LocalizationManager.h"
#include "support/TestSupport.h"

using Engine::Component;
using Engine::Log;
using Oskelle::Localization;
using Oskelle::LocalizationManager;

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

/// A world whose scenes and resources come from tests/fixtures/localization, with a registered manager. Texts,
/// fonts and sprites are the engine's components, read through their typed operations.
class LocalizationTest : public Testing::WorldTest
{
protected:
    LocalizationTest()
    {
        RegisterTestTypes();
        // The shipped font map, kept while the resources come from the fixture folder, which has none.
        Engine::Fonts::SetFolders(Engine::Fonts::DefaultFolders());
        Engine::Assets::SetFolder(Testing::Fixture("localization"));
        LocalizationManager::SetInstance(&manager);
    }
    ~LocalizationTest() override { Engine::Assets::SetFolder(OSKELLE_ASSETS_DIR); }

    LocalizationManager manager;
};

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

// A component translates when it is enabled and, while enabled, at every full change of language; setting only
// the manager's language changes nothing shown, and a disabled component catches up when it is enabled again.
TEST_F(LocalizationTest, AComponentTranslatesWhenEnabledAndAtEveryFullChangeWhileEnabled)
{
    manager.Initialize(LocalizationManager::English);
    ASSERT_TRUE(world.scenes().LoadScene("Title"));
    ASSERT_EQ(log.Count(Log::Level::Error), 0u) << ::testing::PrintToString(log.Texts(Log::Level::Error));
    Engine::Scene& title = *world.scenes().activeScene();
    Component& text = *title.Find("Title")->GetComponent("TextMesh");
    Component& sprite = *title.Find("Badge")->GetComponent("SpriteRenderer");
    auto& badgeLocalization = *title.Find("Badge")->GetComponent<Localization>();
    EXPECT_EQ(ShownText(text), "Play") << "translated when enabled";
    EXPECT_EQ(ShownFont(text), "Fonts/DK Crayon Crumble");
    EXPECT_EQ(ShownSprite(sprite), "Localized/start-en");

    // A full change reaches every enabled component at once, translating from the key it first showed.
    manager.SetCurrentLanguage(LocalizationManager::SimpleChinese);
    EXPECT_EQ(ShownText(text), "开始");
    EXPECT_EQ(ShownFont(text), "Fonts/XiaolaiSC-Regular");
    EXPECT_EQ(ShownSprite(sprite), "Localized/start-cn");

    // The language alone (the property) changes nothing shown.
    manager.currentLanguage(LocalizationManager::TraditionalChinese);
    EXPECT_EQ(ShownText(text), "开始");

    // A disabled component is left alone and follows when enabled again.
    badgeLocalization.SetEnabled(false);
    manager.SetCurrentLanguage(LocalizationManager::TraditionalChinese);
    EXPECT_EQ(ShownText(text), "開始");
    EXPECT_EQ(ShownSprite(sprite), "Localized/start-cn");
    badgeLocalization.SetEnabled(true);
    EXPECT_EQ(ShownSprite(sprite), "") << "there is no start-zh";
    EXPECT_TRUE(
        log.HasSubstring(Log::Level::Warning, "Localization on Badge: sprite \"Localized/start-zh\" cannot be used"));

    // A manager that is not the registered one changes nothing on screen.
    LocalizationManager stray;
    stray.SetCurrentLanguage(LocalizationManager::English);
    EXPECT_EQ(ShownText(text), "開始");

    // A scene loaded after the change starts in the new language; a language without a list changes nothing.
    ASSERT_TRUE(world.scenes().LoadScene("Title"));
    Engine::Scene& again = *world.scenes().activeScene();
    Component& newText = *again.Find("Title")->GetComponent("TextMesh");
    EXPECT_EQ(ShownText(newText), "開始");
    EXPECT_EQ(ShownFont(newText), "Fonts/SetoFont");
    manager.SetCurrentLanguage(LocalizationManager::Japanese);
    EXPECT_EQ(ShownText(newText), "開始");
}

} // namespace
