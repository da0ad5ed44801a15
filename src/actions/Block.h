#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace Engine
{
class GameObject;
}

namespace Oskelle
{

/// A tile of an endless background: when it falls more than half its span behind the main camera it jumps by
/// the whole span to the camera's other side, and reshuffles which of its decorations is hidden. A grid of
/// tiles of 2w by 2h laid around the camera therefore never runs out.
class Block : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<Block>
    {
    };

    /// The tile's decorations; after each jump one of them may be hidden.
    std::vector<Engine::Ref<Engine::GameObject>> randomActiveList;
    /// Bounds of the decoration shuffle: maxRandomCount - minRandomCount draws from 0 to maxRandomCount - 1.
    std::int32_t minRandomCount = 0;
    std::int32_t maxRandomCount = 0;
    /// Half the jump span across and up, in the units of the tile's parent; world units once the tile started.
    float widthInWorld = 0;
    float heightInWorld = 0;
    /// Game seconds after the start during which the tile stays put.
    float delay = 0;
    /// Fired after each jump, after the shuffle.
    TriggerEvent OnBlockSwitched;

    static void Bind(Engine::TypeBuilder<Block>& t);

    /// World position at the end of the last frame.
    Engine::Vector3 prevPosition() const { return _prevPosition; }
    /// Shows every decoration but the one at the last of the draws (none when it is past the list's end).
    void randomActive();

    void Start() override;
    void Update() override;

private:
    void Switch();

    Engine::Vector3 _prevPosition;
};

} // namespace Oskelle
