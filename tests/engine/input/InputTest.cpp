/*
 * Checks the Input state that game code polls. Events come in through the Inject functions or,
 * from SDL, through HandleEvent; they are queued and take effect at the next Input::Update, which
 * stands for one frame, and the getters then describe that frame. The state is static and shared
 * by all tests, so the fixture resets it before and after each one. The last tests drive the same
 * state with command scripts, where a World with an InputSubsystem runs the frames.
 */
#include "engine/input/Input.h"
#include "engine/input/InputSubsystem.h"
#include "engine/world/HeadlessRunner.h"
#include "engine/world/World.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gmock/gmock.h>

using namespace Engine;

namespace
{

constexpr float Frame = 1.0f / 60;

class InputTest : public Testing::EngineTest
{
protected:
    // Sets what the tests count on: the mouse acts as a touch, and the screen is 800 x 600, which
    // the conversion of SDL positions uses.
    InputTest()
    {
        Input::Reset();
        Input::SetMouseAsTouch(true);
        Input::SetScreenSize(800, 600);
    }
    // Leaves no held keys or touches for other tests in the same process.
    ~InputTest() override { Input::Reset(); }
};

// GetKeyDown and GetKeyUp are true just in the frame of the change, while GetKey follows the key
// for as long as it is held.
TEST_F(InputTest, KeysAreDownForOneFrameHeldAndUpForOneFrame)
{
    Input::InjectKey(KeyCode::A, true);
    EXPECT_FALSE(Input::GetKey(KeyCode::A)); // nothing happens before the next frame
    Input::Update(Frame);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_TRUE(Input::AnyKeyDown());
    Input::InjectKey(KeyCode::A, true); // a repeat changes nothing
    Input::Update(Frame);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    Input::InjectKey(KeyCode::A, false);
    Input::Update(Frame);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    Input::Update(Frame);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::AnyKey());
}

// Down and up cannot both be shown in one frame, so the release waits for the next one. If both
// were applied at once, code that polls once a frame would miss a quick press.
TEST_F(InputTest, APressReleasedWithinOneFrameIsSeenDownThenUp)
{
    Input::InjectKey(KeyCode::Space, true);
    Input::InjectKey(KeyCode::Space, false);
    Input::InjectKey(KeyCode::B, true);
    Input::Update(Frame);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButtonUp("Jump"));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::B)); // other keys are not held back
    Input::Update(Frame);
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_FALSE(Input::GetButton("Jump"));
}

// The ids passed in, such as 501 and 777, are the device's own. Game code sees small finger ids
// instead: a new touch takes the lowest number not in use.
TEST_F(InputTest, TouchesGoThroughTheirPhasesWithLowestFreeFingerIds)
{
    Input::InjectTouch(501, TouchPhase::Began, {100, 200});
    Input::Update(Frame);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);

    Input::InjectTouch(777, TouchPhase::Began, {300, 50});
    Input::Update(Frame);
    ASSERT_EQ(Input::TouchCount(), 2);
    // The first finger sent no event in this frame, so it is reported as stationary and not as
    // still beginning.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

    Input::InjectTouch(501, TouchPhase::Moved, {110, 190});
    Input::InjectTouch(777, TouchPhase::Cancelled, {300, 50});
    Input::Update(Frame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The movement since the last frame: from (100, 200) to (110, 190) is (10, -10).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, -10}));
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaTime, 2 * Frame); // began two frames earlier
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Cancelled);

    Input::InjectTouch(501, TouchPhase::Ended, {120, 180});
    Input::InjectTouch(900, TouchPhase::Began, {5, 5});
    Input::Update(Frame);
    // The ended finger stays in the list for the frame that reports its end, next to the one that
    // has just begun.
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{120, 180}));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1); // the cancelled finger's number is free again

    Input::Update(Frame);
    // The ended touch is gone now, so the finger that began last has moved from index 1 to index
    // 0. An index is valid for one frame; the finger id is what identifies a touch.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // Reading past the end is reported in the log and does not stop the program.
    Input::GetTouch(3);
    EXPECT_TRUE(log.Has(Log::Level::Error, "Touch index 3 is out of range (1 touches)"));
}

// The end of the touch is held back a frame, as a quick key release is, so that both phases can be
// seen.
TEST_F(InputTest, ATapWithinOneFrameBeginsThenEnds)
{
    Input::InjectTouch(1, TouchPhase::Began, {10, 10});
    Input::InjectTouch(1, TouchPhase::Moved, {12, 10});
    Input::InjectTouch(1, TouchPhase::Ended, {12, 10});
    Input::Update(Frame);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The move is folded into the first frame: the touch still counts as begun but is already at
    // (12, 10).
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{12, 10}));
    Input::Update(Frame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::Update(Frame);
    EXPECT_EQ(Input::TouchCount(), 0);
}

