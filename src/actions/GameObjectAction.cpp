/*
 * Plays the entries of actionList one after another as coroutines. Run ends whatever was going,
 * notes the new run number, fires the began lists and starts the entry at the cursor; when an
 * entry is done, EntryEnded moves the cursor on or, at _stopId, fires the stop lists. Call lists
 * may restart, stop or destroy the component from inside, so a run compares its noted number with
 * _run after its began and entry lists before it goes on. An entry without its target logs an
 * error and skips EntryEnded, which leaves the run standing there with no stop event.
 */
#include "actions/GameObjectAction.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/render/ColorDisplay.h"
#include "engine/scene/GameObject.h"
#include "engine/text/TextDisplay.h"
#include "saving/PropertiesSaver.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(GameObjectAction);

namespace
{
using Engine::Color;
using Engine::Vector3;

/// start + (end − start) × t, and `end` itself from t = 1 on, so that a tween ends exactly on its end value.
float Interpolate(float start, float end, float t)
{
    return t >= 1 ? end : Engine::Lerp(start, end, t);
}
Vector3 Interpolate(Vector3 start, Vector3 end, float t)
{
    return t >= 1 ? end : Vector3::Lerp(start, end, t);
}
Color Interpolate(Color start, Color end, float t)
{
    return t >= 1 ? end : Color::Lerp(start, end, t);
}

/// A draw per axis between the two corners, both ends included.
Vector3 RandomVector(Vector3 a, Vector3 b)
{
    // Separate statements fix the order in which x, y and z take their random numbers.
    const float x = Engine::Random::Range(a.x, b.x);
    const float y = Engine::Random::Range(a.y, b.y);
    const float z = Engine::Random::Range(a.z, b.z);
    return {x, y, z};
}

/// Seconds to cover `distance` at `speed`: none for no distance, without end at speed 0.
double SpeedDuration(float distance, float speed)
{
    if (distance == 0)
        return 0;
    // An infinite duration makes elapsed / duration 0 in coFrameLoop, so the tween holds its start
    // value until the run is ended.
    if (speed == 0)
        return std::numeric_limits<double>::infinity();
    return double(distance) / double(speed);
}

/// A z angle moved into (−180, 180].
float Signed(float degrees)
{
    // 350 becomes -10, so a turn to 10 covers 20 degrees forward instead of 340 back. Angles of
    // -180 or less are not lifted.
    return degrees > 180 ? degrees - 360 : degrees;
}

/// The component of `object` whose colour a colour action changes: its text (a TextMesh, an interface Text)
/// or its picture (a sprite, a sprite shape, an interface image). Null when it has none.
Engine::Component* ColorPart(const Engine::GameObject& object, bool text)
{
    // Components are tried by index and the first match wins, enabled or not. A text is a
    // ColorDisplay too, so the TextDisplay test is what keeps texts and pictures apart.
    for (std::size_t i = 0; i < object.componentCount(); ++i)
    {
        Engine::Component* c = object.GetComponentAt(i);
        if (dynamic_cast<Engine::ColorDisplay*>(c) && (dynamic_cast<Engine::TextDisplay*>(c) != nullptr) == text)
            return c;
    }
    return nullptr;
}

Engine::ColorDisplay* ColorOf(const Engine::Ref<Engine::Component>& part)
{
    // The reference holds a Component, so the interface is looked up at each use; a reference that
    // has become null gives null here as well.
    return dynamic_cast<Engine::ColorDisplay*>(part.Get());
}

/// Writes a position in world or local space; false once the transform is gone.
struct PositionWriter
{
    Engine::Ref<Engine::Transform> transform;
    bool local;
    bool operator()(Vector3 p) const
    {
        Engine::Transform* t = transform.Get();
        if (!t)
            return false;
        if (local)
            t->SetLocalPosition(p);
        else
            t->SetPosition(p);
        return true;
    }
};
} // namespace

void GameObjectAction::Bind(Engine::TypeBuilder<GameObjectAction>& t)
{
    t.Base<PausableBehaviour>()
        .Field("actionId", &GameObjectAction::actionId)
        .Field("playOnAwake", &GameObjectAction::playOnAwake)
        .Field("play", &GameObjectAction::play)
        .Field("OnActionBegan", &GameObjectAction::OnActionBegan)
        .Field("OnActionStop", &GameObjectAction::OnActionStop)
        .Field("actionList", &GameObjectAction::actionList)
        .Method<int>("RunAction", &GameObjectAction::RunAction)
        .Method("RunAction", &GameObjectAction::RunAction)
        .Method<int>("RunAndStop", &GameObjectAction::RunAndStop)
        .Method("StopAction", &GameObjectAction::StopAction)
        .Method("InteruptAction", &GameObjectAction::InteruptAction)
        .Method("CheckEventTrigger", &GameObjectAction::CheckEventTrigger)
        .Method<Engine::Color>("ApplyToChildren", &GameObjectAction::ApplyToChildren);
}

