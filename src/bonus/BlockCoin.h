#pragma once

#include "engine/reflect/Registry.h"
#include "engine/world/Behaviour.h"

namespace Oskelle
{

/// A coin that pops out of a block: counted at once, it jumps 2 units up and back in half a second and is gone.
class BlockCoin : public Engine::Behaviour
{
public:
    static void Bind(Engine::TypeBuilder<BlockCoin>& t);
    void Start() override;

private:
    Engine::Routine coAnimate();
};

/// An item that rises out of a block: hidden for a quarter second, then it rises 1 unit in half a second
/// with its body kinematic and its colliders off; then physics and its other components move it.
class BlockItem : public Engine::Behaviour
{
public:
    static void Bind(Engine::TypeBuilder<BlockItem>& t);
    void Start() override;

private:
    Engine::Routine coAnimate();
};

} // namespace Oskelle
