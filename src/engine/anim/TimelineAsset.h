#pragma once

#include "engine/anim/AnimationClip.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class AssetReader;

enum class TimelineTrackType
{
    Animation,  ///< curves or clips on a bound AnimationTarget
    Activation, ///< a bound object active while a clip covers the time
    Audio,      ///< sound clips played on a bound audio output
    Signal,     ///< signals delivered to a bound receiver when the time passes them
    Range       ///< "PDRangeTrack": clips that only mark named play ranges; no output
};

/// What an animation track shows outside its clips.
enum class ClipExtrapolation
{
    None, ///< nothing: the track writes no values there
    Hold, ///< the clip's first (before) or last (after) frame
    Loop  ///< the clip repeated
};

/// One clip of a track. Range-marker clips use only the display name and the times.
struct TimelineClip
{
    std::string displayName;
    double start = 0;    ///< seconds on the timeline
    double duration = 0; ///< seconds on the timeline
    double clipIn = 0;   ///< seconds into the source clip at `start`
    double timeScale = 1;
    std::shared_ptr<const AnimationClip> animation; ///< animation tracks
    std::string audioClip;                          ///< audio tracks: the sound's resource name
    float volume = 1;                               ///< audio tracks
    ClipExtrapolation preExtrapolation = ClipExtrapolation::None;
    ClipExtrapolation postExtrapolation = ClipExtrapolation::Hold;

    double end() const { return start + duration; }
    bool Covers(double time) const { return time >= start && time < end(); }
    /// Seconds into the source at a timeline time.
    double LocalTime(double time) const { return (time - start) * timeScale + clipIn; }
};

/// A signal on a signal track, delivered by name to the track's receiver.
struct TimelineSignal
{
    double time = 0;
    std::string name;
    /// Also fired when playback starts after it.
    bool retroactive = false;
    /// Fired on the first pass only while the timeline loops.
    bool emitOnce = false;
};

enum class ActivationPostPlayback
{
    LeaveAsIs, ///< the object keeps what the timeline last set
    Active,
    Inactive,
    Revert ///< back to what it was when playback started
};

struct TimelineTrack
{
    std::string name;
    TimelineTrackType type = TimelineTrackType::Animation;
    bool muted = false;                  ///< a muted track is not evaluated (it keeps its binding)
    int instanceID = 0;                  ///< a number unique to this track among all loaded timelines
    std::vector<TimelineClip> clips;     ///< sorted by start
    std::vector<TimelineSignal> signals; ///< sorted by time
    /// Animation tracks: curves over the whole timeline instead of clips, sampled at the timeline time.
    std::shared_ptr<const AnimationClip> curves;
    ActivationPostPlayback postPlayback = ActivationPostPlayback::LeaveAsIs;

    /// Whether the track takes a binding (every type but range markers).
    bool HasOutput() const { return type != TimelineTrackType::Range; }
    /// "Door (ActivationTrack)".
    std::string ToString() const;
    static const char* TypeName(TimelineTrackType type);
};

/// A named play range marked by a clip of a range-marker track.
struct RangeMarker
{
    std::string displayName;
    double start = 0;
    double end = 0;
};

/// A timeline asset: tracks over `duration()` seconds (docs/animation-assets.md). Loaded once, shared read-only.
class TimelineAsset
{
public:
    std::string name;
    double frameRate = 60;
    std::vector<TimelineTrack> tracks;

    /// The fixed "length" when the file gives one, otherwise the end of the last clip, signal or marker.
    double duration() const { return _duration; }
    /// The clips of every range-marker track, in track and clip order.
    std::vector<RangeMarker> RangeMarkers() const;
    bool HasRangeTrack() const;
    /// The tracks that take a binding, in track order.
    std::vector<const TimelineTrack*> OutputTracks() const;
    /// The first track of that name, or null.
    const TimelineTrack* FindTrack(std::string_view trackName) const;

    /// Builds a timeline from its JSON form; problems are logged through `reader`, faulty entries left out.
    /// Never null.
    static std::shared_ptr<const TimelineAsset> FromJson(const nlohmann::json& json, const AssetReader& reader,
                                                         std::string_view defaultName = {});
    /// Loads a timeline file; clips named by file are read relative to it. Null (logged) when missing or broken.
    static std::shared_ptr<const TimelineAsset> Load(const std::filesystem::path& file);

private:
    double _duration = 0;
};

} // namespace Engine