void GameObjectAction::RunAction(int i)
{
    Run(i, false);
}

void GameObjectAction::RunAction()
{
    Run(_currentActionId, false);
}

void GameObjectAction::RunAndStop(int i)
{
    Run(i, true);
}

void GameObjectAction::Run(int i, bool alone)
{
    if (!isActiveAndEnabled())
        return;
    // Raising the run number first makes an earlier run that is still on the call stack see that
    // it is over. The number read on the next line belongs to this run alone.
    EndRun();
    const std::uint32_t run = _run;
    _currentActionId = i;
    const int count = static_cast<int>(actionList.size());
    // An index outside the list still ends the earlier run and moves the cursor, but fires no
    // list.
    if (i < 0 || i >= count)
        return;
    // The last entry this run may reach. With five entries, RunAction(2) plays 2, 3 and 4, while
    // RunAndStop(2) plays only 2.
    _stopId = alone ? i : count - 1;
    const Engine::Ref<GameObjectAction> self(this);
    OnActionBegan.Invoke(this);
    if (!Goes(self, run))
        return;
    delegateOnActionBegan.Invoke(this);
    if (!Goes(self, run))
        return;
    StartEntry(run);
    // The stop lists fire right after the start, while a timed entry is still playing; EntryEnded
    // fires them again when that entry ends.
    if (alone && Goes(self, run))
        FireStop();
}

void GameObjectAction::StopAction()
{
    if (!isActiveAndEnabled())
        return;
    EndRun();
    FireStop();
}

void GameObjectAction::InteruptAction()
{
    if (!isActiveAndEnabled())
        return;
    // Ends the run as StopAction does, but fires no stop list. The cursor stays where it was, so
    // RunAction without an index begins again with the interrupted entry.
    EndRun();
}

void GameObjectAction::CheckEventTrigger()
{
    const std::string where = gameObject().name() + "/" + OnActionBegan.Write().dump();
    for (std::size_t i = 0; i < OnActionBegan.size(); ++i)
    {
        const Engine::CallEntry& call = OnActionBegan[i];
        if (!call.target)
            Engine::Log::Error("GameObjectAction OnActionBegan call target is missing: {}", where);
        // A call without a method counts as "None" and is caught by the same search as the
        // placeholder names. A call that lacks both target and method is logged twice.
        const std::string_view operation = call.method ? std::string_view(call.method->name) : "None";
        if (operation.find("No Function") != std::string_view::npos || operation.find("None") != std::string_view::npos)
            Engine::Log::Error("GameObjectAction OnActionBegan call operation is invalid: {}", where);
    }
}

void GameObjectAction::ApplyToChildren(Engine::Color) {}

void GameObjectAction::OnEnable()
{
    // Each enabling arms one start and puts the cursor back on actionId. The start itself waits
    // for Update.
    _enableOnce = true;
    _currentActionId = actionId;
}

void GameObjectAction::Update()
{
    // While paused the flag stays set, so the start is put off rather than lost.
    if (paused || !_enableOnce)
        return;
    _enableOnce = false;
    if (playOnAwake)
        RunAction(_currentActionId);
}

void GameObjectAction::OnDisable()
{
    // Disabling ends the run without firing the stop lists.
    EndRun();
}

// Stopping the routines is not enough to end a run: Run, or a routine that is just firing a call
// list, may be further up the call stack and goes on when the list returns. The raised _run is
// what tells that code to give up.
void GameObjectAction::EndRun()
{
    ResetLoopCounters();
    ++_run;
    StopAllRoutines();
}

void GameObjectAction::ResetLoopCounters()
{
    // For a Loop intVar2 counts the repeats, but LerpTo keeps the index of its end snapshot there,
    // so the type must be checked before the field is cleared.
    for (IntervalAction& a : actionList)
        if (a.type == ParametersType::Loop)
            a.intVar2 = 0;
}

void GameObjectAction::FireStop()
{
    // A listener of the first list may destroy the component, so the second list is reached only
    // through a live reference. The run number is not compared: if the first list starts a new
    // run, the second one still fires.
    const Engine::Ref<GameObjectAction> self(this);
    OnActionStop.Invoke(this);
    if (self)
        delegateOnActionStop.Invoke(this);
}

bool GameObjectAction::Goes(const Engine::Ref<GameObjectAction>& self, std::uint32_t run)
{
    // The reference must be tested before _run is read, because a destroyed component has no
    // member to read.
    const GameObjectAction* action = self.Get();
    return action && action->_run == run;
}

