/*
 * Drives one transform from the place of another between two markers, once per Update.
 * InputFraction reduces the input object and its markers to a single number, and Update uses that
 * number to blend the output's two markers. The two sides pick their kind of value separately, so
 * an input's position can turn an output. Nothing is carried over between frames: the output
 * depends on the current transforms alone.
 */
#include "actions/Lerp.h"

#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Lerp);

namespace
{
/// The world z angle in [0, 360).
float ZAngle(const Engine::Transform& t)
{
    // fmod keeps the sign of its argument, so -30 stays -30 and the next line makes it 330, while
    // 390 becomes 30.
    const float z = std::fmod(t.eulerAngles().z, 360.0f);
    return z < 0 ? z + 360.0f : z;
}

float Length(Engine::Vector3 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float SquaredLength(Engine::Vector3 v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

/// part / whole, or 0 for a whole of 0 (markers that coincide).
float Ratio(float part, float whole)
{
    return whole == 0 ? 0 : part / whole;
}
} // namespace

void Lerp::Bind(Engine::TypeBuilder<Lerp>& t)
{
    Engine::Registry::Enum<eValueType>("Lerp::eValueType", {{"TransformPosition", eValueType::TransformPosition},
                                                            {"TransformRotation", eValueType::TransformRotation},
                                                            {"TransformScale", eValueType::TransformScale},
                                                            {"TransformUp", eValueType::TransformUp},
                                                            {"Color", eValueType::Color},
                                                            {"Custom", eValueType::Custom}});
    Engine::Registry::Enum<eFuncName>(
        "Lerp::eFuncName", {{"Lerp", eFuncName::Lerp}, {"Distance", eFuncName::Distance}, {"None", eFuncName::None}});
    t.Field("desc", &Lerp::desc)
        .Field("oValueType", &Lerp::oValueType)
        .Field("oTransform", &Lerp::oTransform)
        .Field("oTransform0", &Lerp::oTransform0)
        .Field("oTransform1", &Lerp::oTransform1)
        .Field("funcName", &Lerp::funcName)
        .Field("iValueType", &Lerp::iValueType)
        .Field("iTransform", &Lerp::iTransform)
        .Field("iTransform0", &Lerp::iTransform0)
        .Field("iTransform1", &Lerp::iTransform1);
}

float Lerp::InputFraction() const
{
    const Engine::Transform *in = iTransform.Get(), *m0 = iTransform0.Get(), *m1 = iTransform1.Get();
    if (!in || !m0 || !m1)
        return 0;
    float t = 0;
    switch (iValueType)
    {
    case eValueType::TransformPosition:
        // Squared lengths make the fraction grow slowly at first: 2 units along a 4 unit range
        // gives 4 / 16 = 0.25, not 0.5. Only the distance from marker 0 counts, not the direction.
        t = Ratio(SquaredLength(in->position() - m0->position()), SquaredLength(m1->position() - m0->position()));
        break;
    case eValueType::TransformRotation:
        // With markers at 90 and 30 degrees and the input at 75, this is -15 / -60 = 0.25.
        t = std::abs(Ratio(ZAngle(*in) - ZAngle(*m0), ZAngle(*m1) - ZAngle(*m0)));
        break;
    case eValueType::TransformScale:
        t = std::abs(Ratio(Length(in->localScale()) - Length(m0->localScale()),
                           Length(m1->localScale()) - Length(m0->localScale())));
        break;
    default:
        break;
    }
    // Only the upper end needs a limit, since no case above yields a negative number. An input 6
    // units out on a 4 unit range gives 2.25 and is cut to 1.
    return std::min(t, 1.0f);
}

void Lerp::Update()
{
    Engine::Transform *out = oTransform.Get(), *m0 = oTransform0.Get(), *m1 = oTransform1.Get();
    if (!out || !m0 || !m1)
        return;
    const float t = InputFraction();
    const float a = Engine::Clamp01(t);
    switch (oValueType)
    {
    case eValueType::TransformPosition:
        out->SetPosition(Engine::Vector3::Lerp(m0->position(), m1->position(), a));
        break;
    case eValueType::TransformRotation:
        // InputFraction already keeps t within 0 to 1, so the turn stops at the markers too.
        out->SetRotation(Engine::Quaternion::Slerp(m0->rotation(), m1->rotation(), t));
        break;
    case eValueType::TransformScale:
        out->SetLocalScale(Engine::Vector3::Lerp(m0->localScale(), m1->localScale(), a));
        break;
    default:
        break;
    }
}

} // namespace Oskelle
