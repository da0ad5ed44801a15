#pragma once

#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

namespace Oskelle
{

/// Tells on which side of a reference object another object lies: every check fires exactly two call lists, the
/// horizontal one (OnRightSide or OnLeftSide) first, then the vertical one (OnUpSide or OnDownSide).
class PositionEventTrigger : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<PositionEventTrigger>
    {
    };

    /// The reference object.
    Engine::Ref<Engine::GameObject> referedTarget;
    TriggerEvent OnRightSide;
    TriggerEvent OnLeftSide;
    TriggerEvent OnUpSide;
    TriggerEvent OnDownSide;

    static void Bind(Engine::TypeBuilder<PositionEventTrigger>& t);

    /// Right when `t`'s world x is greater than the reference's, else left; up when its world y is greater, else
    /// down (ties fire left and down). Nothing without `t` or a reference.
    void CheckPosition(Engine::GameObject* t);
    /// The same in the reference's own axes, so the sides turn with it: with d the unit direction from the
    /// reference to `t` (zero closer than 0.00001), right when (d x up) . forward > 0, up when
    /// (d x right) . forward < 0.
    void CheckPositionConsiderRotation(Engine::GameObject* t);
};

} // namespace Oskelle
