// The golden pictures live in tests/fixtures/game/screens.png and home-screens.png. After a deliberate change to the
// screens or how they are drawn, run this test with OSKELLE_UPDATE_GOLDEN=1 in the environment to write it again, and
// look at it before committing it.
#include "../engine/render/RenderTestSupport.h"
#include "ScreensTestSupport.h"

#include "engine/core/PrefsStore.h"
#include "engine/render/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/SceneFile.h"
#include "services/LocalizationManager.h"
#include "level/Task.h"
#include "ui/GameMenu.h"

#include <gmock/gmock.h>

#include <cstring>

using namespace Oskelle;

namespace
{

/// Every text shown on the screen: drawn with its language's glyphs and inside its box.
void ExpectTextsFit(Engine::World& world, const std::string& where)
{
    int texts = 0;
    world.scenes().activeScene()->VisitObjects(
        [&](Engine::GameObject& o)
        {
            auto* text = o.GetComponent<Engine::Text>();
            if (!text || !o.activeInHierarchy() || text->text.empty())
                return;
            ++texts;
            const Engine::Rect box = text->rectTransform()->rect();
            const auto layout = text->Layout(box.width);
            SCOPED_TRACE(where + ": " + o.Path() + " \"" + text->text + "\"");
            EXPECT_EQ(layout->MissingGlyphs(), 0);
            EXPECT_LE(layout->Height(), box.height + 0.5f);
            for (const auto& line : layout->Lines())
            {
                EXPECT_GE(line.x, -0.5f);
                EXPECT_LE(line.x + line.width, box.width + 0.5f);
            }
        });
    if (where.find("hud") == std::string::npos)
        EXPECT_GT(texts, 0) << where << ": the HUD alone shows no text";
}

/// Every button lies on the screen and is at least 48 device-independent pixels (at 160 dpi on 720 lines).
void ExpectButtonsReachable(Engine::World& world, const std::string& where, int height)
{
    const float minimum = 48.0f * static_cast<float>(height) / 720.0f - 0.5f;
    world.scenes().activeScene()->VisitObjects(
        [&](Engine::GameObject& o)
        {
            if (!o.activeInHierarchy() || !o.GetComponent("Button"))
                return;
            const auto c = o.GetComponent<Engine::RectTransform>()->GetTargetCorners();
            SCOPED_TRACE(where + ": " + o.Path());
            EXPECT_GE(c[2].x - c[0].x, minimum);
            EXPECT_GE(c[2].y - c[0].y, minimum);
            EXPECT_GE(c[0].x, -0.5f);
            EXPECT_GE(c[0].y, -0.5f);
            EXPECT_LE(c[2].x, static_cast<float>(Engine::Screen::width()) + 0.5f);
            EXPECT_LE(c[2].y, static_cast<float>(height) + 0.5f);
        });
}

class ScreensGolden : public Testing::GameTest
{
protected:
    explicit ScreensGolden(int width = Width, int height = Height) : GameTest(width, height) {}
    static constexpr int Width = 480, Height = 270;

