/*
 * Builds rotations from directions and converts HSV colours to RGB. LookRotation forms three
 * perpendicular axes and reads a quaternion off the matrix they make, handing over to
 * FromToRotation when the up vector gives no side axis. Both return a unit quaternion, and
 * degenerate directions end in the identity. Nothing is kept between calls.
 */
#include "engine/math/Math.h"

namespace Engine
{

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up)
{
    Vector3 f = forward.Normalized();
    if (f.SqrLength() < 1e-10f)
        return Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    // An up vector that is zero or parallel to f has no cross product with it, so the roll is left
    // to the shortest turn.
    if (r.SqrLength() < 1e-10f)
        return FromToRotation(Vector3::Forward(), f);
    Vector3 u = Vector3::Cross(f, r);
    // Columns of the rotation matrix: r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by the largest component, which keeps s well above zero. A half turn
    // about y has diagonal -1, 1, -1: the trace is -1, the m11 branch gets s = 4 and y = 1.
    if (trace > 0)
    {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    }
    else if (m00 > m11 && m00 > m22)
    {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    }
    else if (m11 > m22)
    {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    }
    else
    {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to)
{
    Vector3 a = from.Normalized(), b = to.Normalized();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f)
        return Identity();
    // For opposite directions the cross product and 1 + d both vanish, so a perpendicular axis is
    // picked; Up steps in when a lies along x.
    if (d < -0.999999f)
    {
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrLength() < 1e-6f)
            axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The parts are sin and 1 + cos of the angle, which normalise to the half angle: right to up
    // gives (0, 0, 1, 1), a 90 degree turn.
    return Quaternion{c.x, c.y, c.z, 1 + d}.Normalized();
}

Color Color::HSVToRGB(float hue, float saturation, float value)
{
    float h = std::clamp(hue, 0.0f, 1.0f) * 6;
    float s = std::clamp(saturation, 0.0f, 1.0f), v = std::clamp(value, 0.0f, 1.0f);
    // Hue 1 gives h = 6; the cap keeps it in sector 5 with f = 1, so q equals p and the result is
    // red again.
    int sector = std::min(static_cast<int>(h), 5);
    float f = h - static_cast<float>(sector);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector)
    {
    case 0:
        return {v, t, p, 1};
    case 1:
        return {q, v, p, 1};
    case 2:
        return {p, v, t, 1};
    case 3:
        return {p, q, v, 1};
    case 4:
        return {t, p, v, 1};
    default:
        return {v, p, q, 1};
    }
}

} // namespace Engine
