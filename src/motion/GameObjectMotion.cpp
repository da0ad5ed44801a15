/*
 * Compares the object's position with the one remembered at the last check, and from the
 * difference drives the moving state, its events and the facing. LateUpdate runs these in a fixed
 * order: motion events, facing, ground probe, then Remember, which sets the baseline for the next
 * frame. The facing operations write the scale or rotation directly and also end with Remember.
 * Ground state changes in OnEnable and LateUpdate, while IsGrounded itself only probes and adjusts
 * the transform.
 */
#include "motion/GameObjectMotion.h"

#include "engine/core/Log.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "values/GameObjectValue.h"

#include <cmath>
#include <limits>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(GameObjectMotion);

namespace
{
// Vectors no longer than this are treated as having no direction.
constexpr float kShortest = 0.00001f;

Engine::Vector3 NormalizedOrZero(Engine::Vector3 v)
{
    const float l = v.Length();
    return l > kShortest ? v / l : Engine::Vector3{};
}
} // namespace

void GameObjectMotion::Bind(Engine::TypeBuilder<GameObjectMotion>& t)
{
    using M = GameObjectMotion;
    Engine::Registry::Enum<Direction>("GameObjectMotion::Direction", {{"right", Direction::right},
                                                                      {"left", Direction::left},
                                                                      {"up", Direction::up},
                                                                      {"down", Direction::down}});
    Engine::Registry::Enum<Mode>("GameObjectMotion::Mode", {{"Flip", Mode::Flip}, {"Rotate", Mode::Rotate}});
    t.Base<PausableBehaviour>()
        .Field("FrontDir", &M::FrontDir)
        .Field("Up", &M::Up)
        .Field("mode", &M::mode)
        .Field("detectGround", &M::detectGround)
        .Field("useGroundZ", &M::useGroundZ)
        .Field("offZ", &M::offZ)
        .Field("rayLength", &M::rayLength)
        .Field("localSpace", &M::localSpace)
        .Field("moveThrethod", &M::moveThrethod)
        .Field("autoFlipX", &M::autoFlipX)
        .Field("lookForward", &M::lookForward)
        .Field("freezeRotation", &M::freezeRotation)
        .Field("groundLayer", &M::groundLayer)
        .Field("OnEnterGround", &M::OnEnterGround)
        .Field("OnExitGround", &M::OnExitGround)
        .Field("OnMoved", &M::OnMoved)
        .Field("OnStopped", &M::OnStopped)
        .Field("OnStart", &M::OnStart)
        .Method<Engine::Transform*>("FaceTo", &M::FaceTo)
        .Method<Engine::Transform*>("FaceAlong", &M::FaceAlong)
        .Method<Engine::Transform*>("BackTo", &M::BackTo)
        .Method("FaceToRight", &M::FaceToRight)
        .Method("FaceToLeft", &M::FaceToLeft)
        .Method("FaceToInverse", &M::FaceToInverse)
        .Method("IsGrounded", &M::IsGrounded)
        .Method<GameObjectValue*>("GetCurrentDirection", &M::GetCurrentDirection)
        .Method<GameObjectValue*>("GetCurrentVelocity", &M::GetCurrentVelocity);
}

float GameObjectMotion::RotationSign(float z)
{
    // Beyond a quarter turn the local x axis points the other way in the world, so the mirroring
    // has to be reversed. Angles are not wrapped: 225 gives -1, but the same turn written as -135
    // gives 1.
    if (z > 0 && z < 90)
        return 1;
    if ((z > 90 && z < 180) || (z > 180 && z < 270))
        return -1;
    return 1;
}

bool GameObjectMotion::Live() const { return isActiveAndEnabled(); }

void GameObjectMotion::SetScaleSign(float sign)
{
    Engine::Transform& tr = transform();
    Engine::Vector3 s = tr.localScale();
    // Starting from the absolute value makes repeated calls harmless, where multiplying by the
    // sign would flip the object back and forth. A sign of 0 counts as positive.
    s.x = std::abs(s.x) * (sign < 0 ? -1.0f : 1.0f);
    tr.SetLocalScale(s);
}