// With mouse-as-touch on, the left button makes a touch that begins, moves and ends with it, so
// code written for touches works with a mouse.
TEST_F(InputTest, PrimaryMouseButtonActsAsATouch)
{
    Input::InjectMouseButton(0, true, {40, 30});
    Input::Update(Frame);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::InjectMouseMove({45, 30});
    Input::Update(Frame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::MousePosition().x, 45);
    Input::InjectMouseButton(0, false, {45, 30});
    Input::Update(Frame);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    // From here the buttons must still work as buttons but make no touch.
    Input::SetMouseAsTouch(false);
    Input::InjectMouseButton(0, true, {1, 1});
    Input::InjectMouseButton(1, true, {1, 1});
    Input::Update(Frame);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, FirstTouchMovesTheMouseAndHoldsItsButton)
{
    // The mouse acting as a touch does not count as a touch screen; a finger does.
    Input::InjectMouseButton(0, true, {5, 5});
    Input::Update(Frame);
    Input::InjectMouseButton(0, false, {5, 5});
    Input::Update(Frame);
    EXPECT_FALSE(Input::HasTouchInput());
    Input::InjectTouch(9, TouchPhase::Began, {200, 100});
    Input::InjectTouch(10, TouchPhase::Began, {600, 500});
    Input::Update(Frame);
    // The first finger holds the mouse button, and that button must not make a touch in turn, or
    // two fingers would count as three.
    EXPECT_EQ(Input::TouchCount(), 2); // no extra touch from the mouse the touch drives
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::HasTouchInput());
    EXPECT_EQ(Input::MousePosition(), (Vector3{200, 100, 0}));
    // Finger 9 drives the mouse, so its end releases the button and leaves the pointer at its last
    // position, although finger 10 is still down.
    Input::InjectTouch(9, TouchPhase::Ended, {210, 100});
    Input::Update(Frame);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::MousePosition().x, 210);
}

TEST_F(InputTest, HorizontalAxisSmoothsWhileRawFollowsTheKeys)
{
    Input::InjectKey(KeyCode::D, true);
    Input::Update(0.1f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    // The smoothed axis moves by 3 per second, so 0.1 seconds bring it from 0 to 0.3.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5);
    // Half a second would add 1.5, but the value stops at 1.
    Input::Update(0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
    Input::InjectKey(KeyCode::LeftArrow, true);
    Input::Update(0.1f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0); // both directions cancel
    // With both keys held the target is 0, so the axis falls back at the same rate, from 1 to 0.7.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.7f, 1e-5);
    Input::InjectKey(KeyCode::D, false);
    Input::Update(0.1f);
    // Reversing snaps through zero first.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5);
    Input::InjectKey(KeyCode::LeftArrow, false);
    Input::Update(1);
    // A full second could move the axis by 3; it has to stop at 0 and not swing past it.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);

    // Asked for twice, but the list below has one message for it: an unknown axis is reported
    // once, so a query in each frame does not flood the log.
    EXPECT_FLOAT_EQ(Input::GetAxis("Fire3"), 0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Fire3"), 0);
    EXPECT_FALSE(Input::GetButton("Dash"));
    EXPECT_EQ(log.Texts(Log::Level::Error),
              (std::vector<std::string>{"Input axis Fire3 is not set up", "Input button Dash is not set up"}));
}

TEST_F(InputTest, SdlEventsAreTranslatedToScreenPixelsFromTheLowerLeft)
{
    // The event is a union and is cleared before each use, so that fields of the event before are
    // not read as part of the next.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LEFT;
    EXPECT_TRUE(Input::HandleEvent(e));
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    // SDL counts y from the top, so 0 is the top row. Counted from the bottom of 600 rows that is
    // 600 - 1 - 0 = 599.
    e.button.y = 0;
    Input::HandleEvent(e);
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = SDL_TOUCH_MOUSEID; // made by SDL from a touch: left out
    e.motion.x = 700;
    Input::HandleEvent(e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    // SDL gives fingers as a fraction of the window: 0.25 * 800 = 200 from the left, and (1 -
    // 0.25) * 600 = 450 from the bottom.
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.25f;
    Input::HandleEvent(e);
    Input::Update(Frame);

    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::TouchCount(), 2); // the mouse's touch and the finger
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 599}));
    EXPECT_EQ(Input::GetTouch(1).position, (Vector2{200, 450}));

    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // False means the event is not claimed as input, yet losing the focus still has an effect,
    // seen after the next Update.
    EXPECT_FALSE(Input::HandleEvent(e));
    Input::Update(Frame);
    // Keys and buttons are released and the finger is cancelled, because their own release may go
    // to another window and would leave them held here.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Cancelled);
}

