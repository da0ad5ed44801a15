#pragma once

#include "base/PausableBehaviour.h"
#include "engine/math/Math.h"
#include "engine/reflect/Ref.h"

#include <cstdint>

namespace Oskelle
{

/// Shakes an object by turning it back and forth about its z axis or by moving it around a square in its own
/// frame, then puts it back exactly where it was when the component was enabled.
class GameObjectShake : public PausableBehaviour
{
public:
    /// Scaled waits between the steps (standing still while the game's time scale is 0), or real-time ones.
    enum class eUpdateMode : std::int32_t
    {
        Normal = 0,
        UnscaleTime = 1,
    };
    enum class eSkakeType : std::int32_t
    {
        Rotate = 0,
        Translate = 1,
    };

    eUpdateMode UpdateMode = eUpdateMode::Normal;
    /// Seconds: a rotation shake lasts this long, a translation shake (four steps a cycle) twice as long.
    float duration = 0.5f;
    /// Number of cycles (its integer part).
    float frequence = 10;
    /// Degrees per rotation step or units per translation step.
    float magnitude = 1;
    /// The object shaken; this component's object when left empty.
    Engine::Ref<Engine::GameObject> target;
    eSkakeType shakeType = eSkakeType::Rotate;
    /// Shake each time the component is enabled.
    bool onAwake = false;

    static void Bind(Engine::TypeBuilder<GameObjectShake>& t);

    /// Ends a running shake, puts the target back and shakes it for `d` seconds, `f` cycles, `m` a step.
    void Shake(float d, float f, float m);
    void Shake();
    bool IsAnimating() const { return _animating; }

    void OnEnable() override;

private:
    Engine::Routine coShake(float d, float f, float m);
    /// The target back to the placement captured when the component was enabled.
    void Restore();

    Engine::Vector3 _offset[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    float _rot[2] = {-1, 1};
    /// Kept as the component has it; nothing reads it.
    [[maybe_unused]] int _currentId = 0;
    bool _animating = false;
    Engine::Quaternion _initRotation = Engine::Quaternion::Identity();
    Engine::Vector3 _initPosition;
    Engine::RoutineRef _shake;
};

} // namespace Oskelle
