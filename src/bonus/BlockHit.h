#pragma once

#include "engine/assets/Assets.h"
#include "engine/physics/Collision2D.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/world/Behaviour.h"
#include "engine/world/SceneFile.h"

namespace Oskelle
{

/// A block the player bumps from below: it shows itself (hidden blocks appear), gives a copy of `item` and
/// hops up and back. `maxHits` bumps empty it (then it shows `emptyBlock` and takes no more); -1 never empties.
class BlockHit : public Engine::Behaviour, public Engine::CollisionListener2D
{
public:
    /// Made at the block's position on every bump; may be none.
    Engine::AssetRef<Engine::ObjectTemplate> item;
    Engine::AssetRef<Engine::Sprite> emptyBlock;
    int maxHits = -1;

    static void Bind(Engine::TypeBuilder<BlockHit>& t);

    bool animating() const { return _animating; }
    void Hit();

    void OnCollisionEnter2D(const Engine::Collision2D& collision) override;

private:
    Engine::Routine coAnimate();
    bool _animating = false;
};

} // namespace Oskelle
