#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/CallList.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

#include <cstdint>
#include <string>

namespace Engine
{
class PlayableDirector;
}

namespace Oskelle
{

class GameObjectValue;
class PropertiesSaver;

/// The kind of an entry of an action list. TintBy, Blink and PathBy are reserved: a run that reaches one stalls
/// there. PathTo waits one frame and moves nothing.
enum class ParametersType : std::int32_t
{
    None = 0,
    MoveTo = 1,
    MoveBy = 2,
    Delay = 3,
    ScaleTo = 4,
    ScaleBy = 5,
    RotateTo = 6,
    RotateBy = 7,
    FadeIn = 8,
    FadeOut = 9,
    TintTo = 10,
    TintBy = 11,
    Trigger = 12,
    TimeLine = 13,
    Blink = 14,
    JumpTo = 15,
    JumpBy = 16,
    Loop = 17,
    PathTo = 18,
    PathBy = 19,
    TransformTo = 20,
    LerpTo = 21,
};

/// The name of a kind ("MoveTo"), or its number when it is none.
std::string ParametersTypeName(ParametersType type);

/// One timed action of a GameObjectAction's list, edited in the level editor. What each field means depends on
/// `type` (docs/actions.md). Values an action draws at random or takes from `transformVar` when it starts are
/// written back here (`floatVar`, `vector3Var`, `floatVar3`, `colorVar`) and stay: a later run without the
/// random flag reuses them.
struct IntervalAction
{
    /// Call lists of an entry, fired with the entry itself.
    struct TriggerEvent : Engine::CallList<IntervalAction>
    {
    };

    /// Seconds; in speed mode (MoveTo, MoveBy, RotateTo with boolVar4) units or degrees a second.
    float floatVar = 1;
    /// Range of the random duration (boolVar1), both ends included.
    float floatVar1 = 0;
    float floatVar2 = 1;
    /// Degrees: RotateTo's end angle, RotateBy's turn; JumpTo and JumpBy: the jump's height.
    float floatVar3 = 0;
    /// Range of the random angle or height.
    float floatVar4 = 0;
    float floatVar5 = 1;
    /// Destination (MoveTo, JumpTo), offset (MoveBy, JumpBy), scale (ScaleTo) or factors (ScaleBy).
    Engine::Vector3 vector3Var;
    /// Per-axis range of a random destination or offset.
    Engine::Vector3 vector3Var1;
    Engine::Vector3 vector3Var2;
    Engine::Vector3 vector3Var3;
    Engine::Vector3 vector3Var4;
    Engine::Vector3 vector3Var5;
    /// TintTo's colour, and the ends of its random range.
    Engine::Color colorVar = Engine::Color::White();
    Engine::Color colorVar1 = Engine::Color::White();
    Engine::Color colorVar2 = Engine::Color::White();
    bool playOnAwake = false;
    /// Reverse (MoveTo, ScaleTo).
    bool boolVar = false;
    /// Random duration.
    bool boolVar1 = false;
    /// Random destination, offset, angle or colour.
    bool boolVar2 = false;
    /// Local space (MoveTo, MoveBy, RotateTo, JumpTo); the children too (TintTo); random height (JumpBy).
    bool boolVar3 = false;
    /// Speed mode (MoveTo, MoveBy, RotateTo); random height (JumpTo); local space (JumpBy).
    bool boolVar4 = false;
    /// MoveTo: keep x. TintTo: colour the text instead of the sprite. TransformTo: leave the position alone.
    bool boolVar5 = false;
    /// MoveTo: keep y. TransformTo: leave the rotation alone.
    bool boolVar6 = false;
    /// MoveTo: keep z. TransformTo: leave the scale alone.
    bool boolVar7 = false;
    bool boolVar8 = false;
    /// Loop: the entry to go back to.
    int intVar = 0;
    /// Loop: how many runs (negative: without end). LerpTo: the start snapshot's index.
    int intVar1 = 0;
    /// Loop: the run counter, reset whenever a run starts or stops. LerpTo: the end snapshot's index.
    int intVar2 = 0;
    /// Reference: destination (MoveTo, JumpTo), end angle (RotateTo), everything (TransformTo).
    Engine::Ref<Engine::Transform> transformVar;
    Engine::Ref<Engine::Transform> transformVar1;
    Engine::Ref<Engine::Transform> transformVar2;
    /// The object acted on.
    Engine::Ref<Engine::GameObject> target;
    Engine::Ref<Engine::GameObject> gameObjectVar;
    Engine::Ref<GameObjectValue> goValeVar;
    Engine::Ref<GameObjectValue> goValeVar1;
    /// LerpTo: the saver that holds both snapshots.
    Engine::Ref<PropertiesSaver> propertiesSaver;
    bool play = false;
    TriggerEvent OnTriggerEvent1;
    TriggerEvent OnTriggerEvent2;
    ParametersType type = ParametersType::None;
    /// For level designers; not read.
    std::string note = "None";
    /// TimeLine: the timeline player to run.
    Engine::Ref<Engine::PlayableDirector> playableDirector;

    static void Bind(Engine::TypeBuilder<IntervalAction>& t);

private:
    bool _playing = false;
};

} // namespace Oskelle
