#pragma once

#include "engine/physics/ContactListeners.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Pose2D.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace Engine
{

class PhysicsSubsystem;
class Rigidbody2D;
template <typename T> class TypeBuilder;

/// Base of the 2D colliders. A collider belongs to the nearest Rigidbody2D on its object or above it and moves
/// with that body; without one it is static and follows its transform. It touches and is found by queries
/// while the component is live; its layer is its object's layer (the collision matrix of Physics2D decides
/// which layers touch). Shapes are given in the object's own units: the object's world scale stretches them,
/// and a mirrored object mirrors them.
///
/// Changes made through the setters act at once; a moved transform and a new layer of the object are seen at
/// the next physics step (or at Physics2D::SyncTransforms).
class Collider2D : public Component
{
public:
    static void Bind(TypeBuilder<Collider2D>& t);
    ~Collider2D() override;

    /// Overlaps without a physical response, reported to TriggerListener2D.
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger);
    /// Shifts the shape in the object's own axes.
    Vector2 offset() const { return _offset; }
    void SetOffset(Vector2 offset);
    float density() const { return _density; }
    /// Counts toward the body's mass when it uses automatic mass.
    void SetDensity(float density);
    float friction() const { return _friction; }
    void SetFriction(float friction);
    float bounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);

    /// The body this collider moves with, or null for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    /// World bounds; empty while the collider is not live.
    Rect bounds() const;
    /// Whether the world point lies inside (edges contain no point).
    bool OverlapPoint(Vector2 point) const;
    /// The nearest point of the collider to `position`; the position itself when inside.
    Vector2 ClosestPoint(Vector2 position) const;
    /// Closest points between this collider and `other`, or their overlap.
    ColliderDistance Distance(const Collider2D& other) const;
    bool IsTouching(const Collider2D& other) const;
    /// Whether it touches any collider on the layers of `layerMask`.
    bool IsTouchingLayers(std::uint32_t layerMask = 0xFFFFFFFFu) const;
    /// The colliders now touching this one (triggers included).
    std::vector<Collider2D*> GetContacts() const;
    /// Current points of its solid contacts (with `other` only, when given), normals pointing toward this one.
    std::vector<ContactPoint> GetContactPoints(const Collider2D* other = nullptr) const;

    /// The physics handle; null while the component has never been live.
    ColliderHandle handle() const { return _collider; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// The shape in the object's frame, stretched by `scale` (signed: negative mirrors). Called when the shape
    /// is built and whenever a field of it or the object's scale changes.
    virtual ColliderShape MakeShape(Vector2 scale) const = 0;
    /// Rebuilds the physics shape; subclasses call it from their setters.
    void ShapeChanged();

private:
    friend class PhysicsSubsystem;

    bool _isTrigger = false;
    Vector2 _offset;
    float _density = 1;
    float _friction = 0.4f;
    float _bounciness = 0;

    // Kept by the physics subsystem.
    PhysicsSubsystem* _physics = nullptr;
    ColliderHandle _collider;
    std::uint64_t _userId = 0;
    int _liveIndex = -1;
    Ref<Rigidbody2D> _owner;
    /// The frame and scale the physics collider was last given.
    Vector2 _framePosition;
    float _frameAngle = 0;
    Vector2 _scale{1, 1};
    /// The collider's transform when the frame was last worked out, and its body's scale then.
    LocalStamp _stamp;
    Vector2 _ownerScale;
    int _layer = 0;
    bool _reports = false; ///< Whether a listener hears its contacts.
    Detail::ContactListeners _listeners;
};

} // namespace Engine
