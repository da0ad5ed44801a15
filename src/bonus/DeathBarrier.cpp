/*
 * Clears away what falls out of the stage, telling the player from the rest by tag and leaving the
 * restart to GameManager.
 */
#include "bonus/DeathBarrier.h"

#include "bonus/GameManager.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/GameObject.h"

namespace Oskelle
{

void DeathBarrier::Bind(Engine::TypeBuilder<DeathBarrier>&) {}

void DeathBarrier::OnTriggerEnter2D(Engine::Collider2D& other)
{
    Engine::GameObject& object = other.gameObject();
    if (!object.CompareTag("Player"))
    {
        Engine::Destroy(&object);
        return;
    }
    // The player is only deactivated, as the stage reload follows; the delay runs on the manager,
    // not on this object.
    object.SetActive(false);
    if (GameManager* manager = GameManager::Instance())
        manager->ResetLevel(3.0f);
    else
        Engine::Log::Warning("Bonus: no GameManager restarts the stage after the player's fall");
}

ENGINE_REGISTER_TYPE(DeathBarrier);

} // namespace Oskelle
