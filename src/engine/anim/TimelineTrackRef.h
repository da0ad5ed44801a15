#pragma once

#include "engine/anim/TimelineAsset.h"
#include "engine/reflect/FieldTraits.h"

#include <memory>
#include <string>

namespace Engine
{

/// A reference to one track of a timeline asset, as editor fields hold it: in scene files the timeline's
/// resource path, "#" and the track's name ("Timelines/Intro#Hero"). Timelines are loaded once for the run, so
/// the reference points at the very track that a director playing that timeline holds.
class TimelineTrackRef
{
public:
    TimelineTrackRef() = default;
    /// A track of `timeline` (which keeps it alive); `path` is the timeline's resource path, for writing.
    TimelineTrackRef(std::shared_ptr<const TimelineAsset> timeline, const TimelineTrack* track, std::string path = {})
        : _timeline(std::move(timeline)), _track(track), _path(std::move(path))
    {
    }

    /// The track; null when the reference is empty.
    const TimelineTrack* get() const { return _track; }
    const TimelineTrack* operator->() const { return _track; }
    explicit operator bool() const { return _track != nullptr; }
    const std::shared_ptr<const TimelineAsset>& timeline() const { return _timeline; }
    const std::string& path() const { return _path; }

    /// Whether both name the same track (or both none).
    bool operator==(const TimelineTrackRef& o) const { return _track == o._track; }
    bool operator==(const TimelineTrack* track) const { return _track == track; }

    /// The scene file form: "<path>#<track name>"; empty for none.
    std::string ToString() const;

private:
    std::shared_ptr<const TimelineAsset> _timeline;
    const TimelineTrack* _track = nullptr;
    std::string _path;
};

template <> struct FieldTraits<TimelineTrackRef>
{
    static bool Read(void* a, const nlohmann::json& j, FieldReader& r);
    static nlohmann::ordered_json Write(const void* a);
    static const FieldType& Type()
    {
        static const FieldType t{FieldKind::AssetRef, &Read, &Write, &Detail::CopyAs<TimelineTrackRef>};
        return t;
    }
};

} // namespace Engine