// Names are read without regard to case and some keys have a second name, such as "1" for Alpha1
// and "enter" for Return. Writing gives one fixed spelling.
TEST_F(InputTest, KeyNamesReadBothWays)
{
    struct Case
    {
        const char* name;
        KeyCode key;
    };
    for (auto [name, key] :
         {Case{"space", KeyCode::Space}, Case{"Space", KeyCode::Space}, Case{"a", KeyCode::A}, Case{"S", KeyCode::S},
          Case{"left", KeyCode::LeftArrow}, Case{"RightArrow", KeyCode::RightArrow}, Case{"Alpha1", KeyCode::Alpha1},
          Case{"1", KeyCode::Alpha1}, Case{"f5", KeyCode::F5}, Case{"enter", KeyCode::Return}})
        EXPECT_EQ(KeyCodeFromName(name), key) << name;
    EXPECT_FALSE(KeyCodeFromName("hyper").has_value());
    EXPECT_EQ(KeyCodeName(KeyCode::LeftArrow), "LeftArrow");
    EXPECT_EQ(KeyCodeName(KeyCode::Q), "Q");
    EXPECT_EQ(KeyCodeName(KeyCode::F12), "F12");
    EXPECT_EQ(KeyCodeFromSdl(SDLK_d), KeyCode::D);
    EXPECT_EQ(KeyCodeFromSdl(SDLK_F2), KeyCode::F2);
}

TEST_F(InputTest, ScriptKeyCommandsHoldAndReleaseKeys)
{
    World world({.frameDelta = Frame});
    world.AddSubsystem<InputSubsystem>();
    auto script =
        CommandScript::Parse("frame 0 key down Space\nframe 2 key up space\n", "keys", CommandScript::AddedBy(world));
    ASSERT_TRUE(script);
    // RunDue queues the commands due at the world's current frame, so it has to come before the
    // Frame that should see them.
    script->RunDue(world);
    world.Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetButton("Jump"));
    world.Frame();
    // Two frames have run, so the command for frame 2 is due now; its release is queued and shows
    // after the next Frame.
    script->RunDue(world);
    EXPECT_TRUE(Input::GetKey(KeyCode::Space)) << "held until the next frame";
    world.Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));

    EXPECT_FALSE(CommandScript::Parse("at 1 key press Space", "bad", CommandScript::AddedBy(world)));
    EXPECT_FALSE(CommandScript::Parse("at 1 key down Nothing", "bad", CommandScript::AddedBy(world)));
    EXPECT_THAT(log.Texts(Log::Level::Error),
                ::testing::ElementsAre("bad: line 1: expected \"key down <key>\" or \"key up <key>\"",
                                       "bad: line 1: \"Nothing\" is not a key"));
}

TEST_F(InputTest, ScriptTouchesTapAndDragAFingerAcrossFrames)
{
    World world({.frameDelta = Frame});
    world.AddSubsystem<InputSubsystem>();
    // The drag goes from (0, 0) to (30, 60) in 3 steps, so each step moves by (10, 20).
    auto script = CommandScript::Parse("frame 0 touch 10 20\nframe 3 drag 0 0 30 60 3\n", "touches",
                                       CommandScript::AddedBy(world));
    ASSERT_TRUE(script);
    std::vector<std::pair<TouchPhase, Vector2>> seen;
    // Nine frames are more than the seven touch entries need, so an extra entry after the drag's
    // end would be noticed.
    for (int i = 0; i < 9; ++i)
    {
        script->RunDue(world);
        world.Frame();
        for (const Touch& t : Input::Touches())
            seen.emplace_back(t.phase, t.position);
    }
    using P = TouchPhase;
    const std::vector<std::pair<TouchPhase, Vector2>> expected{
        {P::Began, {10, 20}}, {P::Ended, {10, 20}},                     // the tap: down, and up a frame later
        {P::Began, {0, 0}},   {P::Moved, {10, 20}}, {P::Moved, {20, 40}}, // the drag in three steps
        {P::Moved, {30, 60}}, {P::Ended, {30, 60}}};
    // The loop below indexes both lists, so a difference in length has to stop the test here.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
    {
        EXPECT_EQ(seen[i].first, expected[i].first) << i;
        // The steps in between are computed in floating point and may differ in the last digits.
        EXPECT_NEAR(seen[i].second.x, expected[i].second.x, 1e-4f) << i;
        EXPECT_NEAR(seen[i].second.y, expected[i].second.y, 1e-4f) << i;
    }

    log.Clear();
    // The first lacks its y, the second has a word that is not accepted there, and the third ends
    // in 0.5 where a whole number of steps is needed. Each must log one error.
    for (const char* bad : {"at 1 touch 10", "at 1 touch press 1 2", "at 1 drag 0 0 1 1 0.5"})
        EXPECT_FALSE(CommandScript::Parse(bad, "bad", CommandScript::AddedBy(world))) << bad;
    EXPECT_EQ(log.Texts(Log::Level::Error).size(), 3u);
}

} // namespace
