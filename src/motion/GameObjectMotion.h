#pragma once

#include "base/PausableBehaviour.h"
#include "engine/math/Math.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"

#include <cstdint>

namespace Engine
{
class Transform;
struct RaycastHit2D;
} // namespace Engine

namespace Oskelle
{

class GameObjectValue;

/// Watches how its object moves and makes it look the right way: reports when it starts and stops moving, mirrors
/// a flat character so that it faces where it walks (or rotates it along its path), turns it toward or away from a
/// target on request, and keeps its up axis along the ground below while reporting landing and leaving. It never
/// moves the object.
///
/// Motion and ground are checked once a frame after all updates. A facing change made through an operation is
/// not taken for movement.
class GameObjectMotion : public PausableBehaviour
{
public:
    /// Which way the art faces when unmirrored and unrotated.
    enum class Direction : std::int32_t
    {
        right = 0,
        left = 1,
        up = 2,
        down = 3,
    };
    enum class Mode : std::int32_t
    {
        Flip = 0,   ///< face by mirroring the x scale
        Rotate = 1, ///< face by rotating
    };

    struct TriggerEvent : Engine::CallList<GameObjectMotion>
    {
    };

    Direction FrontDir = Direction::right;
    /// Kept with the scene; nothing reads it.
    Engine::Ref<Engine::Transform> Up;
    Mode mode = Mode::Flip;
    bool detectGround = false;
    /// When grounded, own z = the ground object's z + offZ.
    bool useGroundZ = false;
    float offZ = 0;
    /// World units of the ground probe, which starts 0.2 above the position along the up axis.
    float rayLength = 0.1f;
    /// Measure motion in local coordinates.
    bool localSpace = false;
    /// Horizontal movement per frame (world units) needed to change the facing.
    float moveThrethod = 0.01f;
    bool autoFlipX = false;
    bool lookForward = false;
    bool freezeRotation = false;
    /// Layers the ground probe hits (bit n: layer n); none by default.
    std::uint32_t groundLayer = 0;
    TriggerEvent OnEnterGround;
    TriggerEvent OnExitGround;
    TriggerEvent OnMoved;
    TriggerEvent OnStopped;
    TriggerEvent OnStart;

    static void Bind(Engine::TypeBuilder<GameObjectMotion>& t);

    /// 1 for a turn about z (degrees) strictly inside (0, 90) or at the quadrant edges and beyond 270, -1 inside
    /// (90, 180) and (180, 270).
    static float RotationSign(float zDegrees);

    void FaceTo(Engine::Transform* t);
    /// Flip mode only: mirrors as `t`'s world x scale says.
    void FaceAlong(Engine::Transform* t);
    void BackTo(Engine::Transform* t);
    void FaceToRight();
    void FaceToLeft();
    void FaceToInverse();
    /// The ground probe; on a hit it also sets the up axis along the ground (and z with useGroundZ).
    bool IsGrounded();
    /// Assigns the movement since the last motion check to a Vector3 value.
    void GetCurrentDirection(GameObjectValue* gov);
    void GetCurrentVelocity(GameObjectValue* gov);

    bool moving() const { return _moving; }
    bool grounded() const { return _grounded; }

    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

private:
    bool Live() const;
    /// Sets the x scale's sign, keeping its size.
    void SetScaleSign(float sign);
    /// After a facing change: the present position becomes the previous one.
    void Remember();
    /// The up axis the ground gives at a hit; zero for shapes other than edge chains and circles.
    static Engine::Vector2 GroundNormal(const Engine::RaycastHit2D& hit);

    Engine::Vector3 _prevPosition;
    Engine::Vector3 _prevLocalPosition;
    float _originX = 1;
    Engine::Quaternion _originRotation;
    bool _moving = false;
    bool _grounded = false;
};

} // namespace Oskelle
