/*
 * Keeps an object under the mouse or finger and reports presses through two call lists. Enabling
 * hides the drawing and notes the mouse position; LateUpdate compares against that to decide when
 * to show it, then moves the object, and handles press and release last, so their calls see the
 * new position.
 */
#include "triggers/Cursor.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Cursor);

void Cursor::Bind(Engine::TypeBuilder<Cursor>& t)
{
    t.Field("depth", &Cursor::depth)
        .Field("pointer", &Cursor::pointer)
        .Field("pressPoint", &Cursor::pressPoint)
        .Field("OnCursorDown", &Cursor::OnCursorDown)
        .Field("OnCursorUp", &Cursor::OnCursorUp);
}

void Cursor::OnEnable()
{
    // Until the mouse moves the pointer would sit wherever the mouse was last reported, often a corner.
    _mouseSeen = false;
    _mouseAtEnable = Engine::Input::MousePosition();
    if (Engine::GameObject* drawing = pointer.Get())
        drawing->SetActive(false);
}

void Cursor::MoveTo(Engine::Vector2 screen)
{
    const Engine::Camera* camera = Engine::Camera::Main(world());
    if (!camera)
        return;
    // The screen point carries no useful depth, so the resulting z is replaced by `depth`.
    Engine::Vector3 at = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    at.z = depth;
    transform().SetPosition(at);
}

void Cursor::LateUpdate()
{
    using Engine::Input;
    if (!_mouseSeen && !Input::IsMobilePlatform() &&
        (Input::MousePosition() != _mouseAtEnable || Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)))
    {
        _mouseSeen = true;
        if (Engine::GameObject* drawing = pointer.Get())
            drawing->SetActive(true);
    }
    // The frame of the release counts too, so on a phone the object reaches the point where the
    // finger was lifted before OnCursorUp fires.
    const bool follows = !Input::IsMobilePlatform() || Input::GetMouseButton(0) || Input::GetMouseButtonUp(0);
    if (follows)
    {
        const Engine::Vector3 mouse = Input::MousePosition();
        MoveTo({mouse.x, mouse.y});
    }
    if (Input::GetMouseButtonDown(0))
    {
        if (Engine::GameObject* point = pressPoint.Get())
            point->transform().SetPosition(transform().position());
        OnCursorDown.Invoke(this);
    }
    if (Input::GetMouseButtonUp(0))
        OnCursorUp.Invoke(this);
}

} // namespace Oskelle
