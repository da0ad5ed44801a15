#pragma once

#include "engine/math/Math.h"

#include <cstdint>

namespace Engine
{
class Rigidbody2D;
class Transform;
} // namespace Engine

namespace Oskelle
{

/// Collision helpers of the bonus game, and the physics layers it names: "Enemy" (8), "PowerUp" (9) and
/// "Shell" (10), named before any scene loads.
class Extensions
{
public:
    /// The layers body casts look at: "Default".
    static std::uint32_t LayerMask();
    /// Whether something other than the body itself lies within 0.375 units of the body's position along
    /// `direction` (a circle of radius 0.25 moved that far); false for a kinematic body.
    static bool Raycast(const Engine::Rigidbody2D& rigidbody, Engine::Vector2 direction);
    /// Whether `other` lies in `testDirection` from `transform`, within about 75 degrees (the dot product of the
    /// normalized offset with the direction is above 0.25).
    static bool DotTest(const Engine::Transform& transform, const Engine::Transform& other,
                        Engine::Vector2 testDirection);

    static constexpr int EnemyLayer = 8;
    static constexpr int PowerUpLayer = 9;
    static constexpr int ShellLayer = 10;
};

} // namespace Oskelle