IntervalAction* GameObjectAction::EntryAt(int index)
{
    // The pointer holds only until actionList changes its size. That is why the routines carry the
    // index from step to step and look the entry up again after a wait.
    return index >= 0 && index < static_cast<int>(actionList.size()) ? &actionList[std::size_t(index)] : nullptr;
}

/// What starts each kind of entry, in the order of ParametersType; none for None and the reserved kinds.
const GameObjectAction::Kind GameObjectAction::kinds[] = {
    {nullptr, false},                         // None
    {&GameObjectAction::coMoveTo, true},      // MoveTo
    {&GameObjectAction::coMoveBy, true},      // MoveBy
    {&GameObjectAction::coDelay, false},      // Delay
    {&GameObjectAction::coScale, true},       // ScaleTo
    {&GameObjectAction::coScale, true},       // ScaleBy
    {&GameObjectAction::coRotate, true},      // RotateTo
    {&GameObjectAction::coRotate, true},      // RotateBy
    {&GameObjectAction::coColor, true},       // FadeIn
    {&GameObjectAction::coColor, true},       // FadeOut
    {&GameObjectAction::coColor, true},       // TintTo
    {nullptr, false},                         // TintBy
    {&GameObjectAction::coTrigger, false},    // Trigger
    {&GameObjectAction::coTimeLine, false},   // TimeLine
    {nullptr, false},                         // Blink
    {&GameObjectAction::coJump, true},        // JumpTo
    {&GameObjectAction::coJump, true},        // JumpBy
    {&GameObjectAction::coLoop, false},       // Loop
    {&GameObjectAction::coPathTo, false},     // PathTo
    {nullptr, false},                         // PathBy
    {&GameObjectAction::coTransformTo, true}, // TransformTo
    {&GameObjectAction::coLerpTo, false},     // LerpTo
};

// Fires one of the entry's two trigger lists, picked by the member pointer. False means that the
// entry is gone, or that a listener ended the run or destroyed the component; the caller must then
// return without touching a member.
bool GameObjectAction::FireEntry(std::uint32_t run, int index, IntervalAction::TriggerEvent IntervalAction::*list)
{
    IntervalAction* action = EntryAt(index);
    if (!action)
        return false;
    const Engine::Ref<GameObjectAction> self(this);
    (action->*list).Invoke(action);
    return Goes(self, run);
}

void GameObjectAction::Ended(std::uint32_t run, int index, bool broken, const char* what)
{
    // A broken entry is only reported, so the run stays at it and the entries behind it do not
    // play.
    if (broken)
        ReportMissing(index, what);
    else
        EntryEnded(run);
}

void GameObjectAction::ReportMissing(int index, const char* what) const
{
    // The index is not checked here, so it must be one that actionList has.
    const IntervalAction& action = actionList[std::size_t(index)];
    Engine::Log::Error("{} GameObjectAction: entry {} ({}) has no {}", gameObject().name(), index,
                       ParametersTypeName(action.type), what);
}

float GameObjectAction::Duration(IntervalAction& action)
{
    // This is more than a read: the draw overwrites floatVar, so a second call in the same start
    // would give another value. MoveTo, MoveBy and RotateTo take the result as a speed when
    // boolVar4 is set.
    if (action.boolVar1)
        action.floatVar = Engine::Random::Range(action.floatVar1, action.floatVar2);
    return action.floatVar;
}

void GameObjectAction::StartEntry(std::uint32_t run)
{
    const int index = _currentActionId;
    const IntervalAction* action = EntryAt(index);
    if (!action)
    {
        // Only a Loop that leads before the first entry gets here.
        Engine::Log::Error("{} GameObjectAction: the run went on to entry {}, which the list of {} does not have",
                           gameObject().name(), index, actionList.size());
        return;
    }
    // None takes no frame: EntryEnded calls StartEntry again directly, so a row of such entries
    // goes one call deeper for each. Nothing may touch a member after that call, since it can end
    // in the stop lists.
    if (action->type == ParametersType::None)
    {
        EntryEnded(run);
        return;
    }
    // The table is indexed by the enum value, so its rows must keep the enum's order. The
    // assertion notices a missing row but not two that are swapped.
    static_assert(std::size(kinds) == std::size_t(ParametersType::LerpTo) + 1, "a row for every kind");
    const auto kind = static_cast<std::size_t>(action->type);
    const Kind* k = kind < std::size(kinds) ? &kinds[kind] : nullptr;
    if (!k || !k->routine)
        return; // TintBy, Blink, PathBy and numbers of no kind: the run stays here.
    // Thanks to this check the routines of these rows read their target at the start without
    // testing it.
    if (k->needsTarget && !action->target)
    {
        ReportMissing(index, "target");
        return;
    }
    StartRoutine((this->*k->routine)(run, index));
}

