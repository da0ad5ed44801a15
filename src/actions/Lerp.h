#pragma once

#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <string>

namespace Engine
{
class Transform;
}

namespace Oskelle
{

/// Ties one transform to another every frame: where the input object stands between its two markers (as a
/// fraction from 0 to 1) decides where the output object stands, turns or scales between its two markers.
class Lerp : public Engine::Component
{
public:
    /// Only the first three have an effect, on either side.
    enum class eValueType : std::int32_t
    {
        TransformPosition = 0,
        TransformRotation = 1,
        TransformScale = 2,
        TransformUp = 3,
        Color = 4,
        Custom = 5,
    };
    /// Not read.
    enum class eFuncName : std::int32_t
    {
        Lerp = 0,
        Distance = 1,
        None = 2,
    };

    /// A note for level designers; not read.
    std::string desc;
    eValueType oValueType = eValueType::TransformPosition;
    Engine::Ref<Engine::Transform> oTransform, oTransform0, oTransform1;
    eFuncName funcName = eFuncName::None;
    eValueType iValueType = eValueType::TransformPosition;
    Engine::Ref<Engine::Transform> iTransform, iTransform0, iTransform1;

    static void Bind(Engine::TypeBuilder<Lerp>& t);

    /// The input fraction in [0, 1]: for positions the ratio of squared distances from marker 0, for rotations the
    /// ratio of z angles, for scales the ratio of scale lengths, without sign. Markers that coincide (no range)
    /// give 0, so the output stays at its marker 0.
    float InputFraction() const;

    void Update() override;

private:
    /// Kept as the component has it; nothing reads it.
    [[maybe_unused]] float _t = 0;
};

} // namespace Oskelle
