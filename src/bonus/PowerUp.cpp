/*
 * Hands its gift to a player on contact and then destroys its own object. The trigger handler
 * filters out anything that is not a player, and Collect passes the gift on by type: coins and
 * lives to the GameManager, growth and star power to the Player.
 */
#include "bonus/PowerUp.h"

#include "bonus/GameManager.h"
#include "bonus/Player.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/GameObject.h"

namespace Oskelle
{

void PowerUp::Bind(Engine::TypeBuilder<PowerUp>& t)
{
    Engine::Registry::Enum<Type>("PowerUp::Type", {{"Coin", Type::Coin},
                                                   {"ExtraLife", Type::ExtraLife},
                                                   {"Growth", Type::Growth},
                                                   {"Starpower", Type::Starpower}});
    t.Field("type", &PowerUp::type);
}

void PowerUp::OnTriggerEnter2D(Engine::Collider2D& other)
{
    Engine::GameObject& object = other.gameObject();
    // Destruction is only pending after Collect, so another contact could otherwise collect the
    // same gift twice.
    if (IsDestroyPending() || !object.CompareTag("Player"))
        return;
    if (Player* player = object.GetComponent<Player>())
        Collect(*player);
}

void PowerUp::Collect(Player& player)
{
    // Without a manager a coin or an extra life changes nothing, but the object is still
    // destroyed.
    GameManager* manager = GameManager::Instance();
    switch (type)
    {
    case Type::Coin:
        if (manager)
            manager->AddCoin();
        break;
    case Type::ExtraLife:
        if (manager)
            manager->AddLife();
        break;
    case Type::Growth:
        player.Grow();
        break;
    case Type::Starpower:
        player.Starpower();
        break;
    }
    GameManager::Effect(type == Type::Coin ? "Coin" : type == Type::ExtraLife ? "OneUp" : "PowerUp");
    Engine::Destroy(&gameObject());
}

ENGINE_REGISTER_TYPE(PowerUp);

} // namespace Oskelle