void GameObjectAction::EntryEnded(std::uint32_t run)
{
    // With _stopId 2, the end of entry 1 starts entry 2, and the end of entry 2 finishes the run.
    if (_currentActionId < _stopId)
    {
        ++_currentActionId;
        StartEntry(run);
        return;
    }
    // Cursor and bound go back before the lists fire. A listener that calls RunAction without an
    // index thus starts at actionId, and what a new run sets is not overwritten afterwards.
    _currentActionId = actionId;
    _stopId = static_cast<int>(actionList.size()) - 1;
    FireStop();
}

// Calls step once a frame with the share of the duration that has passed, then with 1 if finalStep
// is set. A duration of 1 in frames of 0.25 gives 0, 0.25, 0.5, 0.75 and then 1. A zero or
// negative duration skips the loop and leaves only the final step. When step returns false, broken
// is set; it is a reference into the caller's frame, so the caller has to await this routine.
template <typename Step>
Engine::Routine GameObjectAction::coFrameLoop(double duration, bool finalStep, Step step, bool& broken)
{
    double elapsed = 0;
    // The sum of frame times is rounded, and without the tolerance it could stay a hair below the
    // duration and cost one more frame close to t = 1.
    while (elapsed + timeTolerance < duration)
    {
        if (!step(Engine::Clamp01(static_cast<float>(elapsed / duration))))
        {
            broken = true;
            co_return;
        }
        // Time is added once per turn of the loop, so frames spent in the pause wait below do not
        // count.
        elapsed += time().deltaTime();
        // The pause wait, written out: this runs every frame, and inline it needs no routine of its own.
        while (paused)
            co_await Engine::WaitForPhysicsStep{};
        co_await Engine::WaitForEndOfFrame{};
    }
    if (finalStep && !step(1.0f))
        broken = true;
}

template <typename V, typename Write>
Engine::Routine GameObjectAction::coTween(V start, V end, double duration, Write write, bool& broken)
{
    // This function is no coroutine itself. The lambda copies both values and the writer, and
    // coFrameLoop takes it by value, so they live on in that routine after this call has returned.
    return coFrameLoop(
        duration, true, [start, end, write](float t) { return write(Interpolate(start, end, t)); }, broken);
}

Engine::Routine GameObjectAction::coMoveTo(std::uint32_t run, int index)
{
    IntervalAction& a = actionList[std::size_t(index)];
    Engine::GameObject* target = a.target.Get();
    const float seconds = Duration(a);
    const bool local = a.boolVar3;
    Engine::Transform& transform = target->transform();
    Vector3 start = local ? transform.localPosition() : transform.position();
    // A reference transform goes before the random corners. Either result is written back to
    // vector3Var and stays in the entry after the run.
    if (const Engine::Transform* reference = a.transformVar.Get())
        a.vector3Var = local ? reference->localPosition() : reference->position();
    else if (a.boolVar2)
        a.vector3Var = RandomVector(a.vector3Var1, a.vector3Var2);
    Vector3 end = a.vector3Var;
    // These three flags keep x, y or z at its start value. They come before the duration is worked
    // out, so a speed is measured only along the axes that move.
    if (a.boolVar5)
        end.x = start.x;
    if (a.boolVar6)
        end.y = start.y;
    if (a.boolVar7)
        end.z = start.z;
    // Read as a speed, 2 takes 2.5 seconds from (0, 0, 0) to (3, 4, 0), a distance of 5. Read as a
    // time, its sign is dropped.
    const double duration = a.boolVar4 ? SpeedDuration((end - start).Length(), seconds) : std::abs(seconds);
    // Swapped last, so the target jumps to the end point and travels back to where it stood,
    // locked axes included.
    if (a.boolVar)
        std::swap(start, end);
    const PositionWriter write{&transform, local};

    // Start and end were read before this wait, so if a listener of the first list moves the
    // target, the first step puts it back on the path.
    co_await coPauseRoutine();
    if (!FireEntry(run, index, &IntervalAction::OnTriggerEvent1))
        co_return;
    bool broken = false;
    co_await coTween(start, end, duration, write, broken);
    if (broken)
    {
        ReportMissing(index, "target");
        co_return;
    }
    if (!FireEntry(run, index, &IntervalAction::OnTriggerEvent2))
        co_return;
    EntryEnded(run);
}

