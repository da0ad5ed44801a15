#pragma once

#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;

namespace Engine
{

enum class TouchPhase
{
    Began,      ///< the finger touched the screen this frame
    Moved,      ///< it moved this frame
    Stationary, ///< it is down and did not move this frame
    Ended,      ///< it was lifted this frame
    Cancelled,  ///< the system took it away (focus lost, gesture) this frame
};

/// One finger on the screen as seen in the current frame. Positions are screen pixels from the lower-left
/// corner (x right, y up).
struct Touch
{
    int fingerId = 0; ///< the lowest number free when the finger came down; kept while it stays
    Vector2 position;
    Vector2 deltaPosition; ///< movement since the last frame
    float deltaTime = 0;   ///< time since the last frame in which it moved, seconds
    TouchPhase phase = TouchPhase::Began;
};

/// A device event as the input system takes it, from SDL or injected. Positions as for Touch.
struct InputEvent
{
    enum class Type
    {
        KeyDown,
        KeyUp,
        MouseMove,
        MouseButtonDown,
        MouseButtonUp,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        Text, ///< text typed on a keyboard (after the keyboard layout and composition)
    };
    Type type = Type::KeyDown;
    KeyCode key = KeyCode::None; ///< keys
    int button = 0;              ///< mouse buttons: 0 primary, 1 secondary, 2 middle
    std::int64_t touchId = 0;    ///< the device's identity of a finger
    Vector2 position;            ///< mouse and touch events
    std::string text;            ///< Text: UTF-8
};

/// A named axis: -1 while a negative key is held, +1 for a positive one, 0 for both or neither. GetAxis
/// smooths it like a game controller axis (moves toward the raw value by `sensitivity` per second, falls back
/// to 0 by `gravity` per second, and with `snap` jumps through 0 when the direction reverses); GetAxisRaw
/// gives the raw value.
struct VirtualAxis
{
    std::string name;
    std::vector<KeyCode> negative;
    std::vector<KeyCode> positive;
    float gravity = 3;
    float sensitivity = 3;
    bool snap = true;
};

/// The keyboard, mouse and touch screen, sampled once per frame. Events (translated from SDL or injected by
/// the headless runner and tests) are queued and take effect at the next Update, so every query gives the
/// same answer throughout a frame. A press released within the frame it began is reported pressed in that
/// frame and released in the next, so no tap is lost. Main thread only.
///
/// Defaults: the axes "Horizontal" (left arrow and A against right arrow and D) and "Vertical" (down arrow and
/// S against up arrow and W), the button "Jump" (space); on desktop platforms the primary mouse button also
/// acts as a touch, and on every platform the first touch also moves the mouse and holds its primary button.
class Input
{
public:
    /// Applies the queued events for the new frame; `unscaledDeltaTime` in seconds drives the axes.
    static void Update(float unscaledDeltaTime);
    /// Forgets every state, queued event and axis value, and restores the default axes and buttons.
    static void Reset();

    /// Queues an event for the next Update.
    static void Queue(const InputEvent& event);
    /// The events queued for the next Update, in the order they came: what an input recording keeps. Valid
    /// until the next Queue or Update.
    static const std::vector<InputEvent>& Queued();
    /// Forgets the queued events (a replay puts the recorded ones in their place).
    static void DropQueued();
    /// Translates an SDL event and queues it; true when it was an input event.
    static bool HandleEvent(const SDL_Event& event);
    /// The screen's size in pixels, and pixels per window point (for high-density displays), used to turn SDL's
    /// top-left window coordinates into screen pixels.
    static void SetScreenSize(int pixelWidth, int pixelHeight, float pixelsPerPoint = 1);
    /// Lifts every held key and button and cancels every touch at the next Update (the window lost focus).
    static void ReleaseAll();

    // Injection, as the headless runner's scripts and the tests produce input without a device.
    static void InjectKey(KeyCode key, bool down);
    static void InjectMouseMove(Vector2 position);
    static void InjectMouseButton(int button, bool down, Vector2 position);
    /// Began, Moved, Ended or Cancelled for the finger `touchId`; Stationary is what happens without events.
    static void InjectTouch(std::int64_t touchId, TouchPhase phase, Vector2 position);

    /// Whether the primary mouse button also acts as a touch (on by default on desktop platforms).
    static void SetMouseAsTouch(bool on);
    static bool MouseAsTouch();
    static bool IsMobilePlatform();
    /// Whether the player has a touch screen: on phones and tablets, and elsewhere once a finger (not the mouse
    /// acting as one) has touched the screen since the last Reset.
    static bool HasTouchInput();

    static int TouchCount();
    /// The touch at `index` (0 .. TouchCount()-1); a logged error and a default touch otherwise.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();

    /// The mouse position in screen pixels (z is 0).
    static Vector3 MousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// The text typed since the last frame (UTF-8), for text fields such as the command console.
    static const std::string& InputString();
    static bool AnyKey();
    static bool AnyKeyDown();

    /// While a taker holds the keyboard (a console being typed into), the key, typed-text, key-axis and
    /// key-button queries see no keys, except while that taker reads them through a KeyboardReader. Mouse
    /// buttons and touches are not affected. Releasing takes effect at the next frame's update, so the key that
    /// closes a console does not reach the rest of that frame.
    static void TakeKeyboard(const void* taker);
    static void ReleaseKeyboard(const void* taker);
    class KeyboardReader
    {
    public:
        explicit KeyboardReader(const void* taker);
        ~KeyboardReader();
        KeyboardReader(const KeyboardReader&) = delete;
        KeyboardReader& operator=(const KeyboardReader&) = delete;

    private:
        const void* _previous;
    };

    /// The smoothed axis value in -1..1; 0 (logged once) for an axis that is not set up.
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis);
    static bool GetButton(std::string_view button);
    static bool GetButtonDown(std::string_view button);
    static bool GetButtonUp(std::string_view button);

    /// Adds or replaces an axis or a button (project settings).
    static void SetAxis(VirtualAxis axis);
    static void SetButton(const std::string& name, std::vector<KeyCode> keys);
};

} // namespace Engine
