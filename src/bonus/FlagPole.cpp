/*
 * Runs the end of a stage as one routine, from the touch of the pole to the loading of the next
 * stage. The trigger handler checks what the routine will need, sends the flag down beside it and
 * remembers the routine in _completing. The player is then led through a chain of slides, each
 * beginning where the last one ended.
 */
#include "bonus/FlagPole.h"

#include "bonus/BonusMotion.h"
#include "bonus/GameManager.h"
#include "bonus/Player.h"
#include "bonus/PlayerMovement.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Oskelle
{

void FlagPole::Bind(Engine::TypeBuilder<FlagPole>& t)
{
    t.Field("flag", &FlagPole::flag)
        .Field("poleBottom", &FlagPole::poleBottom)
        .Field("castle", &FlagPole::castle)
        .Field("speed", &FlagPole::speed)
        .Field("nextWorld", &FlagPole::nextWorld)
        .Field("nextStage", &FlagPole::nextStage);
}

void FlagPole::OnTriggerEnter2D(Engine::Collider2D& other)
{
    Engine::GameObject& object = other.gameObject();
    // The running routine blocks a second start. The pole bottom and castle are required because
    // the sequence reads their positions; the flag may be missing.
    if (IsCompleting() || !poleBottom || !castle || !object.CompareTag("Player") || !object.GetComponent<Player>())
        return;
    Engine::Log::Info("Bonus: the player reached the flag pole at x {:.2f}, y {:.2f}", object.transform().position().x,
                      object.transform().position().y);
    GameManager::Effect("Flag");
    // Not awaited, so flag and player slide at the same time.
    if (flag)
        StartRoutine(coSlideTo(flag, poleBottom->position(), speed));
    _completing = StartRoutine(coLevelComplete(object.transform()));
}

// From a pole bottom at (10, 2) the player goes to (11, 2), then (12, 1), then to the castle.
Engine::Routine FlagPole::coLevelComplete(Engine::Ref<Engine::Transform> player)
{
    if (auto* movement = player->GetComponent<PlayerMovement>())
        movement->SetEnabled(false);
    co_await coSlideTo(player, poleBottom->position(), speed);
    // coSlideTo also returns when its subject is gone, so the player is checked after each slide
    // before being used again.
    if (!player)
        co_return;
    co_await coSlideTo(player, player->position() + Engine::Vector3{1, 0, 0}, speed);
    if (!player)
        co_return;
    co_await coSlideTo(player, player->position() + Engine::Vector3{1, -1, 0}, speed);
    if (!player || !castle)
        co_return;
    co_await coSlideTo(player, castle->position(), speed);
    if (!player)
        co_return;
    player->gameObject().SetActive(false);
    // The routine runs on the pole, not on the player just deactivated.
    co_await Engine::WaitForSeconds{2};
    if (GameManager* manager = GameManager::Instance())
        manager->LoadLevel(nextWorld, nextStage);
}

ENGINE_REGISTER_TYPE(FlagPole);

} // namespace Oskelle
