#include "../game/ScreensTestSupport.h"

#include "engine/assets/Assets.h"
#include "engine/core/PrefsStore.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/LevelTask.h"
#include "ui/Canvas.h"
#include "ui/Conversation.h"
#include "ui/GameMenu.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Engine::Log;

namespace
{

/// The first level's bedroom with the level HUD placed from its template.
class LevelHudTest : public Testing::GameTest
{
protected:
    LevelHudTest()
    {
        services->UnlockLevel(0);
        Open("intro_1");
    }
    Canvas& Hud() { return *At("Hud")->GetComponent<Canvas>(); }
    GameMenu& Menu() { return *At("Hud")->GetComponent<GameMenu>(); }
    float TimeScale() const { return static_cast<float>(world.time().timeScale()); }
};

TEST_F(LevelHudTest, ThePauseMenuHoldsOneFreezeWhileOpenAndGivesItBack)
{
    Click("Hud/MenuButton");
    EXPECT_TRUE(Shown("Hud/Panel"));
    EXPECT_FALSE(Shown("Hud/MenuButton"));
    EXPECT_EQ(services->freezeCount(), 1);
    EXPECT_EQ(TimeScale(), 0);
    Click("Hud/Panel/Resume");
    EXPECT_FALSE(Shown("Hud/Panel"));
    EXPECT_TRUE(Shown("Hud/MenuButton"));
    EXPECT_EQ(services->freezeCount(), 0);
    EXPECT_EQ(TimeScale(), 1);
}

// Another freeze (a conversation's) outlasts the menu: time stands still until it ends too.
TEST_F(LevelHudTest, ClosingTheMenuDuringAnotherFreezeKeepsTimeStill)
{
    services->AddFreeze();
    Menu().ShowUI();
    Menu().HideUI();
    EXPECT_EQ(TimeScale(), 0);
    services->RemoveFreeze();
    EXPECT_EQ(TimeScale(), 1);
}

// Leaving the level from the open menu, by the chapter screen or home, leaves no freeze behind.
TEST_F(LevelHudTest, LeavingTheLevelFromTheMenuEndsAllFreezes)
{
    Click("Hud/MenuButton");
    ASSERT_EQ(services->freezeCount(), 1);
    Click("Hud/Panel/Restart");
    Click("Hud/MessageBox/MessageBoxShown/MessageBoxPanel/MessageBoxConfirm");
    Frames(1);
    ASSERT_EQ(world.scenes().activeScene()->name(), "GameChapter");
    EXPECT_EQ(services->freezeCount(), 0);
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_EQ(Level(0).status, 0) << "replayed from the level's default state";
}

// While the level plays, the menu and hint buttons step away, once per raise.
TEST_F(LevelHudTest, PlayingHidesTheButtonsUntilEveryRaiseIsLowered)
{
    Hud().RemoveAllPlaying();
    auto icon = Engine::Assets::Load<Engine::Sprite>("Sprites/UI/HintIcon");
    Menu().SetupHint(icon);
    Engine::GameObject* made = Menu().hintIcon();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().parent(), &LevelTask::GetInstance()->hint->transform());
    EXPECT_FALSE(made->activeSelf());
    EXPECT_TRUE(Shown("Hud/HintButton"));

    Hud().AddPlaying();
    Hud().AddPlaying();
    Hud().RemovePlaying();
    EXPECT_EQ(Menu().menuButtonCount(), -1);
    EXPECT_EQ(Menu().hintButtonCount(), -1);
    EXPECT_FALSE(Shown("Hud/MenuButton"));
    EXPECT_FALSE(Shown("Hud/HintButton"));
    Hud().RemovePlaying();
    EXPECT_TRUE(Shown("Hud/MenuButton"));
    EXPECT_TRUE(Shown("Hud/HintButton"));

    // A rewarded hint from the native layer shows the icon; clearing it leaves no icon.
    NativeBridge::Main().Deliver("onNativeUseCoinDidClose", "kRewardHint;yes");
    EXPECT_TRUE(made->activeInHierarchy());
    Menu().SetupHintNULL();
    Frames(1);
    EXPECT_EQ(Menu().hintIcon(), nullptr);
}

