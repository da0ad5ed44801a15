#include "ui/Localization.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "services/LocalizationManager.h"
#include "support/TestSupport.h"

using Engine::Component;
using Engine::Log;
using Oskelle::Localization;
using Oskelle::LocalizationManager;

namespace
{

/// A world whose scenes and resources come from tests/fixtures/localization, with a registered manager. Texts,
/// fonts and sprites are the engine's components, reached through the registry as a scene file reaches them.
class LocalizationTest : public Testing::WorldTest
{
protected:
    LocalizationTest()
    {
        Engine::Assets::SetFolder(Testing::Fixture("localization"));
        LocalizationManager::SetInstance(&manager);
    }
    ~LocalizationTest() override { Engine::Assets::SetFolder(OSKELLE_ASSETS_DIR); }

    /// A component of a registered type on a new object.
    Component& Add(Engine::GameObject& object, std::string_view type)
    {
        return *object.AddComponent(*Engine::Registry::Find(type));
    }
    /// A field of a component as a scene file would write it.
    static nlohmann::ordered_json Field(Component& c, std::string_view name)
    {
        const Engine::FieldInfo* f = c.type()->FindField(name);
        return f->type->write(f->address(Engine::SelfOf(&c)));
    }
    static void SetText(Component& c, const std::string& text)
    {
        const Engine::FieldInfo* f = c.type()->FindField("text");
        *static_cast<std::string*>(f->address(Engine::SelfOf(&c))) = text;
    }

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
    Component& ui = Add(object, "Text");
    Component& mesh = Add(object, "TextMesh");
    auto& localization = object.AddComponent<Localization>();

    SetText(ui, "kTitle");
    SetText(mesh, "not|in the table");
    localization.Localize();
    EXPECT_EQ(Field(ui, "text"), "丢失的钥匙") << "the interface text comes first";
    EXPECT_EQ(Field(mesh, "text"), "not|in the table");
    localization.LocalizeTextMesh();
    EXPECT_EQ(Field(mesh, "text"), "not") << "a key without entry shows itself up to the bar";

    localization.SetFont("XiaolaiSC");
    EXPECT_EQ(Field(ui, "font"), "Fonts/XiaolaiSC-Regular");
    EXPECT_EQ(Field(mesh, "font"), "Default");
    localization.SetTextMeshFont("no such font");
    EXPECT_EQ(Field(mesh, "font"), "Default");

    // After a change of language the same key is looked up again; a text set from elsewhere is a new key.
    manager.SetCurrentLanguage(LocalizationManager::TraditionalChinese);
    localization.LocalizeText();
    EXPECT_EQ(Field(ui, "text"), "遺失的鑰匙");
    SetText(ui, "kHello");
    localization.LocalizeText();
    EXPECT_EQ(Field(ui, "text"), "你好");

    localization.LocalizeTextMeshPro();
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Localization on Label: no TextMeshPro component to translate"));
}

TEST_F(LocalizationTest, AComponentTranslatesWhenItIsEnabledAndPicksUpALanguageChangeOnlyThen)
{
    manager.Initialize(LocalizationManager::English);
    ASSERT_TRUE(world.scenes().LoadScene("Title"));
    ASSERT_EQ(log.Count(Log::Level::Error), 0u) << ::testing::PrintToString(log.Texts(Log::Level::Error));
    Engine::Scene& title = *world.scenes().activeScene();
    Component& text = *title.Find("Title")->GetComponent("TextMesh");
    Component& sprite = *title.Find("Badge")->GetComponent("SpriteRenderer");
    auto& titleLocalization = *title.Find("Title")->GetComponent<Localization>();
    auto& badgeLocalization = *title.Find("Badge")->GetComponent<Localization>();
    EXPECT_EQ(Field(text, "text"), "Play") << "translated when enabled";
    EXPECT_EQ(Field(text, "font"), "Fonts/DK Crayon Crumble");
    EXPECT_EQ(Field(sprite, "sprite"), "Localized/start-en");

    // Components that stay enabled keep what they show.
    manager.SetCurrentLanguage(LocalizationManager::SimpleChinese);
    EXPECT_EQ(Field(text, "text"), "Play");
    EXPECT_EQ(Field(sprite, "sprite"), "Localized/start-en");

    // Enabled again, each fires its new language's list, translating from the key it first showed.
    for (Localization* l : {&titleLocalization, &badgeLocalization})
    {
        l->SetEnabled(false);
        l->SetEnabled(true);
    }
    EXPECT_EQ(Field(text, "text"), "开始");
    EXPECT_EQ(Field(text, "font"), "Fonts/XiaolaiSC-Regular");
    EXPECT_EQ(Field(sprite, "sprite"), "Localized/start-cn");

    manager.SetCurrentLanguage(LocalizationManager::TraditionalChinese);
    badgeLocalization.gameObject().SetActive(false);
    badgeLocalization.gameObject().SetActive(true);
    EXPECT_EQ(Field(sprite, "sprite"), nullptr) << "there is no start-zh";
    EXPECT_TRUE(
        log.HasSubstring(Log::Level::Warning, "Localization on Badge: sprite \"Localized/start-zh\" cannot be used"));
    EXPECT_EQ(Field(text, "text"), "开始") << "the title was not enabled again";

    // A scene loaded after the change starts in the new language; a language without a list changes nothing.
    ASSERT_TRUE(world.scenes().LoadScene("Title"));
    Engine::Scene& again = *world.scenes().activeScene();
    Component& newText = *again.Find("Title")->GetComponent("TextMesh");
    EXPECT_EQ(Field(newText, "text"), "開始");
    EXPECT_EQ(Field(newText, "font"), "Fonts/SetoFont");
    manager.SetCurrentLanguage(LocalizationManager::Japanese);
    auto& newLocalization = *again.Find("Title")->GetComponent<Localization>();
    newLocalization.SetEnabled(false);
    newLocalization.SetEnabled(true);
    EXPECT_EQ(Field(newText, "text"), "開始");
}

} // namespace
