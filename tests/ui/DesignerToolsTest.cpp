#include "../engine/render/RenderTestSupport.h"
#include "../game/ScreensTestSupport.h"
#include "engine/render/Screen.h"
#include "level/Task.h"
#include "services/LocalizationManager.h"
#include "ui/DebugOverlay.h"
#include "ui/TaskInspector.h"
#include "values/GameObjectValue.h"

#include <gmock/gmock.h>

#include <cstring>

using Oskelle::LocalizationManager;
using ::testing::HasSubstr;

namespace
{

constexpr int Width = 640, Height = 360;

/// The first level, begun, with the designer's tools over it.
class DesignerTools : public Testing::GameTest
{
protected:
    DesignerTools() : GameTest(Width, Height)
    {
        inspector = &Oskelle::TaskInspector::Create(world, true);
        overlay = &Oskelle::DebugOverlay::Create(world, true);
        services->UnlockLevel(0);
        EXPECT_TRUE(Oskelle::StartLevel(world, "intro_task"));
        Frames(3);
    }
    /// A tap at a screen point of the 640 x 360 picture, then frames up to `seconds` of game time in all.
    void Tap(float x, float y, double seconds)
    {
        Engine::Input::InjectTouch(1, Engine::TouchPhase::Began, {x, y});
        Frames(1);
        Engine::Input::InjectTouch(1, Engine::TouchPhase::Ended, {x, y});
        Frames(static_cast<int>((seconds - world.time().time()) / 0.02));
    }
    void Wake()
    {
        world.Find("Room/Bed")->GetComponent<Oskelle::Task>()->Trigger("awake");
        Frames(2);
    }
    Oskelle::TaskInspector* inspector = nullptr;
    Oskelle::DebugOverlay* overlay = nullptr;
};

TEST_F(DesignerTools, TheInspectorShowsTheTreeWhatCanHappenAndTheChangesWithTheirCauses)
{
    EXPECT_THAT(inspector->Summary(), HasSubstr("Last changes\n  (none)\n"));
    Wake();
    const std::string text = inspector->Summary();
    EXPECT_THAT(text, ::testing::StartsWith("Task inspector  intro_task  "));
    EXPECT_THAT(text, HasSubstr("\nTasks\n  (root): actived\n    bed: awake [score]  (was asleep)\n"
                                "    curtain: closed\n    exit: waiting\n"));
    // The hallway's key lies on its mat from the start: picking it up can happen at any time.
    EXPECT_THAT(text, HasSubstr("\nCan happen now\n  curtain: closed -> open  (trigger: bed.awake)\n"
                                "  KEY: ground -> hold  (trigger)\n\n"));
    EXPECT_THAT(text, HasSubstr(" s  bed: asleep -> awake  (trigger bed.awake)\n"));
    EXPECT_THAT(text, HasSubstr("\nValues\n  Default (Float) Away = 1.6\n")) << "the child's push-back speed";

    auto& coins = world.scenes().activeScene()->CreateObject("Purse").AddComponent<Oskelle::GameObjectValue>();
    coins.variableName = "coins";
    coins.type = Oskelle::GameObjectValue::Type::Integer;
    coins.IntVar = 3;
    EXPECT_THAT(inspector->Summary(), HasSubstr("\n  coins (Integer) Purse = 3\n"));
    ASSERT_EQ(inspector->changes().size(), 1u);
    EXPECT_EQ(inspector->changes()[0].change.cause, Oskelle::LevelData::StateChange::Cause::Trigger);

    services->localizationManager->SetCurrentLanguage(LocalizationManager::TraditionalChinese);
    EXPECT_THAT(inspector->Summary(), HasSubstr("bed: asleep -> awake  (觸發 bed.awake)"));
    services->localizationManager->SetCurrentLanguage(LocalizationManager::English);
}

// The inspector and the overlays over the first level in the three languages, played by touches through the
// narration to the bed: the window as the touch target now, the child's collider and the touch marker.
TEST_F(DesignerTools, TheInspectorAndTheOverlaysOverTheFirstLevel)
{
    Frames(100);
    Tap(320, 322, 4);
    Tap(320, 322, 6);
    Tap(124, 112, 9);
    const LocalizationManager::eSupportLanguage languages[] = {
        LocalizationManager::English, LocalizationManager::SimpleChinese, LocalizationManager::TraditionalChinese};
    Engine::Picture sheet(Width, Height * 3);
    for (int l = 0; l < 3; ++l)
    {
        services->localizationManager->SetCurrentLanguage(languages[l]);
        Frames(1);
        const auto shot = Engine::Screen::Capture();
        ASSERT_TRUE(shot);
        for (int y = 0; y < Height; ++y)
            std::memcpy(sheet.Pixel(0, Height * l + y), shot->Pixel(0, y), std::size_t(Width) * 4);
    }
    services->localizationManager->SetCurrentLanguage(LocalizationManager::English);
    Testing::ExpectMatchesGolden(sheet, "ui/designer_tools.png", 48, sheet.pixels.size() / 4 / 200);

    // Hidden, neither draws anything.
    const auto shown = Engine::Screen::Capture();
    inspector->SetShown(false);
    overlay->Toggle();
    Frames(1);
    const auto hidden = Engine::Screen::Capture();
    ASSERT_TRUE(shown && hidden);
    EXPECT_GT(Engine::Compare(*shown, *hidden, 8).pixelsOverTolerance, std::size_t(Width * Height / 4));
}

// The path demo's overlays: its two path graphs with their nodes, costs' paths and a one-way arrow, the floor it
// keeps its walkers on, and the walkers' colliders.
class DesignerOverlays : public Testing::GameTest
{
protected:
    DesignerOverlays() : GameTest(Width, Height) {}
};

TEST_F(DesignerOverlays, PathGraphsAndTheWalkableFloorOfThePathDemo)
{
    Oskelle::DebugOverlay::Create(world, true);
    Open("PathDemo");
    const auto shot = Engine::Screen::Capture();
    ASSERT_TRUE(shot);
    Testing::ExpectMatchesGolden(*shot, "ui/designer_overlays_paths.png", 48, shot->pixels.size() / 4 / 200);
}

} // namespace
