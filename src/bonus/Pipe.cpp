/*
 * Carries a player from a pipe to its connection in a coroutine started by a trigger contact. The
 * contact handler checks the preconditions and the key, then coEnter takes over the player's
 * transform: movement goes off first, the transform is animated and relocated, and movement comes
 * back on last. The stored routine handle doubles as the busy flag.
 */
#include "bonus/Pipe.h"
#include "bonus/GameManager.h"

#include "bonus/BonusMotion.h"
#include "bonus/Player.h"
#include "bonus/PlayerMovement.h"
#include "bonus/SideScrollingCamera.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Oskelle
{

void Pipe::Bind(Engine::TypeBuilder<Pipe>& t)
{
    t.Field("connection", &Pipe::connection)
        .Field("enterKeyCode", &Pipe::enterKeyCode)
        .Field("enterDirection", &Pipe::enterDirection)
        .Field("exitDirection", &Pipe::exitDirection);
}

void Pipe::OnTriggerStay2D(Engine::Collider2D& other)
{
    Engine::GameObject& object = other.gameObject();
    // Stay events repeat while the contact lasts, so the IsEntering test keeps a held key from
    // starting a second trip over the first.
    if (!connection || IsEntering() || !object.CompareTag("Player") || !object.GetComponent<Player>())
        return;
    if (Engine::Input::GetKey(enterKeyCode))
        _entering = StartRoutine(coEnter(object.transform()));
}

Engine::Routine Pipe::coEnter(Engine::Ref<Engine::Transform> player)
{
    Engine::Ref<PlayerMovement> movement = player->GetComponent<PlayerMovement>();
    if (PlayerMovement* m = movement.Get())
        m->SetEnabled(false);
    GameManager::Effect("Pipe");

    Engine::Vector3 enteredPosition = transform().position() + enterDirection;
    co_await coMoveAndScale(player, enteredPosition, Engine::Vector3::One() * 0.5f, 1);
    co_await Engine::WaitForSeconds{1};

    // Both refs are looked up again after the waits, since either object can be destroyed in that
    // time.
    Engine::Transform* exit = connection.Get();
    Engine::Transform* subject = player.Get();
    if (!exit || !subject)
        co_return;
    const Engine::Vector3 exitPosition = exit->position();
    if (Engine::Camera* camera = Engine::Camera::Main(Engine::Component::world()))
        if (auto* sideScrolling = camera->GetComponent<SideScrollingCamera>())
            sideScrolling->SetUnderground(exitPosition.y < sideScrolling->undergroundThreshold);

    if (exitDirection.SqrLength() > 1e-10f)
    {
        // With the connection at y 3 and an exitDirection of (0, 1, 0), the player starts at y 2
        // and rises to y 4.
        subject->SetPosition(exitPosition - exitDirection);
        co_await coMoveAndScale(player, exitPosition + exitDirection, Engine::Vector3::One(), 1);
    }
    else
    {
        subject->SetPosition(exitPosition);
        subject->SetLocalScale(Engine::Vector3::One());
    }
    // Must follow the placement: PlayerMovement::OnEnable copies the transform's position into the
    // body.
    if (PlayerMovement* m = movement.Get())
        m->SetEnabled(true);
}

ENGINE_REGISTER_TYPE(Pipe);

} // namespace Oskelle
