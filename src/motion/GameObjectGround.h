#pragma once

#include "base/PausableBehaviour.h"
#include "engine/math/Math.h"
#include "engine/reflect/CallList.h"

namespace Oskelle
{

/// An editing aid: after all updates of each frame it lays out a line from its object's position along the up
/// axis, `rayLength` long, for level editors to draw in red where a ground probe looks.
class GameObjectGround : public PausableBehaviour
{
public:
    /// Declared for scene files; never fired.
    struct TriggerEvent : Engine::CallList<GameObjectGround>
    {
    };

    float rayLength = 0.1f;

    static void Bind(Engine::TypeBuilder<GameObjectGround>& t);

    /// The line of the last frame, in world units.
    Engine::Vector3 lineStart() const { return _lineStart; }
    Engine::Vector3 lineEnd() const { return _lineEnd; }

    void LateUpdate() override;

private:
    Engine::Vector3 _lineStart;
    Engine::Vector3 _lineEnd;
};

} // namespace Oskelle
