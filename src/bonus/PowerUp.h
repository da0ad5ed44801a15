#pragma once

#include "engine/physics/Collision2D.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"

namespace Oskelle
{

class Player;

/// Something the player collects by touching it: a coin, an extra life, growth or star power.
class PowerUp : public Engine::Component, public Engine::TriggerListener2D
{
public:
    enum class Type
    {
        Coin = 0,
        ExtraLife = 1,
        Growth = 2,
        Starpower = 3,
    };
    Type type = Type::Coin;

    static void Bind(Engine::TypeBuilder<PowerUp>& t);

    /// Gives its gift to `player` and is gone.
    void Collect(Player& player);

    void OnTriggerEnter2D(Engine::Collider2D& other) override;
};

} // namespace Oskelle
