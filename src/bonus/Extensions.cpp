/*
 * Answers two spatial questions for the movement and block code: is something in the way, and does
 * one object lie on a given side of another. It also names the game's physics layers during static
 * initialization.
 */
#include "bonus/Extensions.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Oskelle
{

namespace
{
// The value has no use of its own; initializing it is what runs the naming.
const bool layersNamed = []
{
    Engine::Layers::SetName(Extensions::EnemyLayer, "Enemy");
    Engine::Layers::SetName(Extensions::PowerUpLayer, "PowerUp");
    Engine::Layers::SetName(Extensions::ShellLayer, "Shell");
    return true;
}();
} // namespace

std::uint32_t Extensions::LayerMask()
{
    return Engine::Layers::GetMask({"Default"});
}

bool Extensions::Raycast(const Engine::Rigidbody2D& rigidbody, Engine::Vector2 direction)
{
    if (rigidbody.isKinematic())
        return false;
    constexpr float radius = 0.25f, distance = 0.375f;
    Engine::Vector2 along = direction.SqrLength() < 1e-10f ? Engine::Vector2{} : direction.Normalized();
    // The cast starts inside the body, so its own colliders can be among the hits and have to be
    // passed over. Ground without a rigidbody still counts, since null differs from this body.
    for (const Engine::RaycastHit2D& hit :
         Engine::Physics2D::CircleCastAll(rigidbody.position(), radius, along, distance, LayerMask()))
        if (hit.rigidbody.Get() != &rigidbody)
            return true;
    return false;
}

bool Extensions::DotTest(const Engine::Transform& transform, const Engine::Transform& other,
                         Engine::Vector2 testDirection)
{
    Engine::Vector2 offset = other.position().xy() - transform.position().xy();
    Engine::Vector2 direction = offset.SqrLength() < 1e-10f ? Engine::Vector2{} : offset.Normalized();
    // An offset of (3, 1) tested against up gives about 0.32 and passes; (4, 1) gives about 0.24
    // and fails. Coinciding positions give 0 and fail.
    return Engine::Vector2::Dot(direction, testDirection) > 0.25f;
}

} // namespace Oskelle