void GameObjectMotion::Remember()
{
    // Both positions are kept because LateUpdate picks one by localSpace, while
    // GetCurrentDirection reads the world one. Movement made earlier in the same frame is dropped
    // from the next check as well.
    _prevPosition = transform().position();
    _prevLocalPosition = transform().localPosition();
}

void GameObjectMotion::FaceTo(Engine::Transform* t)
{
    if (!Live() || !t)
        return;
    Engine::Transform& tr = transform();
    if (mode == Mode::Flip)
    {
        const float s = RotationSign(tr.eulerAngles().z);
        // A target at the same x counts as being on the left. With right-facing art at x 5, no
        // rotation and a target at x 2, toward is -1 and the x scale becomes negative.
        const float toward = t->position().x - tr.position().x > 0 ? 1.0f : -1.0f;
        if (FrontDir == Direction::right)
            SetScaleSign(toward * s);
        else if (FrontDir == Direction::left)
            SetScaleSign(toward * -s);
    }
    else
    {
        Engine::Vector3 d = t->position() - tr.position();
        // Depth is dropped so that a target at another z does not tilt the object out of the
        // plane.
        d.z = 0;
        if (FrontDir == Direction::up)
            tr.SetUp(NormalizedOrZero(d));
        else if (FrontDir == Direction::down)
            tr.SetUp(NormalizedOrZero(-d));
    }
    Remember();
}

void GameObjectMotion::FaceAlong(Engine::Transform* t)
{
    if (!Live() || !t || mode != Mode::Flip)
        return;
    // Only the sign of the other object's scale is used, not its rotation or position; a scale of
    // 0 counts as negative.
    const float along = t->lossyScale().x > 0 ? 1.0f : -1.0f;
    if (FrontDir == Direction::right)
        SetScaleSign(along);
    else if (FrontDir == Direction::left)
        SetScaleSign(-along);
    Remember();
}

void GameObjectMotion::BackTo(Engine::Transform* t)
{
    if (!Live() || !t)
        return;
    // Looks at neither the mode nor the object's own rotation. At equal x the target counts as
    // being on the left, so the object turns right, the opposite of FaceTo for an unrotated
    // object.
    const bool ahead = t->position().x - transform().position().x > 0;
    if (FrontDir == Direction::right)
        SetScaleSign(ahead ? -1.0f : 1.0f);
    else if (FrontDir == Direction::left)
        SetScaleSign(ahead ? 1.0f : -1.0f);
    Remember();
}

void GameObjectMotion::FaceToRight()
{
    if (!Live())
        return;
    if (FrontDir == Direction::right)
        SetScaleSign(1);
    else if (FrontDir == Direction::left)
        SetScaleSign(-1);
    Remember();
}

void GameObjectMotion::FaceToLeft()
{
    if (!Live())
        return;
    if (FrontDir == Direction::right)
        SetScaleSign(-1);
    else if (FrontDir == Direction::left)
        SetScaleSign(1);
    Remember();
}

void GameObjectMotion::FaceToInverse()
{
    if (!Live())
        return;
    Engine::Vector3 s = transform().localScale();
    // Toggles the present sign whatever FrontDir and mode are, so a second call restores the first
    // facing.
    s.x = -s.x;
    transform().SetLocalScale(s);
    Remember();
}

