/*
 * Raises and lowers the playing count of a Canvas and checks what hangs on it: the overlay, the
 * menu and hint buttons, the listeners, the cut-scene bars and the registered instances. The
 * fixture's listeners write the count they find into told, so its entries show which changes were
 * announced and in which order. Clicks are sent by mouse at the middle of a widget and reach the
 * button behind while the overlay is down.
 */
#include "ui/Canvas.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "services/PlayingCount.h"
#include "support/SceneTestSupport.h"
#include "ui/GameMenu.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Engine::Log;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

/// The scene Playing: a level interface with its overlay, cut-scene bars, a pause menu whose menu button steps
/// away while the level plays, and a button "Behind" under the overlay.
class CanvasTest : public Testing::SceneTest
{
protected:
    CanvasTest() : SceneTest("triggers")
    {
        canvas.delegateOnAddPlaying.Add(this, [this](PlayingCount& c)
                                        { told.push_back("add " + std::to_string(c.playingCount())); });
        canvas.delegateOnRemovePlaying.Add(this, [this](PlayingCount& c)
                                           { told.push_back("remove " + std::to_string(c.playingCount())); });
        Frames(1);
    }

    // Reads the object's own flag, so an active object under a hidden parent still counts as
    // shown.
    bool Shown(const std::string& path) { return Object(path)->activeSelf(); }
    /// Presses and lifts the mouse on the middle of an interface object.
    void ClickOn(const std::string& path)
    {
        // Corners 0 and 2 lie opposite each other, so half their sum is the centre: (10, 20) and
        // (50, 40) give (30, 30).
        const auto corners = Object(path)->GetComponent<Engine::RectTransform>()->GetTargetCorners();
        const Engine::Vector2 at = (corners[0] + corners[2]) * 0.5f;
        Engine::Input::InjectMouseButton(0, true, at);
        Frames(1);
        Engine::Input::InjectMouseButton(0, false, at);
        Frames(1);
    }
    float BarScale() { return Object("Hud/Playing/Top")->transform().localScale().y; }

    // The scene comes before the references into it, and the constructor body that adds the
    // listeners needs canvas already bound.
    Engine::Scene& loaded = Load("Playing");
    Canvas& canvas = *Object("Hud")->GetComponent<Canvas>();
    GameMenu& menu = *Object("Hud")->GetComponent<GameMenu>();
    std::vector<std::string> told;
};

TEST_F(CanvasTest, TheOverlayAndTheButtonsFollowTheCountAndItsListenersHearEachEnd)
{
    EXPECT_EQ(PlayingCount::Instance(), &canvas.count());
    EXPECT_EQ(Canvas::GetInstance(), &canvas);

    canvas.AddPlaying();
    canvas.AddPlaying();
    canvas.RemovePlaying();
    // The count is still 1, so the overlay stays up. The buttons stepped back once for the two
    // raises, to -1 and not -2, and the lowering from 2 to 1 is announced to nobody.
    EXPECT_TRUE(Shown("Hud/Playing"));
    EXPECT_EQ(menu.menuButtonCount(), -1);
    EXPECT_EQ(menu.hintButtonCount(), -1);
    EXPECT_FALSE(Shown("Hud/MenuButton"));
    EXPECT_THAT(told, ElementsAre("add 1", "add 2"));

    canvas.RemovePlaying();
    EXPECT_FALSE(Shown("Hud/Playing"));
    EXPECT_TRUE(Shown("Hud/MenuButton"));
    EXPECT_EQ(menu.menuButtonCount(), 0);
    EXPECT_THAT(told, ElementsAre("add 1", "add 2", "remove 0"));

    // A lowering at 0 stays at 0, tells the lowering listeners again and still gives the buttons a step back.
    canvas.RemovePlaying();
    EXPECT_EQ(canvas.playingCount(), 0);
    EXPECT_THAT(told, ElementsAre("add 1", "add 2", "remove 0", "remove 0"));
    EXPECT_EQ(menu.menuButtonCount(), 1);
    EXPECT_TRUE(log.Has(Log::Level::Info, "RemoveHint: -1"));
    EXPECT_TRUE(log.Has(Log::Level::Info, "AddHint: 1"));

    // Everything off at once tells nobody and steps no buttons.
    canvas.AddPlaying();
    told.clear();
    canvas.RemoveAllPlaying();
    EXPECT_FALSE(Shown("Hud/Playing"));
    EXPECT_THAT(told, IsEmpty());
    // The raise took the button count from 1 to 0 and it stays there; an ordinary lowering would
    // have put it back to 1.
    EXPECT_EQ(menu.menuButtonCount(), 0);
}

TEST_F(CanvasTest, WhileTheLevelPlaysTheOverlayTakesEveryPress)
{
    // This first click shows that the button can be reached at all, so the silence further down is
    // the overlay's doing.
    ClickOn("Hud/Behind");
    EXPECT_THAT(Calls(), ElementsAre("log:Say clicked"));

    Calls().clear();
    canvas.AddPlaying();
    Frames(1);
    ClickOn("Hud/Behind");
    EXPECT_THAT(Calls(), IsEmpty());

    canvas.RemovePlaying();
    Frames(1);
    ClickOn("Hud/Behind");
    EXPECT_THAT(Calls(), ElementsAre("log:Say clicked"));
}

TEST_F(CanvasTest, TheCutSceneBarsGrowInRealTimeAndTheSkipMarkFadesInAfterThem)
{
    world.time().SetTimeScale(0);
    canvas.AddPlaying();
    EXPECT_TRUE(canvas.isPlayingBarsRunning());
    Frames(25);
    EXPECT_NEAR(BarScale(), 0.75f, 0.05f) << "half of 1.5 after half a second of real time";
    // These bring the total to 55 frames, or 1.1 s, by which time the bars must be fully grown.
    Frames(30);
    EXPECT_FLOAT_EQ(BarScale(), 1.5f);
    EXPECT_FALSE(canvas.isPlayingBarsRunning());
    EXPECT_EQ(Object("Hud/Playing/Skip")->GetComponent<Engine::Image>()->color.a, 0.0f)
        << "the skip mark fades in game time, which stands still";

    world.time().SetTimeScale(1);
    Frames(60);
    EXPECT_EQ(Object("Hud/Playing/Skip")->GetComponent<Engine::Image>()->color.a, 1.0f);
    // The bars stay grown when playing ends; the overlay is hidden instead.
    canvas.RemovePlaying();
    EXPECT_FLOAT_EQ(BarScale(), 1.5f);
}

TEST_F(CanvasTest, TheCountIsRegisteredWhileTheInterfaceLives)
{
    // canvas and menu refer to components of this object and must not be used once the frame has
    // run.
    Engine::Destroy(Object("Hud"));
    Frames(1);
    EXPECT_EQ(PlayingCount::Instance(), nullptr);
    EXPECT_EQ(Canvas::GetInstance(), nullptr);
}

} // namespace