Engine::Routine GameObjectAction::coMoveBy(std::uint32_t run, int index)
{
    IntervalAction& a = actionList[std::size_t(index)];
    Engine::GameObject* target = a.target.Get();
    const float seconds = Duration(a);
    if (a.boolVar2)
        a.vector3Var = RandomVector(a.vector3Var1, a.vector3Var2);
    const bool local = a.boolVar3;
    Engine::Transform& transform = target->transform();
    const Vector3 start = local ? transform.localPosition() : transform.position();
    const Vector3 end = start + a.vector3Var;
    // The time keeps its sign here, unlike in coMoveTo: a negative one skips the frames and puts
    // the target on its end at once. A speed is measured over the length of the offset alone.
    const double duration = a.boolVar4 ? SpeedDuration(a.vector3Var.Length(), seconds) : seconds;

    bool broken = false;
    co_await coTween(start, end, duration, PositionWriter{&transform, local}, broken);
    Ended(run, index, broken);
}

Engine::Routine GameObjectAction::coDelay(std::uint32_t run, int index)
{
    // Read before the first list fires, so a listener that changes the entry's time affects only
    // the next start.
    const float seconds = Duration(actionList[std::size_t(index)]);
    if (!FireEntry(run, index, &IntervalAction::OnTriggerEvent1))
        co_return;
    // This wait stands still while the component is paused.
    co_await New_WaitForSeconds(seconds);
    if (!FireEntry(run, index, &IntervalAction::OnTriggerEvent2))
        co_return;
    EntryEnded(run);
}

Engine::Routine GameObjectAction::coScale(std::uint32_t run, int index)
{
    IntervalAction& a = actionList[std::size_t(index)];
    Engine::GameObject* target = a.target.Get();
    const float seconds = Duration(a);
    Engine::Transform& transform = target->transform();
    Vector3 start = transform.localScale();
    Vector3 end;
    // ScaleTo ends on vector3Var, or with boolVar begins there and returns to the current scale.
    // ScaleBy multiplies axis by axis: (2, 1, 1) by (3, 1, 1) ends on (6, 1, 1).
    if (a.type == ParametersType::ScaleTo)
    {
        end = a.vector3Var;
        if (a.boolVar)
            std::swap(start, end);
    }
    else
        end = Vector3::Scale(start, a.vector3Var);

    bool broken = false;
    // The lambda holds a reference rather than a pointer because the target may be destroyed
    // between two frames; its false then ends the tween.
    co_await coTween(
        start, end, seconds,
        [transform = Engine::Ref<Engine::Transform>(&transform)](Vector3 s)
        {
            Engine::Transform* t = transform.Get();
            if (t)
                t->SetLocalScale(s);
            return t != nullptr;
        },
        broken);
    Ended(run, index, broken);
}

Engine::Routine GameObjectAction::coRotate(std::uint32_t run, int index)
{
    IntervalAction& a = actionList[std::size_t(index)];
    Engine::GameObject* target = a.target.Get();
    const float seconds = Duration(a);
    Engine::Transform& transform = target->transform();
    bool local = false;
    float start = 0, end = 0;
    double duration = seconds;
    if (a.type == ParametersType::RotateTo)
    {
        local = a.boolVar3;
        start = Signed(local ? transform.localEulerAngles().z : transform.eulerAngles().z);
        if (const Engine::Transform* reference = a.transformVar.Get())
        {
            a.floatVar3 = reference->eulerAngles().z - transform.localEulerAngles().z;
            if (local)
                start = transform.localEulerAngles().z;
        }
        else if (a.boolVar2)
            a.floatVar3 = Engine::Random::Range(a.floatVar4, a.floatVar5);
        // The end angle is not brought into range, so the turn need not be the shortest: from 10
        // to 370 is a full circle, and at speed 90 it takes 4 seconds.
        end = a.floatVar3;
        if (a.boolVar4)
            duration = SpeedDuration(std::abs(start - end), seconds);
    }
    else
    {
        // RotateBy works in world space whatever boolVar3 says, because local stays false on this
        // branch.
        start = Signed(transform.eulerAngles().z);
        if (a.boolVar2)
            a.floatVar3 = Engine::Random::Range(a.floatVar4, a.floatVar5);
        end = start + a.floatVar3;
    }

    // Only z changes; x and y are taken from the current rotation in the same space at every step.
    bool broken = false;
    co_await coTween(
        start, end, duration,
        [transform = Engine::Ref<Engine::Transform>(&transform), local](float z)
        {
            Engine::Transform* t = transform.Get();
            if (!t)
                return false;
            Vector3 euler = local ? t->localEulerAngles() : t->eulerAngles();
            euler.z = z;
            if (local)
                t->SetLocalEulerAngles(euler);
            else
                t->SetEulerAngles(euler);
            return true;
        },
        broken);
    Ended(run, index, broken);
}

