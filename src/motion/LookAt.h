#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/Ref.h"

#include <cstdint>

namespace Oskelle
{

class GameObjectValue;

/// Keeps a chosen axis of its object pointing at a target, once a frame; with a push along that axis a body is
/// steered toward the target.
class LookAt : public PausableBehaviour
{
public:
    enum class EyeDir : std::int32_t
    {
        right = 0,
        left = 1,
        up = 2,
        down = 3,
    };

    Engine::Ref<Engine::GameObject> target;
    EyeDir eyeDir = EyeDir::right;
    /// Ignore the difference in z.
    bool freezeZ = true;
    /// Squared world distance the target must exceed for the axis to turn.
    float minDistance = 0;

    static void Bind(Engine::TypeBuilder<LookAt>& t);

    /// Assigns the current eye direction to a Vector3 value.
    void GetDir(GameObjectValue* gov);

    void Update() override;
};

} // namespace Oskelle
