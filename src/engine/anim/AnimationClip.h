#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/AnimationTarget.h"

#include <nlohmann/json_fwd.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{

class AssetReader;

/// A marker in a clip: when the playhead passes `time`, the operation `functionName` of the animated object's
/// components is called, with the one parameter the operation takes.
struct AnimationEvent
{
    float time = 0; ///< seconds into the clip
    std::string functionName;
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
};

struct SpriteKey
{
    float time = 0; ///< seconds into the clip; the sprite shows until the next key
    std::string sprite;
};

/// An animation clip asset: curves of object properties, sprite frame sequences and events over `length`
/// seconds, looping or not. Loaded once and shared (read-only) by every controller and timeline using it.
struct AnimationClip
{
    struct Curve
    {
        PropertyBinding binding;
        AnimationCurve curve;
    };
    struct SpriteTrack
    {
        PropertyBinding binding;
        std::vector<SpriteKey> keys; ///< sorted by time
        /// The sprite shown at a clip time: the last key at or before it (the first key before all of them).
        const std::string* At(float time) const;
    };

    std::string name;
    float length = 0; ///< seconds
    bool loop = false;
    float frameRate = 60; ///< frames per second of sprite sequences given as plain lists
    std::vector<Curve> curves;
    std::vector<SpriteTrack> sprites;
    std::vector<AnimationEvent> events; ///< sorted by time

    /// The clip time shown after the playhead has run `playhead` seconds: wrapped into [0, length) when
    /// looping, clamped to [0, length] otherwise.
    float LocalTime(double playhead) const
    {
        if (loop && length > 0)
        {
            double t = std::fmod(playhead, static_cast<double>(length));
            return static_cast<float>(t < 0 ? t + length : t);
        }
        return static_cast<float>(std::clamp(playhead, 0.0, static_cast<double>(length)));
    }

    /// Calls fn(event) for every event the playhead passes going from `from` to `to` seconds (both unwrapped),
    /// in order: times in (from, to], or [from, to] with `includeFrom` (a state or range that just started).
    /// A looping clip fires its events once per pass; a step spanning many passes fires the last two only.
    template <typename F> void ForEachEvent(double from, double to, bool includeFrom, F&& fn) const;

    /// Builds a clip from its JSON form (see docs/animation-assets.md); problems are logged through `reader`
    /// and the faulty entries left out. A clip without a "name" gets `defaultName`. Never null.
    static std::shared_ptr<const AnimationClip> FromJson(const nlohmann::json& json, const AssetReader& reader,
                                                         std::string_view defaultName = {});
    /// Loads a clip file; null (logged) when it is missing or not a clip.
    static std::shared_ptr<const AnimationClip> Load(const std::filesystem::path& file);
    /// A clip reference inside another asset: a file path relative to that asset, or an inline clip object.
    /// Null (logged through `reader`) when it cannot be had.
    static std::shared_ptr<const AnimationClip> FromReference(const nlohmann::json& reference,
                                                              const AssetReader& reader, std::string_view where);
};

template <typename F> void AnimationClip::ForEachEvent(double from, double to, bool includeFrom, F&& fn) const
{
    if (events.empty() || to < from)
        return;
    auto window = [&](double base, double lo, double hi, bool closedLo)
    {
        for (const AnimationEvent& e : events)
        {
            double t = base + e.time;
            if ((t > lo || (closedLo && t >= lo)) && t <= hi)
                fn(e);
        }
    };
    if (!loop || length <= 0)
    {
        window(0, from, to, includeFrom);
        return;
    }
    double passFirst = std::floor(from / length), passLast = std::floor(to / length);
    if (passLast - passFirst > 1)
    {
        passFirst = passLast - 1;
        from = passFirst * length;
        includeFrom = true;
    }
    for (double pass = passFirst; pass <= passLast; ++pass)
        window(pass * length, from, to, includeFrom);
}

} // namespace Engine
