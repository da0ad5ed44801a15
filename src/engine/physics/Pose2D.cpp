#include "engine/physics/Pose2D.h"

#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

float WrapDegrees(float degrees)
{
    float d = std::fmod(degrees, 360.0f);
    if (d <= -180.0f)
        d += 360.0f;
    else if (d > 180.0f)
        d -= 360.0f;
    return d;
}

Pose2D Pose2D::Of(const Transform& transform)
{
    // The columns of the object's linear map, projected onto the x-y plane.
    Vector2 ax, ay;
    Vector3 position;
    if (!transform.parent())
    {
        Quaternion q = transform.localRotation();
        Vector3 s = transform.localScale();
        ax = (q * Vector3(s.x, 0, 0)).xy();
        ay = (q * Vector3(0, s.y, 0)).xy();
        position = transform.localPosition();
    }
    else
    {
        ax = transform.TransformVector(Vector3::Right()).xy();
        ay = transform.TransformVector(Vector3::Up()).xy();
        position = transform.position();
    }
    Pose2D pose;
    pose.position = position.xy();
    float ly = ay.Length();
    if (ly > 1e-6f)
    {
        // The up axis decides the turn; the right axis, seen in the turned frame, gives the signed x scale.
        float angle = std::atan2(ay.y, ay.x) - std::numbers::pi_v<float> / 2;
        float c = std::cos(angle), s = std::sin(angle);
        pose.angle = WrapDegrees(angle * Rad2Deg);
        pose.scale = {c * ax.x + s * ax.y, ly};
    }
    else
    {
        pose.angle = WrapDegrees(std::atan2(ax.y, ax.x) * Rad2Deg);
        pose.scale = {ax.Length(), 0};
    }
    return pose;
}

bool LocalStamp::Matches(const Transform& t) const
{
    return valid && t.localPosition() == position && t.localRotation() == rotation && t.localScale() == scale;
}

void LocalStamp::Take(const Transform& t)
{
    position = t.localPosition();
    rotation = t.localRotation();
    scale = t.localScale();
    valid = true;
}

Vector2 Pose2D::ToWorld(Vector2 local) const
{
    float r = angle * Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    Vector2 v{local.x * scale.x, local.y * scale.y};
    return {position.x + c * v.x - s * v.y, position.y + s * v.x + c * v.y};
}

Vector2 Pose2D::PointToFrame(Vector2 world) const
{
    float r = angle * Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    Vector2 d = world - position;
    return {c * d.x + s * d.y, -s * d.x + c * d.y};
}

bool NearlySame(Vector2 a, Vector2 b)
{
    // Relative to the size of the numbers, so far from the origin float rounding does not count as a move.
    auto near = [](float x, float y) { return std::abs(x - y) <= 1e-5f * std::max({1.0f, std::abs(x), std::abs(y)}); };
    return near(a.x, b.x) && near(a.y, b.y);
}

bool NearlySameAngle(float a, float b)
{
    return std::abs(WrapDegrees(a - b)) <= 1e-4f;
}

} // namespace Engine
