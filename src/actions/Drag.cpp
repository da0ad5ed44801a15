/*
 * A drag lasts as long as _target is set: StartDrag stores it, Update steers its body and StopDrag
 * clears it. Steering writes a velocity, not a position, so the physics step does the moving.
 */
#include "actions/Drag.h"

#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Drag);

void Drag::Bind(Engine::TypeBuilder<Drag>& t)
{
    t.Field("touchPos", &Drag::touchPos)
        .Field("_target", &Drag::_target)
        .Field("OnDragBegin", &Drag::OnDragBegin)
        .Field("OnDragEnd", &Drag::OnDragEnd)
        .Method<Engine::GameObject*>("StartDrag", &Drag::StartDrag)
        .Method("StopDrag", &Drag::StopDrag);
}

void Drag::StartDrag(Engine::GameObject* target)
{
    _target = target;
    OnDragBegin.Invoke(this);
}

void Drag::StopDrag()
{
    // The listeners run while _target is still set, so they can read it through target().
    OnDragEnd.Invoke(this);
    if (Engine::GameObject* target = _target.Get())
    {
        if (auto* body = target->GetComponent<Engine::Rigidbody2D>())
            body->SetVelocity({0, 0});
    }
    _target = nullptr;
}

void Drag::Update()
{
    Engine::GameObject* target = _target.Get();
    if (!target || !touchPos)
        return;
    auto* body = target->GetComponent<Engine::Rigidbody2D>();
    if (!body)
        return;
    const Engine::Vector3 to = touchPos->position();
    const Engine::Vector3 from = target->transform().position();
    const float dx = to.x - from.x, dy = to.y - from.y;
    // An offset of (2, 0) has squared length 4 and gives velocity (8, 0); for (5, 0) the 25 is cut
    // to 10, giving (50, 0).
    const float k = std::min(dx * dx + dy * dy, 10.0f);
    body->SetVelocity(k > 0.01f ? Engine::Vector2{dx * k, dy * k} : Engine::Vector2{0, 0});
}

} // namespace Oskelle