TEST_F(LevelHudTest, OverlayCountsNeverGoBelowZero)
{
    Hud().RemoveFocus();
    EXPECT_EQ(Hud().focusCount(), 0);
    EXPECT_FALSE(Shown("Hud/Focus"));
    Hud().AddFocus();
    Hud().AddFocus();
    Hud().RemoveFocus();
    EXPECT_TRUE(Shown("Hud/Focus"));
    Hud().RemoveFocus();
    EXPECT_FALSE(Shown("Hud/Focus"));
    Hud().ShowFocus(0.2f);
    EXPECT_TRUE(Shown("Hud/Focus"));
    Frames(11);
    EXPECT_FALSE(Shown("Hud/Focus"));
    Hud().AddHintEffect();
    EXPECT_TRUE(Shown("Hud/HintEffect"));
    Hud().RemoveHintEffect();
    Hud().RemoveHintEffect();
    EXPECT_EQ(Hud().hintEffectCount(), 0);
}

// The bar grows from one step below the value over a second, holds a second and fades over two.
TEST_F(LevelHudTest, TheProgressBarGrowsFromOneStepBelowTheValue)
{
    Hud().ResetProgress(10);
    EXPECT_TRUE(Shown("Hud/Progress"));
    Hud().UpdateProgress(4);
    Engine::GameObject* bar = At("Hud/Progress");
    Frames(1);
    EXPECT_NEAR(bar->transform().localScale().x, 0.3f, 0.01f);
    Frames(25);
    EXPECT_NEAR(bar->transform().localScale().x, 0.35f, 0.01f);
    Frames(25);
    EXPECT_FLOAT_EQ(bar->transform().localScale().x, 0.4f);
    EXPECT_FLOAT_EQ(bar->GetComponent<Engine::Image>()->color.a, 0.7f);
    Frames(100);
    EXPECT_NEAR(bar->GetComponent<Engine::Image>()->color.a, 0.35f, 0.02f) << "held a second, half faded";
    Frames(50);
    EXPECT_LT(bar->GetComponent<Engine::Image>()->color.a, 0.02f);

    Hud().UpdateProgress(-5);
    EXPECT_EQ(Hud().progressValue(), 0);
    Frames(1);
    EXPECT_NEAR(bar->transform().localScale().x, -0.1f, 0.01f) << "from -1/10";
}

TEST_F(LevelHudTest, WithoutDisplayUIEverythingPlaysInvisibly)
{
    Engine::PrefsStore::SetString("DisplayUI", "false");
    Open("intro_1");
    EXPECT_FALSE(Shown("Hud/PointEffect"));
    Hud().ResetProgress(100);
    Hud().UpdateProgress(50);
    Frames(30);
    EXPECT_EQ(At("Hud/Progress")->GetComponent<Engine::Image>()->color.a, 0);
}

TEST_F(LevelHudTest, TheCentredTextFadesInAndOutInBlack)
{
    Hud().UpdateTextCenterFadeInOut("Hello");
    Engine::Text* text = At("Hud/TextCenter")->GetComponent<Engine::Text>();
    EXPECT_TRUE(Shown("Hud/TextCenter"));
    EXPECT_EQ(text->text, "Hello");
    Frames(13);
    EXPECT_NEAR(text->color.a, 1, 0.1f);
    EXPECT_EQ(text->color.r, 0);
    Frames(14);
    EXPECT_FALSE(Shown("Hud/TextCenter"));
    EXPECT_EQ(text->color.a, 0);
}

// A narration given no text or backdrop of its own shows in the HUD's centred text, over its white screen (drawn
// beneath the text), and hides both again when it ends.
TEST_F(LevelHudTest, ANarrationWithoutItsOwnTextUsesTheCentredTextOverTheWhiteScreen)
{
    Engine::GameObject& holder = world.scenes().activeScene()->CreateObject("Narrator");
    auto& narration = holder.AddComponent<Conversation>();
    narration.KeyArray = {"intro_Window_Text"};
    narration.ShowText(0);
    EXPECT_TRUE(Shown("Hud/TextCenter"));
    EXPECT_TRUE(Shown("Hud/WhiteScreen"));
    EXPECT_LT(At("Hud/WhiteScreen")->siblingIndex(), At("Hud/TextCenter")->siblingIndex());
    auto* text = At("Hud/TextCenter")->GetComponent<Engine::Text>();
    EXPECT_EQ(text->color.a, 1);
    EXPECT_EQ(text->text, "Tap tap tap! Something is at the window.");
    EXPECT_EQ(services->freezeCount(), 1);

    for (int i = 0; i < 2; ++i) // a tap after each typed sentence
    {
        Frames(60);
        Engine::Input::InjectMouseButton(0, true, {10, 10});
        Frames(1);
        Engine::Input::InjectMouseButton(0, false, {10, 10});
    }
    Frames(6);
    EXPECT_FALSE(narration.isShowing());
    EXPECT_EQ(services->freezeCount(), 0);
    EXPECT_FALSE(Shown("Hud/TextCenter"));
    EXPECT_FALSE(Shown("Hud/WhiteScreen"));
}

} // namespace
