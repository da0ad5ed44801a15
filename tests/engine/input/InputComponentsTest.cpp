/*
 * Checks that input reaches game components through the frame loop. A probe component reads Input
 * in its Update and writes what it saw as short lines, which the tests compare with the expected
 * list. The first tests inject events on a headless world with a camera placed so that pixels give
 * round world positions. The last one pushes SDL events at a window and is skipped where no window
 * can be opened.
 */
#include "../media/MediaTestSupport.h"
#include "../render/RenderTestSupport.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "engine/scene/Transform.h"

#include <SDL.h>
#include <gmock/gmock.h>

using namespace Engine;
using ::testing::ElementsAre;

namespace
{

/// Reads input every frame the way game components do and writes down what it saw, with the frame number.
class InputProbe : public Component
{
public:
    // Lines are added in the order things happen. Those from Update start with the frame number,
    // so a list shows both what was seen and when.
    std::vector<std::string> seen;

    void Update() override
    {
        auto frame = time().frameCount();
        for (const Touch& t : Input::Touches())
        {
            // The 10 is the distance from the camera, which the fixture puts at z = -10, to the
            // plane z = 0.
            Vector3 world = Camera::main()->ScreenToWorldPoint({t.position.x, t.position.y, 10});
            const char* phase = t.phase == TouchPhase::Began   ? "began"
                                : t.phase == TouchPhase::Moved ? "moved"
                                : t.phase == TouchPhase::Ended ? "ended"
                                                               : "still";
            seen.push_back(fmt::format("{} touch {} at {:.1f} {:.1f}", frame, phase, world.x, world.y));
        }
        // The checks run in a fixed order: touches, jump, space up, horizontal. Lines of the same
        // frame appear in that order, and the expected lists depend on it.
        if (Input::GetButtonDown("Jump"))
            seen.push_back(fmt::format("{} jump", frame));
        if (Input::GetKeyUp(KeyCode::Space))
            seen.push_back(fmt::format("{} space up", frame));
        if (float axis = Input::GetAxisRaw("Horizontal"); axis != 0)
            seen.push_back(fmt::format("{} horizontal {}", frame, axis));
    }
    // Called outside Update, so it writes no frame number; its place in the list tells when it
    // came.
    void OnApplicationFocus(bool hasFocus) override { seen.push_back(hasFocus ? "focus" : "no focus"); }
};

class InputComponentsTest : public Testing::MediaWorldTest
{
protected:
    InputComponentsTest()
    {
        GameObject& cameraObject = scene.CreateObject("Camera");
        cameraObject.SetTag("MainCamera");
        // The camera looks at x = 3, so the middle of the screen, pixel (80, 60), is world (3, 0).
        // Pixel (130, 10) is 50 to the right and 50 below, which at 100 pixels per unit is (3.5,
        // -0.5).
        cameraObject.transform().SetPosition({3, 0, -10});
        cameraObject.AddComponent<Camera>().orthographicSize = 0.6f; // 100 pixels per unit on 160 x 120
    }
    // A member initialiser runs before the constructor's body, so the probe is created before the
    // camera. That works because the camera is first needed in a frame's Update.
    InputProbe& probe = scene.CreateObject("Probe").AddComponent<InputProbe>();
};

TEST_F(InputComponentsTest, InjectedTouchAndKeysReachComponentsFrameByFrame)
{
    Input::InjectTouch(7, TouchPhase::Began, {80, 60});
    Frames(1);
    Input::InjectTouch(7, TouchPhase::Moved, {130, 10});
    Input::InjectKey(KeyCode::Space, true);
    Frames(1);
    Input::InjectTouch(7, TouchPhase::Ended, {130, 10});
    Input::InjectKey(KeyCode::RightArrow, true);
    Frames(1);
    Input::InjectKey(KeyCode::Space, false);
    Input::InjectKey(KeyCode::RightArrow, false);
    // The releases are seen in the first of these two frames. The second must add no line, which
    // shows that "space up" lasts for one frame.
    Frames(2);
    EXPECT_THAT(probe.seen, ElementsAre("1 touch began at 3.0 0.0", "2 touch moved at 3.5 -0.5", "2 jump",
                                        "3 touch ended at 3.5 -0.5", "3 horizontal 1", "4 space up"));
}

// Input is reached through static functions, so what one world leaves behind could show up in the
// next.
TEST_F(InputComponentsTest, ANewWorldStartsWithoutTheLastOnesInput)
{
    Input::InjectKey(KeyCode::Space, true);
    Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    // The key is never released, so without a reset it would still count as held in the new world.
    World next({.frameDelta = 0.02});
    InstallMediaSubsystems(next, {.headless = true, .width = 160, .height = 120, .audio = false});
    next.RunFrames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

class WindowInputTest : public Testing::WorldTest
{
protected:
    Testing::DriverAllocationsIgnored ignored;
};

TEST_F(WindowInputTest, WindowEventsBecomeInputFocusAndQuit)
{
    MediaSubsystems media = InstallMediaSubsystems(world, {.width = 160, .height = 120, .audio = false});
    ASSERT_TRUE(media.render);
    if (media.render->isHeadless())
        GTEST_SKIP() << "no window here";
    auto& probe = scene.CreateObject("Probe").AddComponent<InputProbe>();
    // The events are given the window's id, as SDL does for events that belong to a window.
    Uint32 id = SDL_GetWindowID(media.render->window()->Native());
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = id;
    e.key.keysym.sym = SDLK_SPACE;
    // SDL copies the event into its queue, so the same variable can be filled again for the next
    // one.
    SDL_PushEvent(&e);
    // SDL_Event is a union, so it is cleared to keep the key event's bytes out of the window
    // event.
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    world.RunFrames(1);
    // Focus is reported as the events are taken, before the frame's updates see the key.
    EXPECT_THAT(probe.seen, ElementsAre("no focus", "1 jump"));
    EXPECT_FALSE(world.quitRequested());
    e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    // The quit event takes effect when a frame takes it from the queue, not when it is pushed.
    world.RunFrames(1);
    EXPECT_TRUE(world.quitRequested());
}

} // namespace