Engine::Vector2 GameObjectMotion::GroundNormal(const Engine::RaycastHit2D& hit)
{
    Engine::Collider2D* collider = hit.collider.Get();
    if (auto* edge = dynamic_cast<Engine::EdgeCollider2D*>(collider))
    {
        // Placing is affine, so three placed points place every point of the chain (which lies at local z 0).
        const Engine::Transform& at = edge->transform();
        const Engine::Vector2 o = at.TransformPoint(Engine::Vector3(edge->offset())).xy();
        const Engine::Vector2 ex = at.TransformPoint(Engine::Vector3(edge->offset() + Engine::Vector2{1, 0})).xy() - o;
        const Engine::Vector2 ey = at.TransformPoint(Engine::Vector3(edge->offset() + Engine::Vector2{0, 1})).xy() - o;
        auto place = [&](Engine::Vector2 p) { return o + ex * p.x + ey * p.y; };
        const std::vector<Engine::Vector2>& points = edge->points();
        float best = std::numeric_limits<float>::infinity();
        // Stays zero for a chain with fewer than two points, which makes IsGrounded keep the
        // object upright.
        Engine::Vector2 normal;
        Engine::Vector2 b = points.empty() ? Engine::Vector2{} : place(points[0]);
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
        {
            // The last end point is carried over as the next start, so each point is placed only
            // once.
            const Engine::Vector2 a = b;
            b = place(points[i + 1]);
            const Engine::Vector2 ab = b - a;
            const float len2 = ab.SqrLength();
            // The fraction along the segment nearest to the hit, clamped to its ends; a segment of
            // zero length uses its start. From (0,0) to (4,0) with a hit at (1,0), f is 4 / 16 =
            // 0.25.
            const float f = len2 > 0 ? std::clamp(Engine::Vector2::Dot(hit.point - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
            const float dist = (a + ab * f - hit.point).SqrLength();
            if (dist < best) // ties go to the earlier segment
            {
                best = dist;
                // This is the left side of the segment's direction, so the order of the chain's
                // points decides which way is up: (0,0) to (4,0) gives (0,1), and the reverse
                // gives (0,-1).
                normal = Engine::Vector2{-ab.y, ab.x}.Normalized();
            }
        }
        return normal;
    }
    if (auto* circle = dynamic_cast<Engine::CircleCollider2D*>(collider))
    {
        const Engine::Vector2 centre =
            circle->transform().TransformPoint(Engine::Vector3(circle->offset())).xy();
        // On a circle the up axis points from the centre out through the hit point.
        return (hit.point - centre).Normalized();
    }
    return {};
}

bool GameObjectMotion::IsGrounded()
{
    if (!Live())
        return false;
    Engine::Transform& tr = transform();
    const Engine::Vector3 up = tr.up();
    const Engine::Vector2 origin = (tr.position() + up * 0.2f).xy();
    // With the up axis in the xy plane, the ray ends rayLength - 0.2 below the position: a length
    // of 0.5 reaches 0.3 below it, and a length under 0.2 ends above it.
    const Engine::RaycastHit2D hit = Engine::Physics2D::Raycast(origin, -up.xy(), rayLength, groundLayer);
    if (!hit)
        return false;
    if (useGroundZ)
        if (const Engine::Transform* ground = hit.transform())
        {
            Engine::Vector3 p = tr.position();
            p.z = ground->position().z + offZ;
            tr.SetPosition(p);
        }
    // Shapes other than edge chains and circles give no normal; the object is then kept upright.
    const Engine::Vector2 normal = GroundNormal(hit);
    // The next probe is cast along the axis set here, which lets it follow a slope from frame to
    // frame.
    tr.SetUp(normal.SqrLength() > 0 ? Engine::Vector3(normal) : Engine::Vector3::Up());
    return true;
}

void GameObjectMotion::GetCurrentDirection(GameObjectValue* gov)
{
    if (!gov || gov->type != GameObjectValue::Type::Vector3)
    {
        Engine::Log::Error("Invalid parameter type in GetCurrentDirection");
        return;
    }
    // World movement, even with localSpace on. OnMoved and OnStopped listeners still see this
    // frame's movement, because LateUpdate resets the baseline last; read right after LateUpdate,
    // it is zero.
    gov->AssignVector3(transform().position() - _prevPosition);
}

void GameObjectMotion::GetCurrentVelocity(GameObjectValue* gov) { GetCurrentDirection(gov); }

void GameObjectMotion::OnEnable()
{
    // A fresh baseline keeps any distance covered while disabled from counting as movement.
    Remember();
    // The x scale sign that LateUpdate uses for movement to the right; every FrontDir other than
    // right gets -1.
    _originX = FrontDir == Direction::right ? 1.0f : -1.0f;
    _originRotation = transform().rotation();
    // Taken as the starting state without an event, so an object enabled on the ground does not
    // report landing.
    if (detectGround)
        _grounded = IsGrounded();
}

void GameObjectMotion::Start() { OnStart.Invoke(this); }

void GameObjectMotion::LateUpdate()
{
    if (!Live())
        return;
    Engine::Transform& tr = transform();
    const Engine::Vector3 d = localSpace ? tr.localPosition() - _prevLocalPosition : tr.position() - _prevPosition;
    const float q = d.SqrLength();
    // The smallest positive normal float, about 1.2e-38, so practically any displacement counts as
    // moving, and stopping takes a frame with practically none.
    constexpr float smallest = std::numeric_limits<float>::min();
    if (q > smallest && !_moving)
    {
        _moving = true;
        OnMoved.Invoke(this);
    }
    else if (q < smallest && _moving)
    {
        _moving = false;
        OnStopped.Invoke(this);
    }
    // Listeners of the events above may have disabled the component; OnEnable then takes a new
    // baseline later.
    if (!Live())
        return;
    if (mode == Mode::Flip)
    {
        if (_moving && autoFlipX)
        {
            if (lookForward)
            {
                const float angle = d.xy().Length() < kShortest ? 0.0f : std::atan2(d.y, d.x) * Engine::Rad2Deg;
                Engine::Vector3 e = tr.eulerAngles();
                tr.SetEulerAngles({e.x, e.y, angle});
                if (d.x > moveThrethod)
                    SetScaleSign(_originX);
                else if (d.x < -moveThrethod)
                    SetScaleSign(-_originX);
            }
            else
            {
                const float s = RotationSign(tr.eulerAngles().z);
                // Between the two limits the facing stays as it is: with a threshold of 0.01, a
                // step of 0.005 changes nothing, while -0.05 mirrors unrotated right-facing art to
                // the left.
                if (d.x > moveThrethod)
                    SetScaleSign(_originX * s);
                else if (d.x < -moveThrethod)
                    SetScaleSign(-_originX * s);
            }
        }
        // Comes after the facing step, so it undoes a lookForward rotation but keeps the
        // mirroring; a ground hit below can still turn the object.
        if (freezeRotation)
            tr.SetRotation(_originRotation);
    }
    else if (_moving)
    {
        const Engine::Vector3 n = NormalizedOrZero(d);
        // Only the right and up axes are set, so left- and down-facing art takes the negated
        // movement: moving along (0,-1) with Direction::down sets up to (0,1), which is no
        // rotation.
        switch (FrontDir)
        {
        case Direction::right: tr.SetRight(n); break;
        case Direction::left: tr.SetRight(-n); break;
        case Direction::up: tr.SetUp(n); break;
        case Direction::down: tr.SetUp(-n); break;
        }
    }
    if (detectGround)
    {
        // Probing after the facing step lets the ground have the last word on the up axis.
        const bool hit = IsGrounded();
        if (_grounded && !hit)
        {
            // The flag changes after the listeners have run, so grounded() still returns the old
            // state inside them; the landing branch works the same way.
            OnExitGround.Invoke(this);
            _grounded = false;
            Engine::Log::Info("grounded = false");
        }
        else if (!_grounded && hit)
        {
            OnEnterGround.Invoke(this);
            _grounded = true;
            Engine::Log::Info("grounded = true");
        }
    }
    // Has to stay last: it also absorbs position changes made by listeners or the ground probe in
    // this pass, so they do not count as movement in the next frame.
    Remember();
}

} // namespace Oskelle
