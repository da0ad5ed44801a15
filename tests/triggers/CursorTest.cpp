#include "../game/ScreensTestSupport.h"
#include "app/InstallGame.h"
#include "engine/assets/Assets.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/world/HeadlessRunner.h"
#include "engine/world/World.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

using Engine::Log;

namespace
{

/// The shipped home screen played by the headless runner through the game's installation, 640 x 360 (50 pixels a
/// world unit), frames of 0.02 s, the mouse moved and pressed by the script.
class CursorTest : public Testing::EngineTest
{
protected:
    ~CursorTest() override { Engine::Assets::SetFolder(OSKELLE_ASSETS_DIR); }

    void Play(const std::string& script, long long frames)
    {
        Engine::RunOptions options;
        options.scene = "HomeScene";
        options.frames = frames;
        options.frameDelta = 0.02;
        options.outFolder = data.File("out");
        options.dataFolder = data.File("data");
        options.assetsFolder = OSKELLE_ASSETS_DIR;
        options.scriptText = script;
        Engine::HeadlessRunner runner(
            options,
            Oskelle::GameInstallation({.media = {.headless = true, .width = 640, .height = 360, .audio = false}}));
        EXPECT_EQ(runner.Run(), 0);
        EXPECT_THAT(log.Texts(Log::Level::Error), ::testing::IsEmpty());
    }
    static Engine::Vector3 Position(const nlohmann::json& state)
    {
        return {state["position"][0].get<float>(), state["position"][1].get<float>(),
                state["position"][2].get<float>()};
    }
};

// In a headless run the twinkle shows once the mouse moves and follows it; a press leaves sparkles around the point
// pressed, which stay there while the cursor moves on, and fade away.
TEST_F(CursorTest, TheCursorFollowsTheMouseAndSparklesWherePressed)
{
    Play("frame 5 mouse move 480 270\nframe 7 print Cursor\nframe 7 print Cursor/CursorMark\n"
         "frame 10 mouse down 160 90\nframe 12 print Cursor\nframe 12 mouse up 160 90\n"
         "frame 14 mouse move 600 300\nframe 20 print Sparkle(Clone)\n",
         25);
    EXPECT_TRUE(Testing::PrintedState(log, "Cursor/CursorMark")["active"]);
    const Engine::Vector3 moved = Position(Testing::PrintedState(log, "Cursor", 0));
    EXPECT_NEAR(moved.x, 3.2f, 1e-3f);
    EXPECT_NEAR(moved.y, 1.8f, 1e-3f);
    const Engine::Vector3 pressed = Position(Testing::PrintedState(log, "Cursor", 1));
    EXPECT_NEAR(pressed.x, -3.2f, 1e-3f);
    EXPECT_NEAR(pressed.y, -1.8f, 1e-3f);
    const Engine::Vector3 sparkle = Position(Testing::PrintedState(log, "Sparkle(Clone)"));
    EXPECT_NEAR(std::hypot(sparkle.x + 3.2f, sparkle.y + 1.8f), 0.3f, 1e-3f) << "on the circle around the press";
}

/// The shipped home screen in a world of its own, 640 x 360.
class CursorOnHome : public Testing::GameTest
{
protected:
    CursorOnHome() : GameTest(640, 360) { Open("HomeScene"); }
    /// The sparkles made so far, which are set free at the top of the scene.
    std::vector<Engine::Vector3> Sparkles()
    {
        std::vector<Engine::Vector3> at;
        world.scenes().activeScene()->VisitObjects(
            [&](Engine::GameObject& o)
            {
                if (!o.parent() && o.name() == "Sparkle(Clone)" && o.activeInHierarchy())
                    at.push_back(o.transform().position());
            });
        return at;
    }
};

// The pointer stays hidden until the mouse moves; each press makes five sparkles around it, where they stay while the
// mouse moves on; each is gone once it has faded.
TEST_F(CursorOnHome, EachPressLeavesFiveSparklesThatFade)
{
    EXPECT_FALSE(Shown("Cursor/CursorMark"));
    Engine::Input::InjectMouseMove({100, 300});
    Frames(1);
    EXPECT_TRUE(Shown("Cursor/CursorMark"));
    Engine::Input::InjectMouseButton(0, true, {160, 90});
    Frames(1);
    Engine::Input::InjectMouseButton(0, false, {160, 90});
    Engine::Input::InjectMouseMove({600, 300});
    Frames(12);
    const std::vector<Engine::Vector3> made = Sparkles();
    ASSERT_EQ(made.size(), 5u);
    for (const Engine::Vector3& at : made)
        EXPECT_NEAR(std::hypot(at.x + 3.2f, at.y + 1.8f), 0.3f, 1e-3f);
    Frames(40);
    EXPECT_TRUE(Sparkles().empty());
}

} // namespace