Engine::Routine GameObjectAction::coColor(std::uint32_t run, int index)
{
    IntervalAction& a = actionList[std::size_t(index)];
    Engine::GameObject* target = a.target.Get();
    const float seconds = Duration(a);
    const bool tint = a.type == ParametersType::TintTo;
    // One random number serves all channels, so the colour lies on the straight line between the
    // two and is not mixed channel by channel.
    if (tint && a.boolVar2)
        a.colorVar = Color::Lerp(a.colorVar1, a.colorVar2, Engine::Random::Value());
    // Only TintTo can choose the text; both fades take the picture.
    const bool text = tint && a.boolVar5;
    const Engine::Ref<Engine::Component> part = ColorPart(*target, text);
    if (!part)
    {
        ReportMissing(index, text ? "text" : "sprite");
        co_return;
    }
    const Color start = ColorOf(part)->GetColor();
    // A fade changes alpha alone and begins at the current value: from 0.4, FadeIn runs from 0.4
    // to 1. Red, green and blue are still written at every step with their start values.
    Color end = start;
    if (tint)
        end = a.colorVar;
    else
        end.a = a.type == ParametersType::FadeIn ? 1.0f : 0.0f;
    const bool children = tint && a.boolVar3;

    bool broken = false;
    co_await coTween(
        start, end, seconds,
        [part, children, text, root = Engine::Ref<Engine::GameObject>(target)](Color c)
        {
            Engine::ColorDisplay* shown = ColorOf(part);
            if (!shown)
                return false;
            shown->SetColor(c);
            // The subtree is walked anew at every step, so objects that join it during the tween
            // are coloured too. If the root is gone, only the part itself goes on changing.
            if (Engine::GameObject* top = children ? root.Get() : nullptr)
                top->VisitSubtree(
                    [&](Engine::GameObject& o)
                    {
                        // Leaves the visit of this one object, not the walk.
                        if (!o.activeInHierarchy())
                            return;
                        for (std::size_t i = 0; i < o.componentCount(); ++i)
                        {
                            Engine::Component* component = o.GetComponentAt(i);
                            auto* other = dynamic_cast<Engine::ColorDisplay*>(component);
                            // Only enabled components of the same sort as the part follow it,
                            // texts with texts or pictures with pictures. They get the part's
                            // colour as it is, not a blend from their own.
                            if (other && component->enabled() &&
                                (dynamic_cast<Engine::TextDisplay*>(component) != nullptr) == text)
                                other->SetColor(c);
                        }
                    });
            return true;
        },
        broken);
    Ended(run, index, broken, text ? "text" : "sprite");
}

Engine::Routine GameObjectAction::coTrigger(std::uint32_t run, int index)
{
    if (!FireEntry(run, index, &IntervalAction::OnTriggerEvent1))
        co_return;
    // Each Trigger takes one frame, so the next entry starts in a later one. No run check is
    // needed after the wait, because EndRun stops the waiting routines.
    co_await Engine::WaitForNextFrame{};
    EntryEnded(run);
}

Engine::Routine GameObjectAction::coTimeLine(std::uint32_t run, int index)
{
    const Engine::Ref<Engine::PlayableDirector> director = actionList[std::size_t(index)].playableDirector;
    if (!director)
    {
        ReportMissing(index, "timeline player");
        co_return;
    }
    // The timeline plays on by itself; only the wait for its end stands still while the component is paused.
    const double length = director->duration();
    director->Play();
    // The extra 0.1 seconds let the timeline come to its end before it is stopped: a length of 2
    // waits 2.1.
    co_await New_WaitForSeconds(static_cast<float>(length + 0.1));
    // A player destroyed during the wait is just not stopped. The run goes on, whereas a tween
    // that loses its target stays where it is.
    if (Engine::PlayableDirector* d = director.Get())
        d->Stop();
    EntryEnded(run);
}

Engine::Routine GameObjectAction::coJump(std::uint32_t run, int index)
{
    IntervalAction& a = actionList[std::size_t(index)];
    Engine::GameObject* target = a.target.Get();
    const float seconds = Duration(a);
    // JumpTo and JumpBy use the flags for space and random height the other way round.
    const bool jumpTo = a.type == ParametersType::JumpTo;
    const bool local = jumpTo ? a.boolVar3 : a.boolVar4;
    const bool randomHeight = jumpTo ? a.boolVar4 : a.boolVar3;
    Engine::Transform& transform = target->transform();
    const Vector3 start = local ? transform.localPosition() : transform.position();
    Vector3 end;
    if (jumpTo)
    {
        if (const Engine::Transform* reference = a.transformVar.Get())
            a.vector3Var = local ? reference->localPosition() : reference->position();
        else if (a.boolVar2)
            a.vector3Var = RandomVector(a.vector3Var1, a.vector3Var2);
        end = a.vector3Var;
    }
    else
        end = start + a.vector3Var;
    // Drawn after the end point, so the random numbers are used in the order duration, end,
    // height.
    if (randomHeight)
        a.floatVar3 = Engine::Random::Range(a.floatVar4, a.floatVar5);
    // The apex is the jump's height above the start, halfway between the two ends.
    const Vector3 apex{(start.x + end.x) / 2, start.y + a.floatVar3, (start.z + end.z) / 2};
    const PositionWriter write{&transform, local};

    bool broken = false;
    // The path is two straight lines of equal time, not a curve. From (0, 0) to (4, 0) with height
    // 3 the target goes to (2, 3) in the first half and down to (4, 0) in the second.
    co_await coTween(start, apex, seconds / 2.0, write, broken);
    if (!broken)
        co_await coTween(apex, end, seconds / 2.0, write, broken);
    Ended(run, index, broken);
}

