/*
 * Samples a keyframed float curve: the constructor puts the keys in time order, and Evaluate
 * relies on that order to find the segment around a time by binary search.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

namespace Engine
{

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, CurveInterpolation interpolation)
    : _keys(std::move(keys)), _interpolation(interpolation)
{
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const
{
    if (_keys.empty())
        return 0;
    if (time <= _keys.front().time)
        return _keys.front().value;
    if (time >= _keys.back().time)
        return _keys.back().value;
    // The first key after `time`; the one before it starts the segment.
    auto next =
        std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *next;
    // Both iterators are valid: the early returns leave only times strictly between the first and
    // last key, so `next` is neither begin nor end.
    const Keyframe& k0 = *(next - 1);
    float span = k1.time - k0.time;
    if (span <= 0 || _interpolation == CurveInterpolation::Constant)
        return k0.value;
    float s = (time - k0.time) / span;
    if (_interpolation == CurveInterpolation::Linear)
        return k0.value + (k1.value - k0.value) * s;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are slopes per second while s runs from 0 to 1, so each is scaled by span.
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

void AnimationCurve::SmoothTangents()
{
    std::vector<Keyframe>& keys = _keys;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        float slope = 0;
        if (i > 0 && i + 1 < keys.size())
        {
            float span = keys[i + 1].time - keys[i - 1].time;
            // Neighbours (0 s, 1) and (2 s, 5) give (5 - 1) / 2 = 2; neighbours at the same time
            // give 0 instead of a division by zero.
            slope = span > 0 ? (keys[i + 1].value - keys[i - 1].value) / span : 0;
        }
        keys[i].inTangent = keys[i].outTangent = slope;
    }
}

} // namespace Engine
