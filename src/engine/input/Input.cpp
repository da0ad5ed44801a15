/*
 * Turns queued input events into per-frame state that game code polls. HandleEvent translates SDL
 * events and the Inject functions make their own; both put them in one queue, and nothing changes
 * until Update applies it. An event that would hide an earlier one, such as a release in the same
 * frame as its press, is deferred to the next Update together with later events of its source.
 * Mouse and touch feed each other: a finger can drive the primary button, and that button can make
 * a touch. All of it lives in the single State behind S(), so Update must run once a frame, before
 * the queries.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <utility>

namespace Engine
{
namespace
{

constexpr int MouseButtons = 3;
/// The identity of the touch the primary mouse button makes on desktop platforms.
constexpr std::int64_t MouseTouchSource = std::numeric_limits<std::int64_t>::min();

// Pairs the touch that callers see with the bookkeeping they don't.
struct TouchState
{
    Touch touch;
    // The id the events carry. It identifies the touch here, while callers get the small reusable
    // fingerId.
    std::int64_t source = 0;
    // Time added up by Update since the last move; ApplyTouchMove hands it out as deltaTime.
    float sinceMove = 0;
};

struct Button
{
    std::string name;
    std::vector<KeyCode> keys;
};

/// What an event is about; once one event of a source waits for the next frame, the later ones wait too.
using Source = std::pair<int, std::int64_t>;

struct State
{
    // `held` lasts across frames; `down` and `up` mark changes made by the latest Update and are
    // cleared by the next. All three are indexed by key code, so check with ValidKey first.
    std::array<bool, KeyCodeCount> held{}, down{}, up{};
    std::array<bool, MouseButtons> mouseHeld{}, mouseDown{}, mouseUp{};
    Vector2 mouse;
    // The working list. An ended touch stays in it until the next Update, so that callers see its
    // last phase for one frame.
    std::vector<TouchState> touches;
    // The copy Update makes at its end for the touch queries.
    std::vector<Touch> publicTouches;
    std::optional<std::int64_t> primaryTouch; ///< the real touch that drives the mouse
    // `queue` gathers new events between updates; `deferred` holds those the last Update put off,
    // which go first next time.
    std::vector<InputEvent> queue, deferred;
    std::string typed;
    /// Who has taken the keyboard (a console being typed into), and who is reading keys right now.
    const void* keyboardTaker = nullptr;
    const void* keyboardReader = nullptr;
    // Set by ReleaseKeyboard and acted on in the next Update, so the keys of the current frame
    // stay hidden from everyone but the taker.
    bool keyboardReleaseAtUpdate = false;
    bool releaseAll = false;
    std::vector<VirtualAxis> axes;
    // The smoothed value of each axis, at the same index as in `axes`; the two must grow together.
    std::vector<float> axisValues;
    std::vector<Button> buttons;
    // Unknown axis and button names already logged, so that polling one each frame logs it once.
    std::set<std::string> reported;
    int width = 0, height = 0;
    float pixelsPerPoint = 1;
    bool mouseAsTouch = !Input::IsMobilePlatform();
    bool fingerSeen = false; ///< a real touch (not the mouse acting as one) came down since the last Reset

    State()
    {
        axes.push_back({"Horizontal", {KeyCode::LeftArrow, KeyCode::A}, {KeyCode::RightArrow, KeyCode::D}});
        axes.push_back({"Vertical", {KeyCode::DownArrow, KeyCode::S}, {KeyCode::UpArrow, KeyCode::W}});
        axisValues.assign(axes.size(), 0.0f);
        buttons.push_back({"Jump", {KeyCode::Space}});
    }
};

// The state is built on the first call, so it exists however early in the program that call comes.
State& S()
{
    static State state;
    return state;
}

bool ValidKey(KeyCode key)
{
    return key != KeyCode::None && int(key) > 0 && int(key) < KeyCodeCount;
}

// Skips touches that ended this frame but are still listed, so a source may come down again as a
// new touch. The pointer is good until `touches` next grows or shrinks.
TouchState* FindActive(std::int64_t source)
{
    for (auto& t : S().touches)
        if (t.source == source && t.touch.phase != TouchPhase::Ended && t.touch.phase != TouchPhase::Cancelled)
            return &t;
    return nullptr;
}

// Counts touches that ended this frame as still using their id, so no two listed touches share
// one: with 0 and 2 taken, the answer is 1.
int LowestFreeFingerId()
{
    for (int id = 0;; ++id)
    {
        bool used = std::any_of(S().touches.begin(), S().touches.end(),
                                [id](const TouchState& t) { return t.touch.fingerId == id; });
        if (!used)
            return id;
    }
}

// Declared early because Apply and the touch functions call each other. `fromTouch` marks a mouse
// event made by a touch, which must not make a touch in turn.
bool Apply(const InputEvent& e, bool fromTouch = false);

// Starts a touch. The first finger down while no other is primary also presses the primary mouse
// button; further fingers leave the mouse alone.
bool ApplyTouchDown(std::int64_t source, Vector2 position)
{
    State& s = S();
    // A second down for a source that is already down counts as a move, which keeps one active
    // touch per source.
    if (FindActive(source))
        return Apply({.type = InputEvent::Type::TouchMove, .touchId = source, .position = position});
    TouchState t;
    t.source = source;
    t.touch.fingerId = LowestFreeFingerId();
    t.touch.position = position;
    t.touch.phase = TouchPhase::Began;
    s.touches.push_back(t);
    if (source != MouseTouchSource)
        s.fingerSeen = true;
    if (source != MouseTouchSource && !s.primaryTouch)
    {
        s.primaryTouch = source;
        Apply({.type = InputEvent::Type::MouseButtonDown, .button = 0, .position = position}, true);
    }
    return true;
}

bool ApplyTouchMove(std::int64_t source, Vector2 position)
{
    State& s = S();
    TouchState* t = FindActive(source);
    if (!t)
        return true;
    // Moves within a frame add up: from x 10 to 14 to 20 gives a delta of 10. Update sets it back
    // to zero.
    t->touch.deltaPosition += position - t->touch.position;
    t->touch.position = position;
    t->touch.deltaTime = t->sinceMove;
    t->sinceMove = 0;
    // A new touch keeps its Began phase even when it moves at once; otherwise callers would miss
    // the start.
    if (t->touch.phase != TouchPhase::Began)
        t->touch.phase = TouchPhase::Moved;
    if (s.primaryTouch == source)
        s.mouse = position;
    return true;
}

// Ends or cancels a touch; false while it is still in its first frame. The next Update turns Began
// into Stationary, after which the deferred event goes through.
bool ApplyTouchEnd(std::int64_t source, Vector2 position, TouchPhase phase)
{
    State& s = S();
    TouchState* t = FindActive(source);
    if (!t)
        return true;
    if (t->touch.phase == TouchPhase::Began)
        return false; // seen down for one frame first
    t->touch.deltaPosition += position - t->touch.position;
    t->touch.position = position;
    t->touch.phase = phase;
    if (s.primaryTouch == source)
    {
        // The mouse is freed for the next finger to come down; fingers already down do not take it
        // over.
        s.primaryTouch.reset();
        Apply({.type = InputEvent::Type::MouseButtonUp, .button = 0, .position = position}, true);
    }
    return true;
}

/// Applies one event to the state; false when it has to wait for the next frame.
bool Apply(const InputEvent& e, bool fromTouch)
{
    State& s = S();
    using T = InputEvent::Type;
    switch (e.type)
    {
    case T::KeyDown:
        // A press of a key already held is ignored, so `down` is not raised again.
        if (ValidKey(e.key) && !s.held[size_t(e.key)])
            s.held[size_t(e.key)] = s.down[size_t(e.key)] = true;
        return true;
    case T::KeyUp:
        if (!ValidKey(e.key) || !s.held[size_t(e.key)])
            return true;
        // A tap shorter than a frame would otherwise be over before anyone polled it. The release
        // waits, so the key reads as held for one frame and as up in the next.
        if (s.down[size_t(e.key)])
            return false;
        s.held[size_t(e.key)] = false;
        s.up[size_t(e.key)] = true;
        return true;
    case T::MouseMove:
        s.mouse = e.position;
        // The mouse's touch exists while the primary button is down, so plain cursor movement
        // makes no touch.
        if (s.mouseAsTouch && FindActive(MouseTouchSource))
            ApplyTouchMove(MouseTouchSource, e.position);
        return true;
    case T::MouseButtonDown:
        if (e.button < 0 || e.button >= MouseButtons)
            return true;
        // The position is taken even when the button is already held and the press itself is
        // ignored.
        s.mouse = e.position;
        if (s.mouseHeld[size_t(e.button)])
            return true;
        s.mouseHeld[size_t(e.button)] = s.mouseDown[size_t(e.button)] = true;
        // Without the `fromTouch` check, a finger's press would add a second touch for the same
        // contact.
        if (e.button == 0 && s.mouseAsTouch && !fromTouch)
            ApplyTouchDown(MouseTouchSource, e.position);
        return true;
    case T::MouseButtonUp:
        if (e.button < 0 || e.button >= MouseButtons || !s.mouseHeld[size_t(e.button)])
            return true;
        if (s.mouseDown[size_t(e.button)])
            return false;
        s.mouse = e.position;
        s.mouseHeld[size_t(e.button)] = false;
        s.mouseUp[size_t(e.button)] = true;
        // Does not ask `mouseAsTouch`: if the setting was turned off during a press, the touch
        // still ends. With no such touch, the call does nothing.
        if (e.button == 0 && !fromTouch)
            ApplyTouchEnd(MouseTouchSource, e.position, TouchPhase::Ended);
        return true;
    case T::TouchDown:
        return ApplyTouchDown(e.touchId, e.position);
    case T::TouchMove:
        return ApplyTouchMove(e.touchId, e.position);
    case T::TouchUp:
        return ApplyTouchEnd(e.touchId, e.position, TouchPhase::Ended);
    case T::TouchCancel:
        return ApplyTouchEnd(e.touchId, e.position, TouchPhase::Cancelled);
    case T::Text:
        s.typed += e.text;
        return true;
    }
    return true;
}

// Groups events whose order matters to each other. A key's press and release share a source, and
// mouse moves share one with the primary button, so a move made after a waiting release waits
// behind it.
Source SourceOf(const InputEvent& e)
{
    using T = InputEvent::Type;
    switch (e.type)
    {
    case T::KeyDown:
    case T::KeyUp:
        return {0, int(e.key)};
    case T::MouseButtonDown:
    case T::MouseButtonUp:
        // The primary button is also the mouse's touch.
        return e.button == 0 ? Source{2, MouseTouchSource} : Source{1, e.button};
    case T::MouseMove:
        return {2, MouseTouchSource};
    case T::Text:
        return {3, 0};
    default:
        return {2, e.touchId};
    }
}

// Applies events in order and collects in `later` those that must wait. For A down, A up, A down
// in one frame, the first applies, the up is refused, and the last waits without being tried; the
// next frame applies the up and then the down.
void ApplyAll(std::vector<InputEvent>& events, std::vector<InputEvent>& later)
{
    std::vector<Source> waiting;
    for (const auto& e : events)
    {
        Source source = SourceOf(e);
        if (std::find(waiting.begin(), waiting.end(), source) != waiting.end() || !Apply(e))
        {
            later.push_back(e);
            waiting.push_back(source);
        }
    }
}

// Lists the releases for whatever is held now, without applying them; ApplyAll then defers those
// whose press is from this same frame.
void QueueReleaseAll(std::vector<InputEvent>& events)
{
    State& s = S();
    for (int k = 1; k < KeyCodeCount; ++k)
        if (s.held[size_t(k)])
            events.push_back({.type = InputEvent::Type::KeyUp, .key = KeyCode(k)});
    for (int b = 0; b < MouseButtons; ++b)
        if (s.mouseHeld[size_t(b)])
            events.push_back({.type = InputEvent::Type::MouseButtonUp, .button = b, .position = s.mouse});
    // The mouse's own touch is left out because the release of the primary button above ends it.
    for (const auto& t : s.touches)
        if (t.touch.phase != TouchPhase::Ended && t.touch.phase != TouchPhase::Cancelled &&
            t.source != MouseTouchSource)
            events.push_back(
                {.type = InputEvent::Type::TouchCancel, .touchId = t.source, .position = t.touch.position});
}

/// Whether key queries see the keys: nobody has taken the keyboard, or its taker is reading.
bool KeysVisible()
{
    const State& s = S();
    return !s.keyboardTaker || s.keyboardReader == s.keyboardTaker;
}

// Gives -1, 0 or 1, and 0 when both directions are held. While the keyboard is taken it is 0 as
// well, so Update lets the smoothed value fall back.
float RawAxis(const VirtualAxis& axis)
{
    if (!KeysVisible())
        return 0;
    auto anyHeld = [](const std::vector<KeyCode>& keys)
    { return std::any_of(keys.begin(), keys.end(), [](KeyCode k) { return ValidKey(k) && S().held[size_t(k)]; }); };
    return (anyHeld(axis.positive) ? 1.0f : 0.0f) - (anyHeld(axis.negative) ? 1.0f : 0.0f);
}

// Never overshoots: with a step of 0.25 toward 1, 0.2 becomes 0.45 and 0.9 becomes 1.
float MoveToward(float value, float target, float step)
{
    if (std::abs(target - value) <= step)
        return target;
    return value + (target > value ? step : -step);
}

// Writes `index` only when the axis is found. The "axis " prefix keeps axis names apart from
// button names in the shared `reported` set.
const VirtualAxis* FindAxis(std::string_view name, size_t* index = nullptr)
{
    auto& axes = S().axes;
    for (size_t i = 0; i < axes.size(); ++i)
        if (axes[i].name == name)
        {
            if (index)
                *index = i;
            return &axes[i];
        }
    if (S().reported.insert("axis " + std::string(name)).second)
        Log::Error("Input axis {} is not set up", name);
    return nullptr;
}

const Button* FindButton(std::string_view name)
{
    for (const auto& b : S().buttons)
        if (b.name == name)
            return &b;
    if (S().reported.insert("button " + std::string(name)).second)
        Log::Error("Input button {} is not set up", name);
    return nullptr;
}

template <typename Test> bool AnyButtonKey(std::string_view name, Test test)
{
    // Looked up before the visibility check, so a misspelt name is logged even while the keyboard
    // is taken.
    const Button* b = FindButton(name);
    if (!KeysVisible())
        return false;
    return b && std::any_of(b->keys.begin(), b->keys.end(), [&](KeyCode k) { return ValidKey(k) && test(size_t(k)); });
}

} // namespace

// Runs one frame of input: clears the last frame's marks, applies deferred and then new events,
// smooths the axes and publishes the touches. `dt` is the time since the previous call and scales
// the axis movement.
void Input::Update(float dt)
{
    State& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
    s.typed.clear();
    // Done before this frame's events are applied, so the new keys are visible to everyone again.
    if (s.keyboardReleaseAtUpdate)
    {
        s.keyboardReleaseAtUpdate = false;
        s.keyboardTaker = nullptr;
    }
    // Touches that ended in the last Update have been visible for a frame and go now, which frees
    // their finger ids.
    std::erase_if(s.touches, [](const TouchState& t)
                  { return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Cancelled; });
    for (auto& t : s.touches)
    {
        // Phases fall back to Stationary before events are applied; leaving Began here is what
        // lets a waiting touch end go through.
        t.touch.phase = TouchPhase::Stationary;
        t.touch.deltaPosition = {};
        t.sinceMove += dt;
    }

    std::vector<InputEvent> events = std::move(s.deferred);
    // New events follow the deferred ones, so each source's events keep the order they came in.
    events.insert(events.end(), s.queue.begin(), s.queue.end());
    s.queue.clear();
    s.deferred.clear();
    std::vector<InputEvent> later;
    ApplyAll(events, later);
    // Comes after the ordinary events so that keys pressed in this very frame are let go as well;
    // their releases land in `later`.
    if (s.releaseAll)
    {
        s.releaseAll = false;
        std::vector<InputEvent> releases;
        QueueReleaseAll(releases);
        ApplyAll(releases, later);
    }
    s.deferred = std::move(later);

    for (size_t i = 0; i < s.axes.size(); ++i)
    {
        const VirtualAxis& axis = s.axes[i];
        float raw = RawAxis(axis);
        float& value = s.axisValues[i];
        if (raw != 0)
        {
            // With `snap`, reversing starts from the centre: at 0.6 with the opposite key held,
            // the value drops to 0 and then moves toward -1.
            if (axis.snap && value != 0 && (raw > 0) != (value > 0))
                value = 0;
            // `sensitivity` is the speed toward a held direction and `gravity` the speed back to
            // 0. With a sensitivity of 3 and a dt of 0.1, an axis goes from 0 to 0.3.
            value = MoveToward(value, raw, axis.sensitivity * dt);
        }
        else
            value = MoveToward(value, 0, axis.gravity * dt);
    }

    s.publicTouches.clear();
    for (const auto& t : s.touches)
        s.publicTouches.push_back(t.touch);
}

// Goes back to the default axes, buttons and settings and drops queued and deferred events. The
// screen measures are kept, since the window itself has not changed.
void Input::Reset()
{
    State fresh;
    fresh.width = S().width;
    fresh.height = S().height;
    fresh.pixelsPerPoint = S().pixelsPerPoint;
    S() = std::move(fresh);
}

void Input::Queue(const InputEvent& event)
{
    S().queue.push_back(event);
}

// Refers to the live queue, which Update empties; events deferred by the last Update are not in
// it.
const std::vector<InputEvent>& Input::Queued()
{
    return S().queue;
}

// Leaves deferred events in place, so a release already waiting still arrives and its key does not
// stay held.
void Input::DropQueued()
{
    S().queue.clear();
}

// Returns a reference, so the hidden case needs a string that outlives the call. The typed text
// lasts until the next Update clears it.
const std::string& Input::InputString()
{
    static const std::string nothing;
    return KeysVisible() ? S().typed : nothing;
}

// Replaces any earlier taker and cancels a pending release, so taking the keyboard back in the
// same frame keeps it.
void Input::TakeKeyboard(const void* taker)
{
    State& s = S();
    s.keyboardTaker = taker;
    s.keyboardReleaseAtUpdate = false;
}

void Input::ReleaseKeyboard(const void* taker)
{
    State& s = S();
    // Only the current taker can let go; a late call from a former one must not free the keyboard
    // under its successor.
    if (s.keyboardTaker == taker)
        s.keyboardReleaseAtUpdate = true;
}

// While this object lives, `taker` is the one reading, so key queries answer it even though it has
// taken the keyboard. Readers can nest, as each restores the one before it, and so must end in
// reverse order.
Input::KeyboardReader::KeyboardReader(const void* taker) : _previous(S().keyboardReader)
{
    S().keyboardReader = taker;
}

Input::KeyboardReader::~KeyboardReader()
{
    S().keyboardReader = _previous;
}

void Input::SetScreenSize(int pixelWidth, int pixelHeight, float pixelsPerPoint)
{
    S().width = pixelWidth;
    S().height = pixelHeight;
    S().pixelsPerPoint = pixelsPerPoint > 0 ? pixelsPerPoint : 1;
}

// Queues the events it understands, after converting positions to pixels with y pointing up. True
// means the event was an input event, even if it was left out, as key repeats are; window events
// give false.
bool Input::HandleEvent(const SDL_Event& e)
{
    State& s = S();
    auto fromWindow = [&](float x, float y) {
        // Window positions come in points with y down. With a height of 600 and one pixel per
        // point, y 0 becomes 599 and y 599 becomes 0.
        return Vector2{x * s.pixelsPerPoint, float(s.height - 1) - y * s.pixelsPerPoint};
    };
    // SDL gives finger positions as fractions of the window, so they scale by the pixel size
    // directly, without `pixelsPerPoint`.
    auto fromTouchScreen = [&](float x, float y) { return Vector2{x * s.width, (1 - y) * s.height}; };
    using T = InputEvent::Type;
    switch (e.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!e.key.repeat)
            Queue({.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp, .key = KeyCodeFromSdl(e.key.keysym.sym)});
        return true;
    case SDL_MOUSEMOTION:
        // Mouse events SDL makes from touches are left out: touches drive the mouse here already.
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            Queue({.type = T::MouseMove, .position = fromWindow(float(e.motion.x), float(e.motion.y))});
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        if (e.button.which == SDL_TOUCH_MOUSEID)
            return true;
        int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                     : e.button.button == SDL_BUTTON_RIGHT  ? 1
                     : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                            : -1;
        // Buttons other than left, right and middle have no number here and are dropped.
        if (button >= 0)
            Queue({.type = e.type == SDL_MOUSEBUTTONDOWN ? T::MouseButtonDown : T::MouseButtonUp,
                   .button = button,
                   .position = fromWindow(float(e.button.x), float(e.button.y))});
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        Queue({.type = e.type == SDL_FINGERDOWN ? T::TouchDown
                       : e.type == SDL_FINGERUP ? T::TouchUp
                                                : T::TouchMove,
               .touchId = std::int64_t(e.tfinger.fingerId),
               .position = fromTouchScreen(e.tfinger.x, e.tfinger.y)});
        return true;
    case SDL_TEXTINPUT:
        Queue({.type = T::Text, .text = e.text.text});
        return true;
    case SDL_WINDOWEVENT:
        // Without focus the window may never hear of the releases, and keys would stay held.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            ReleaseAll();
        return false;
    default:
        return false;
    }
}

// Sets a flag that the next Update acts on after its events; queries made before then still see
// the keys held.
void Input::ReleaseAll()
{
    S().releaseAll = true;
}

void Input::InjectKey(KeyCode key, bool down)
{
    Queue({.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, .key = key});
}

void Input::InjectMouseMove(Vector2 position)
{
    Queue({.type = InputEvent::Type::MouseMove, .position = position});
}

void Input::InjectMouseButton(int button, bool down, Vector2 position)
{
    Queue({.type = down ? InputEvent::Type::MouseButtonDown : InputEvent::Type::MouseButtonUp,
           .button = button,
           .position = position});
}

// Takes positions in pixels with y up, as nothing is converted here.
void Input::InjectTouch(std::int64_t touchId, TouchPhase phase, Vector2 position)
{
    using T = InputEvent::Type;
    T type;
    switch (phase)
    {
    case TouchPhase::Began:
        type = T::TouchDown;
        break;
    case TouchPhase::Moved:
        type = T::TouchMove;
        break;
    case TouchPhase::Ended:
        type = T::TouchUp;
        break;
    case TouchPhase::Cancelled:
        type = T::TouchCancel;
        break;
    // Stationary queues nothing: Update gives that phase itself to a touch without events.
    default:
        return;
    }
    Queue({.type = type, .touchId = touchId, .position = position});
}

void Input::SetMouseAsTouch(bool on)
{
    S().mouseAsTouch = on;
}
bool Input::MouseAsTouch()
{
    return S().mouseAsTouch;
}

bool Input::HasTouchInput()
{
    return IsMobilePlatform() || S().fingerSeen;
}

bool Input::IsMobilePlatform()
{
    const char* platform = SDL_GetPlatform();
    return std::strcmp(platform, "Android") == 0 || std::strcmp(platform, "iOS") == 0;
}

int Input::TouchCount()
{
    return int(S().publicTouches.size());
}

// A bad index is logged and gives a default touch, so a caller's loop should stay below
// TouchCount.
Touch Input::GetTouch(int index)
{
    if (index < 0 || index >= TouchCount())
    {
        Log::Error("Touch index {} is out of range ({} touches)", index, TouchCount());
        return {};
    }
    return S().publicTouches[size_t(index)];
}

const std::vector<Touch>& Input::Touches()
{
    return S().publicTouches;
}

Vector3 Input::MousePosition()
{
    return {S().mouse.x, S().mouse.y, 0};
}

// Mouse queries ignore who has taken the keyboard; the range check keeps `b` inside the arrays.
bool Input::GetMouseButton(int b)
{
    return b >= 0 && b < MouseButtons && S().mouseHeld[size_t(b)];
}
bool Input::GetMouseButtonDown(int b)
{
    return b >= 0 && b < MouseButtons && S().mouseDown[size_t(b)];
}
bool Input::GetMouseButtonUp(int b)
{
    return b >= 0 && b < MouseButtons && S().mouseUp[size_t(b)];
}

bool Input::GetKey(KeyCode key)
{
    return ValidKey(key) && KeysVisible() && S().held[size_t(key)];
}
bool Input::GetKeyDown(KeyCode key)
{
    return ValidKey(key) && KeysVisible() && S().down[size_t(key)];
}
bool Input::GetKeyUp(KeyCode key)
{
    return ValidKey(key) && KeysVisible() && S().up[size_t(key)];
}
// Mouse buttons count as keys here, and still do while the keyboard is taken.
bool Input::AnyKey()
{
    const State& s = S();
    return (KeysVisible() && std::find(s.held.begin(), s.held.end(), true) != s.held.end()) ||
           std::find(s.mouseHeld.begin(), s.mouseHeld.end(), true) != s.mouseHeld.end();
}
bool Input::AnyKeyDown()
{
    const State& s = S();
    return (KeysVisible() && std::find(s.down.begin(), s.down.end(), true) != s.down.end()) ||
           std::find(s.mouseDown.begin(), s.mouseDown.end(), true) != s.mouseDown.end();
}

float Input::GetAxis(std::string_view name)
{
    size_t index = 0;
    // FindAxis goes first so that an unknown name is logged even when the keys are hidden.
    return FindAxis(name, &index) && KeysVisible() ? S().axisValues[index] : 0.0f;
}

float Input::GetAxisRaw(std::string_view name)
{
    const VirtualAxis* axis = FindAxis(name);
    return axis ? RawAxis(*axis) : 0.0f;
}

bool Input::GetButton(std::string_view name)
{
    return AnyButtonKey(name, [](size_t k) { return S().held[k]; });
}
bool Input::GetButtonDown(std::string_view name)
{
    return AnyButtonKey(name, [](size_t k) { return S().down[k]; });
}
bool Input::GetButtonUp(std::string_view name)
{
    return AnyButtonKey(name, [](size_t k) { return S().up[k]; });
}

// Replaces the axis of the same name, keeping its current value so that it does not jump, or adds
// a new one that starts at 0.
void Input::SetAxis(VirtualAxis axis)
{
    State& s = S();
    for (size_t i = 0; i < s.axes.size(); ++i)
        if (s.axes[i].name == axis.name)
        {
            s.axes[i] = std::move(axis);
            return;
        }
    s.axes.push_back(std::move(axis));
    s.axisValues.push_back(0);
}

// Replaces the whole key list of a known button instead of adding to it.
void Input::SetButton(const std::string& name, std::vector<KeyCode> keys)
{
    for (auto& b : S().buttons)
        if (b.name == name)
        {
            b.keys = std::move(keys);
            return;
        }
    S().buttons.push_back({name, std::move(keys)});
}

} // namespace Engine