Engine::Routine GameObjectAction::coLoop(std::uint32_t run, int index)
{
    // Without this wait, a loop around entries that take no time would call itself on and on
    // within one frame.
    co_await Engine::WaitForNextFrame{};
    // The entry is looked up only now, as the list may have changed during the wait.
    IntervalAction* a = EntryAt(index);
    if (!a)
        co_return;
    const int runs = a->intVar1;
    int& counter = a->intVar2;
    // With intVar1 at 3 the counter goes to 1 and 2 on the first two arrivals, and the third
    // resets it and passes on, so the entries play three times in all. 0 and 1 repeat nothing, and
    // a negative number repeats until the run is ended.
    if (runs >= 0 && counter >= runs - 1)
        counter = 0;
    else
    {
        // An endless loop does not count, so its counter cannot overflow. The smallest int is
        // taken as it is below, because subtracting 1 from it would overflow.
        if (runs >= 0)
            ++counter;
        // EntryEnded goes on with the entry after the cursor: the loop's first entry.
        _currentActionId = a->intVar == std::numeric_limits<int>::min() ? a->intVar : a->intVar - 1;
    }
    EntryEnded(run);
}

Engine::Routine GameObjectAction::coPathTo(std::uint32_t run, int)
{
    co_await coPauseRoutine();
    EntryEnded(run);
}

Engine::Routine GameObjectAction::coTransformTo(std::uint32_t run, int index)
{
    const IntervalAction& a = actionList[std::size_t(index)];
    // The references are copied out of the entry because they are needed after the waits, when the
    // list may no longer hold it in the same place.
    const Engine::Ref<Engine::GameObject> target = a.target;
    const Engine::Ref<Engine::Transform> reference = a.transformVar;
    if (!target || !reference)
    {
        ReportMissing(index, target ? "reference transform" : "target");
        co_return;
    }
    const double duration = std::abs(a.floatVar);
    // A set flag leaves its part out, so an entry with no flags follows position, rotation and
    // scale.
    const bool position = !a.boolVar5, rotation = !a.boolVar6, scale = !a.boolVar7;

    co_await coPauseRoutine();
    // Either object may have been destroyed during the pause, so both are tested again before they
    // are used.
    if (!target || !reference)
    {
        ReportMissing(index, target ? "reference transform" : "target");
        co_return;
    }
    // The steps below compare local values, which match only if both transforms have the same
    // parent.
    target->SetParent(reference->parent() ? &reference->parent()->gameObject() : nullptr, true);
    // Each step closes the fraction t of what is left between the two, so the target ends close to the reference
    // but not on it.
    bool broken = false;
    // With duration 1, frames of 0.25 and a reference at rest, the fractions 0, 0.25, 0.5 and 0.75
    // leave 1, 0.75, 0.375 and about 0.09 of the distance. There is no final step, so a duration
    // of 0 changes only the parent.
    co_await coFrameLoop(
        duration, false,
        [t = Engine::Ref<Engine::Transform>(&target->transform()), reference, position, rotation, scale](float f)
        {
            Engine::Transform* me = t.Get();
            const Engine::Transform* to = reference.Get();
            if (!me || !to)
                return false;
            if (position)
                me->SetLocalPosition(Vector3::Lerp(me->localPosition(), to->localPosition(), f));
            // The angles are blended axis by axis as plain numbers, so from 350 to 10 the turn
            // goes back through 180.
            if (rotation)
                me->SetLocalEulerAngles(Vector3::Lerp(me->localEulerAngles(), to->localEulerAngles(), f));
            if (scale)
                me->SetLocalScale(Vector3::Lerp(me->localScale(), to->localScale(), f));
            return true;
        },
        broken);
    Ended(run, index, broken, target ? "reference transform" : "target");
}