    /// The five screens: the chapter after success, the game-over screen, the level's HUD, its pause menu, and the
    /// hallway with the key in the inventory and the hint shown.
    template <typename Each> void VisitScreens(Each&& each)
    {
        Level(0).status = 1;
        Level(0).scoreTasks = {"bed.awake"};
        services->SetCurrentLevelId(0);
        services->LoadChapter(GlobalObject::ChapterType::Succeed);
        Frames(2);
        each("chapter");
        Open("GameOver");
        Frames(1);
        each("game over");
        Open("intro_1");
        Frames(2);
        each("hud");
        At("Hud")->GetComponent<GameMenu>()->ShowUI();
        Frames(1);
        each("pause menu");
        At("Hud")->GetComponent<GameMenu>()->HideUI();
        Open("intro_2");
        // The key is picked up once; the level data keeps it in the inventory for the languages after the first.
        if (Engine::GameObject* key = world.scenes().activeScene()->Find("key_item"))
            key->GetComponent<Task>()->Trigger(std::string("hold"));
        At("Hud")->GetComponent<GameMenu>()->ShowHint();
        Frames(2);
        each("hallway");
    }
};

TEST_F(ScreensGolden, TheScreensInThreeLanguages)
{
    const LocalizationManager::eSupportLanguage languages[] = {
        LocalizationManager::English, LocalizationManager::SimpleChinese, LocalizationManager::TraditionalChinese};
    Engine::Picture sheet(Width * 5, Height * 3);
    for (int l = 0; l < 3; ++l)
    {
        services->localizationManager->SetCurrentLanguage(languages[l]);
        int column = 0;
        VisitScreens(
            [&](const std::string& screen)
            {
                const std::string where = screen + " in language " + std::to_string(l);
                ExpectTextsFit(world, where);
                const auto shot = Engine::Screen::Capture();
                ASSERT_TRUE(shot);
                for (int y = 0; y < Height; ++y)
                    std::memcpy(sheet.Pixel(Width * column, Height * l + y), shot->Pixel(0, y),
                                std::size_t(Width) * 4);
                ++column;
            });
    }
    services->localizationManager->SetCurrentLanguage(LocalizationManager::English);
    // Font rasterisers of other versions shade glyph edges a little differently.
    Testing::ExpectMatchesGolden(sheet, "game/screens.png", 48, sheet.pixels.size() / 4 / 200);
}

/// The same screens on a 4:3 tablet and a 19.5:9 phone.
class ScreensLayout : public ScreensGolden, public ::testing::WithParamInterface<std::pair<int, int>>
{
protected:
    ScreensLayout() : ScreensGolden(GetParam().first, GetParam().second) {}
};

TEST_P(ScreensLayout, EveryTextFitsAndEveryButtonIsOnTheScreenAndLargeEnough)
{
    for (auto language : {LocalizationManager::English, LocalizationManager::TraditionalChinese})
    {
        services->localizationManager->SetCurrentLanguage(language);
        VisitScreens(
            [&](const std::string& screen)
            {
                ExpectTextsFit(world, screen);
                ExpectButtonsReachable(world, screen, GetParam().second);
            });
    }
    services->localizationManager->SetCurrentLanguage(LocalizationManager::English);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreensLayout,
                         ::testing::Values(std::pair{1280, 720}, std::pair{960, 720}, std::pair{2340, 1080}));

/// The screens before the first level: the start-up splash, the privacy policy over it, home and options.
class HomeScreensGolden : public ScreensGolden, public ::testing::WithParamInterface<std::pair<int, int>>
{
protected:
    HomeScreensGolden() : ScreensGolden(GetParam().first, GetParam().second) {}

    template <typename Each> void VisitHomeScreens(Each&& each)
    {
        Engine::PrefsStore::SetString("FirstLaunch", "yes");
        Open("StartUp");
        each("start-up");
        auto policy = Engine::Assets::Load<Engine::ObjectTemplate>("UI/PrivacyPolicy");
        ASSERT_TRUE(policy);
        Engine::GameObject* shown = world.Instantiate(*policy);
        Frames(1);
        each("policy");
        Engine::Destroy(shown);
        Open("HomeScene");
        each("home");
        Open("OptionScene");
        each("options");
    }
};

TEST_P(HomeScreensGolden, InThreeLanguagesEveryTextFitsAndEveryButtonIsLargeEnough)
{
    const int width = GetParam().first, height = GetParam().second; // plain names: the lambda below captures them
    const bool golden = width == Width && height == Height;
    Engine::Picture sheet(golden ? width * 4 : 1, golden ? height * 3 : 1);
    const LocalizationManager::eSupportLanguage languages[] = {
        LocalizationManager::English, LocalizationManager::SimpleChinese, LocalizationManager::TraditionalChinese};
    for (int l = 0; l < 3; ++l)
    {
        services->localizationManager->SetCurrentLanguage(languages[l]);
        int column = 0;
        VisitHomeScreens(
            [&](const std::string& screen)
            {
                const std::string where = screen + " in language " + std::to_string(l);
                ExpectTextsFit(world, where);
                ExpectButtonsReachable(world, where, height);
                if (!golden)
                    return;
                const auto shot = Engine::Screen::Capture();
                ASSERT_TRUE(shot);
                for (int y = 0; y < height; ++y)
                    std::memcpy(sheet.Pixel(width * column, height * l + y), shot->Pixel(0, y), std::size_t(width) * 4);
                ++column;
            });
    }
    services->localizationManager->SetCurrentLanguage(LocalizationManager::English);
    if (golden)
        Testing::ExpectMatchesGolden(sheet, "game/home-screens.png", 48, sheet.pixels.size() / 4 / 200);
}

INSTANTIATE_TEST_SUITE_P(Screens, HomeScreensGolden,
                         ::testing::Values(std::pair{480, 270}, std::pair{960, 720}, std::pair{2340, 1080}));

} // namespace
