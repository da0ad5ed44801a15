#pragma once

#include "engine/math/Math.h"

namespace Engine
{

/// A 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty). Columns (a, b) and (c, d) are where the
/// local x and y axes go. Renderers take an object's local-to-world transform in this form.
struct Affine2
{
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vector2 operator*(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Affine2 operator*(const Affine2& o) const
    {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr bool operator==(const Affine2&) const = default;
    /// Applies only the linear part (directions, not points).
    constexpr Vector2 Direction(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr float Determinant() const { return a * d - b * c; }

    static constexpr Affine2 Identity() { return {}; }
    static constexpr Affine2 Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    /// Scale, then a counter-clockwise rotation by `degrees`, then the translation (as a 2D object transform).
    static Affine2 FromTRS(Vector2 position, float degrees, Vector2 scale = {1, 1})
    {
        float r = degrees * Deg2Rad;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
    }
};

} // namespace Engine
