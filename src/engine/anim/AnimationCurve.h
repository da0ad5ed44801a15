#pragma once

#include <vector>

namespace Engine
{

/// One key of a curve: the value at a time, with the slopes (value per second) left and right of it.
struct Keyframe
{
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    bool operator==(const Keyframe&) const = default;
};

enum class CurveInterpolation
{
    Linear,   ///< straight lines between keys
    Constant, ///< each key's value holds until the next key
    Smooth    ///< cubic Hermite through the keys with their tangents
};

/// A float over time, given by keys. Before the first key it is the first value, after the last the last value;
/// an empty curve is 0 everywhere.
class AnimationCurve
{
public:
    AnimationCurve() = default;
    /// Keys in any order; they are sorted by time (keys at the same time keep their order).
    AnimationCurve(std::vector<Keyframe> keys, CurveInterpolation interpolation = CurveInterpolation::Linear);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return _keys; }
    CurveInterpolation interpolation() const { return _interpolation; }
    /// The time of the last key; 0 when empty.
    float duration() const { return _keys.empty() ? 0 : _keys.back().time; }

    /// Gives every key the slope through its neighbours (flat at both ends), for smooth curves written
    /// without tangents.
    void SmoothTangents();

private:
    std::vector<Keyframe> _keys;
    CurveInterpolation _interpolation = CurveInterpolation::Linear;
};

} // namespace Engine
