#pragma once

#include "base/PausableBehaviour.h"
#include "engine/math/Math.h"
#include "engine/reflect/Ref.h"

namespace Oskelle
{

/// Glues its object to a target with an offset; its rotation lags behind the target's, closing π/180 × force
/// of the remaining angle each physics step, and it may stretch along its own movement (a trailing part, a
/// shadow).
class GameObjectFollower : public PausableBehaviour
{
public:
    /// Required.
    Engine::Ref<Engine::GameObject> target;
    /// World units added to the target's position.
    Engine::Vector3 offset;
    /// Gain of the rotation lag.
    float force = 4;
    /// Start the stretch routine on the first frame.
    bool enableSpeedScale = false;
    /// Speed scale of the stretch.
    float speedThrethold = 100;
    /// Nothing reads it.
    float deltaRotate = 1;

    static void Bind(Engine::TypeBuilder<GameObjectFollower>& t);

    void Start() override;
    void FixedUpdate() override;

private:
    Engine::Routine coSpeedScale();

    Engine::Vector3 _previousRight = Engine::Vector3::Right();
};

} // namespace Oskelle