Engine::Routine GameObjectAction::coLerpTo(std::uint32_t run, int index)
{
    const IntervalAction& a = actionList[std::size_t(index)];
    const Engine::Ref<PropertiesSaver> saver = a.propertiesSaver;
    if (!saver)
    {
        ReportMissing(index, "properties saver");
        co_return;
    }
    const int from = a.intVar1, to = a.intVar2;
    const int snapshots = static_cast<int>(saver->saverList.size());
    // Both indexes are tested before any snapshot is read, and a wrong one leaves the run at this
    // entry.
    if (from < 0 || from >= snapshots || to < 0 || to >= snapshots)
    {
        Engine::Log::Error(
            "{} GameObjectAction: entry {} (LerpTo) names the snapshots {} and {} of a saver that has {}",
            gameObject().name(), index, from, to, snapshots);
        co_return;
    }
    // These point into saverList, so they are read only before the first wait; what the tween
    // needs later is copied into the two vectors below.
    const PropertiesSaver::Saver& s = saver->saverList[std::size_t(from)];
    const PropertiesSaver::Saver& e = saver->saverList[std::size_t(to)];

    // What both snapshots hold at the same index is interpolated between them; lists of different lengths pair
    // nothing.
    struct Placement
    {
        Engine::Ref<Engine::Transform> transform;
        Vector3 fromPosition, toPosition;
        Engine::Quaternion fromRotation, toRotation;
        Vector3 fromScale, toScale;
    };
    struct Look
    {
        Engine::Ref<Engine::Component> part;
        Color from, to;
    };
    std::vector<Placement> placements;
    std::vector<Look> looks;
    // Entries pair by index and only if both name the same live transform; a pair that differs is
    // skipped and the others still count.
    if (s.transformEntries.size() == e.transformEntries.size())
        for (std::size_t i = 0; i < s.transformEntries.size(); ++i)
            if (s.transformEntries[i].transform == e.transformEntries[i].transform && s.transformEntries[i].transform)
            {
                const PropertiesSaver::TransformEntry &f = s.transformEntries[i], &t = e.transformEntries[i];
                placements.push_back({f.transform, f.localPosition, t.localPosition, f.localRotation, t.localRotation,
                                      f.localScale, t.localScale});
            }
    if (s.rendererEntries.size() == e.rendererEntries.size())
        for (std::size_t i = 0; i < s.rendererEntries.size(); ++i)
        {
            const Engine::Ref<Engine::RendererComponent>& renderer = s.rendererEntries[i].componentRenderer;
            Engine::RendererComponent* r = renderer.Get();
            // Sprites and sprite shapes; text meshes and other renderers are left alone.
            if (r && renderer == e.rendererEntries[i].componentRenderer && dynamic_cast<Engine::ColorDisplay*>(r) &&
                !dynamic_cast<Engine::TextDisplay*>(r))
                looks.push_back({renderer, s.rendererEntries[i].color, e.rendererEntries[i].color});
        }
    const double duration = std::abs(a.floatVar);

    co_await coPauseRoutine();
    if (!saver)
    {
        ReportMissing(index, "properties saver");
        co_return;
    }
    // Loaded before the first list fires, so its listeners run after the start snapshot has been
    // applied.
    saver->Load(from, true);
    if (!FireEntry(run, index, &IntervalAction::OnTriggerEvent1))
        co_return;
    bool broken = false;
    // Capturing the vectors by reference works because they live in this routine's frame, which
    // waits here until the loop has ended.
    co_await coFrameLoop(
        duration, true,
        [&placements, &looks](float t)
        {
            // Transforms and renderers that are gone are passed over and the step still returns
            // true, so broken stays false and losing one object does not stop the others.
            for (const Placement& p : placements)
                if (Engine::Transform* transform = p.transform.Get())
                {
                    transform->SetLocalPosition(Interpolate(p.fromPosition, p.toPosition, t));
                    transform->SetLocalRotation(t >= 1 ? p.toRotation
                                                       : Engine::Quaternion::Lerp(p.fromRotation, p.toRotation, t));
                    transform->SetLocalScale(Interpolate(p.fromScale, p.toScale, t));
                }
            for (const Look& l : looks)
                if (Engine::ColorDisplay* shown = ColorOf(l.part))
                    shown->SetColor(Interpolate(l.from, l.to, t));
            return true;
        },
        broken);
    // The saver is tested once more, since it may have been destroyed while the tween ran, and
    // without it the end snapshot cannot be loaded.
    if (!saver)
    {
        ReportMissing(index, "properties saver");
        co_return;
    }
    saver->Load(to, true);
    if (!FireEntry(run, index, &IntervalAction::OnTriggerEvent2))
        co_return;
    EntryEnded(run);
}

} // namespace Oskelle
