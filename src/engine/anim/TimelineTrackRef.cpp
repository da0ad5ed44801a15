/*
 * Converts a track reference to and from the text "<timeline path>#<track name>". Read loads the
 * timeline and looks the track up by name; Write goes through ToString.
 */
#include "engine/anim/TimelineTrackRef.h"

#include "engine/anim/AnimationAssets.h"

#include <fmt/format.h>

namespace Engine
{

std::string TimelineTrackRef::ToString() const
{
    return _track ? _path + "#" + _track->name : std::string();
}

// The target is assigned only on success or for null and empty text; after an error it keeps its
// former value.
bool FieldTraits<TimelineTrackRef>::Read(void* a, const nlohmann::json& j, FieldReader& r)
{
    auto& ref = *static_cast<TimelineTrackRef*>(a);
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty()))
    {
        ref = {};
        return true;
    }
    const std::string text = j.is_string() ? j.get<std::string>() : std::string();
    // Splitting at the last '#' lets the path contain one: "A#B#Door" gives path "A#B" and track
    // "Door". Non-string JSON became empty text and fails the check below.
    const std::size_t hash = text.rfind('#');
    if (hash == std::string::npos || hash == 0 || hash + 1 == text.size())
    {
        r.Error("expected a track as \"<timeline path>#<track name>\"");
        return false;
    }
    RegisterAnimationAssetKinds();
    const std::string path = text.substr(0, hash);
    auto timeline = std::static_pointer_cast<const TimelineAsset>(r.LoadAsset(typeid(TimelineAsset), path));
    if (!timeline)
        return false;
    const TimelineTrack* track = timeline->FindTrack(text.substr(hash + 1));
    if (!track)
    {
        r.Error(fmt::format("the timeline \"{}\" has no track \"{}\"", path, text.substr(hash + 1)));
        return false;
    }
    ref = TimelineTrackRef(std::move(timeline), track, path);
    return true;
}

nlohmann::ordered_json FieldTraits<TimelineTrackRef>::Write(const void* a)
{
    const auto& ref = *static_cast<const TimelineTrackRef*>(a);
    // An unset reference becomes null, which Read accepts as empty.
    return ref ? nlohmann::ordered_json(ref.ToString()) : nlohmann::ordered_json();
}

} // namespace Engine
