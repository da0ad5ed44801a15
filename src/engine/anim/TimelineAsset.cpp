/*
 * Builds a timeline from JSON and answers lookups on the result. Load reads the file and passes
 * its object to FromJson, which calls ReadTrack per entry; that in turn uses ReadSignals for
 * signal tracks and ReadClip for the others. A faulty clip, signal or track is logged and dropped
 * while its neighbours are kept. The duration is worked out last, because its default comes from
 * the entries that survived.
 */
#include "engine/anim/TimelineAsset.h"

#include "engine/anim/AssetReader.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>

namespace Engine
{

namespace
{

using nlohmann::json;

// Each type has a short spelling and a long one; the long one is what TypeName returns, so a new
// type needs entries in both places.
constexpr std::pair<std::string_view, TimelineTrackType> kTrackTypes[] = {
    {"animation", TimelineTrackType::Animation},   {"AnimationTrack", TimelineTrackType::Animation},
    {"activation", TimelineTrackType::Activation}, {"ActivationTrack", TimelineTrackType::Activation},
    {"audio", TimelineTrackType::Audio},           {"AudioTrack", TimelineTrackType::Audio},
    {"signal", TimelineTrackType::Signal},         {"SignalTrack", TimelineTrackType::Signal},
    {"range", TimelineTrackType::Range},           {"PDRangeTrack", TimelineTrackType::Range},
};

// A missing or empty value gives the fallback silently; an unknown one is logged and gives the
// fallback too, so a misspelt option never costs the whole clip or track.
template <typename E, size_t N>
E ReadChoice(const AssetReader& reader, const json& j, std::string_view key, E fallback,
             const std::pair<std::string_view, E> (&choices)[N], std::string_view where)
{
    std::string text = reader.Text(j, key, "", where);
    if (text.empty())
        return fallback;
    if (auto value = FindChoice(choices, text))
        return *value;
    reader.Error(fmt::format("'{}' of {} has an unknown value '{}'", key, where, text));
    return fallback;
}

constexpr std::pair<std::string_view, ClipExtrapolation> kExtrapolations[] = {
    {"none", ClipExtrapolation::None}, {"hold", ClipExtrapolation::Hold}, {"loop", ClipExtrapolation::Loop}};
constexpr std::pair<std::string_view, ActivationPostPlayback> kPostPlayback[] = {
    {"leaveAsIs", ActivationPostPlayback::LeaveAsIs},
    {"active", ActivationPostPlayback::Active},
    {"inactive", ActivationPostPlayback::Inactive},
    {"revert", ActivationPostPlayback::Revert}};

std::optional<TimelineClip> ReadClip(const json& c, const TimelineTrack& track, const AssetReader& reader,
                                     const std::string& where)
{
    if (!c.is_object())
    {
        reader.Error(where + " must be an object");
        return std::nullopt;
    }
    TimelineClip clip;
    // "displayName" wins over "name"; an animation clip with neither takes the name of its
    // animation further down.
    clip.displayName = reader.Text(c, "displayName", reader.Text(c, "name", "", where), where);
    clip.start = reader.Number(c, "start", 0, where);
    clip.clipIn = reader.Number(c, "clipIn", 0, where);
    clip.timeScale = reader.Number(c, "speed", 1, where);
    double naturalLength = 0;
    if (track.type == TimelineTrackType::Animation)
    {
        auto source = c.find("clip");
        if (source == c.end())
        {
            reader.Error(where + " needs a 'clip'");
            return std::nullopt;
        }
        clip.animation = AnimationClip::FromReference(*source, reader, where);
        if (!clip.animation)
            return std::nullopt;
        if (clip.displayName.empty())
            clip.displayName = clip.animation->name;
        // The timeline seconds left in the source after clipIn: a 3 s animation with clipIn 1 and
        // speed 2 lasts (3 - 1) / 2 = 1 s. The test avoids dividing by a zero speed, which is
        // rejected below.
        naturalLength = clip.timeScale > 0 ? (clip.animation->length - clip.clipIn) / clip.timeScale : 0;
        clip.preExtrapolation =
            ReadChoice(reader, c, "preExtrapolation", ClipExtrapolation::None, kExtrapolations, where);
        clip.postExtrapolation =
            ReadChoice(reader, c, "postExtrapolation", ClipExtrapolation::Hold, kExtrapolations, where);
    }
    else if (track.type == TimelineTrackType::Audio)
    {
        clip.audioClip = reader.Text(c, "clip", "", where);
        clip.volume = static_cast<float>(reader.Number(c, "volume", 1, where));
        if (clip.audioClip.empty())
        {
            reader.Error(where + " needs a 'clip'");
            return std::nullopt;
        }
    }
    // "end" takes precedence over "duration": start 2 and end 5 give 3 s. With neither, only
    // animation clips have a natural length; other clips get 0 s, and Covers is then false at
    // every time.
    if (c.contains("end"))
        clip.duration = reader.Number(c, "end", clip.start, where) - clip.start;
    else
        clip.duration = reader.Number(c, "duration", naturalLength, where);
    // Checked after the duration is derived, so an end before the start is caught as well: start 5
    // with end 3 gives -2 and drops the clip.
    if (clip.start < 0 || clip.duration < 0 || clip.timeScale <= 0)
    {
        reader.Error(where + " needs a start and an end from 0 on, in order, and a speed above 0");
        return std::nullopt;
    }
    return clip;
}

void ReadSignals(const json& t, TimelineTrack& track, const AssetReader& reader, const std::string& where)
{
    const json* list = reader.Array(t, "signals", where);
    if (!list)
        return;
    for (size_t i = 0; i < list->size(); ++i)
    {
        const json& s = (*list)[i];
        std::string sw = fmt::format("signal {} of {}", i, where);
        // Presence is tested first because the defaults below would otherwise place a signal
        // without a time at 0.
        if (!s.is_object() || !s.contains("time") || !s.contains("signal"))
        {
            reader.Error(sw + " needs a 'time' and a 'signal'");
            continue;
        }
        TimelineSignal signal{.time = reader.Number(s, "time", 0, sw),
                              .name = reader.Text(s, "signal", "", sw),
                              .retroactive = reader.Flag(s, "retroactive", false, sw),
                              .emitOnce = reader.Flag(s, "emitOnce", false, sw)};
        if (signal.time < 0 || signal.name.empty())
        {
            reader.Error(sw + " needs a time from 0 on and a signal name");
            continue;
        }
        track.signals.push_back(std::move(signal));
    }
    // The stable sort keeps signals with equal times in file order.
    std::stable_sort(track.signals.begin(), track.signals.end(),
                     [](const TimelineSignal& a, const TimelineSignal& b) { return a.time < b.time; });
}

std::optional<TimelineTrack> ReadTrack(const json& t, size_t index, const AssetReader& reader)
{
    // Shared by all timelines and atomic, so tracks read on different threads still get different
    // numbers. Counting starts at 1, which leaves 0 to tracks that were not read from JSON.
    static std::atomic<int> nextInstanceID{1};
    std::string where = fmt::format("track {}", index);
    if (!t.is_object())
    {
        reader.Error(where + " must be an object");
        return std::nullopt;
    }
    // A missing type reads as empty text, matches no table entry and is reported like an unknown
    // one.
    std::string typeName = reader.Text(t, "type", "", where);
    auto type = FindChoice(kTrackTypes, typeName);
    if (!type)
    {
        reader.Error(fmt::format("{} has an unknown type '{}'", where, typeName));
        return std::nullopt;
    }
    // An unnamed track takes its position as its name, such as "track 2" for the third entry, and
    // FindTrack finds it by that.
    TimelineTrack track{.name = reader.Text(t, "name", where, where), .type = *type};
    track.muted = reader.Flag(t, "muted", false, where);
    track.instanceID = nextInstanceID++;
    where = fmt::format("track '{}'", track.name);
    if (track.type == TimelineTrackType::Activation)
        track.postPlayback =
            ReadChoice(reader, t, "postPlayback", ActivationPostPlayback::LeaveAsIs, kPostPlayback, where);
    // Signal tracks never look at "clips", and other types never look at "signals".
    if (track.type == TimelineTrackType::Signal)
        ReadSignals(t, track, reader, where);
    else if (const json* clips = reader.Array(t, "clips", where))
        for (size_t i = 0; i < clips->size(); ++i)
            if (auto clip = ReadClip((*clips)[i], track, reader, fmt::format("clip {} of {}", i, where)))
                track.clips.push_back(std::move(*clip));
    if (track.type == TimelineTrackType::Animation && (t.contains("curves") || t.contains("sprites")))
    {
        // The test is on clips that were kept, not on the JSON list: if every clip was faulty, the
        // curves are still used. The track object itself is parsed as the animation clip, with a
        // reader whose messages name both the file and the track.
        if (!track.clips.empty())
            reader.Error(where + " has both clips and curves; its curves are left out");
        else
            track.curves = AnimationClip::FromJson(
                t, AssetReader("Animation clip", fmt::format("{} ({})", reader.source(), where), reader.folder()),
                track.name);
    }
    // Clips with the same start stay in file order.
    std::stable_sort(track.clips.begin(), track.clips.end(),
                     [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
    return track;
}

} // namespace

const char* TimelineTrack::TypeName(TimelineTrackType type)
{
    switch (type)
    {
    case TimelineTrackType::Animation:
        return "AnimationTrack";
    case TimelineTrackType::Activation:
        return "ActivationTrack";
    case TimelineTrackType::Audio:
        return "AudioTrack";
    case TimelineTrackType::Signal:
        return "SignalTrack";
    case TimelineTrackType::Range:
        return "PDRangeTrack";
    }
    // Reached only with a value outside the enum.
    return "Track";
}

std::string TimelineTrack::ToString() const
{
    return fmt::format("{} ({})", name, TypeName(type));
}

// Muted tracks are included. A clip starting at 2 with duration 3 becomes a marker from 2 to 5.
std::vector<RangeMarker> TimelineAsset::RangeMarkers() const
{
    std::vector<RangeMarker> markers;
    for (const TimelineTrack& t : tracks)
        if (t.type == TimelineTrackType::Range)
            for (const TimelineClip& c : t.clips)
                markers.push_back({c.displayName, c.start, c.end()});
    return markers;
}

// True even for a range track without clips, in which case RangeMarkers is still empty.
bool TimelineAsset::HasRangeTrack() const
{
    return std::any_of(tracks.begin(), tracks.end(),
                       [](const TimelineTrack& t) { return t.type == TimelineTrackType::Range; });
}

// The pointers lead into `tracks`, so they hold only while this asset lives and that vector is
// unchanged. Muted tracks are listed too.
std::vector<const TimelineTrack*> TimelineAsset::OutputTracks() const
{
    std::vector<const TimelineTrack*> outputs;
    for (const TimelineTrack& t : tracks)
        if (t.HasOutput())
            outputs.push_back(&t);
    return outputs;
}

// The match is exact; of several tracks sharing a name, only the first can be reached this way.
const TimelineTrack* TimelineAsset::FindTrack(std::string_view trackName) const
{
    for (const TimelineTrack& t : tracks)
        if (t.name == trackName)
            return &t;
    return nullptr;
}

std::shared_ptr<const TimelineAsset> TimelineAsset::FromJson(const json& j, const AssetReader& reader,
                                                             std::string_view defaultName)
{
    auto timeline = std::make_shared<TimelineAsset>();
    // The result here is an empty timeline of duration 0 rather than null, and defaultName is not
    // applied.
    if (!j.is_object())
    {
        reader.Error("a timeline must be a JSON object");
        return timeline;
    }
    timeline->name = reader.Text(j, "name", defaultName, "");
    timeline->frameRate = reader.Number(j, "frameRate", 60, "");
    // The index counts dropped entries too, so the numbers in messages match positions in the
    // file.
    if (const json* tracks = reader.Array(j, "tracks", ""))
        for (size_t i = 0; i < tracks->size(); ++i)
            if (auto track = ReadTrack((*tracks)[i], i, reader))
                timeline->tracks.push_back(std::move(*track));
    // Muted tracks count as well. A clip ending at 4, a signal at 6 and curves 5 s long give 6;
    // curves start at time 0, so their length is their end.
    double end = 0;
    for (const TimelineTrack& t : timeline->tracks)
    {
        for (const TimelineClip& c : t.clips)
            end = std::max(end, c.end());
        for (const TimelineSignal& s : t.signals)
            end = std::max(end, s.time);
        if (t.curves)
            end = std::max(end, static_cast<double>(t.curves->length));
    }
    // A given length wins even when it is shorter than the content: "length" 3 over content ending
    // at 6 gives 3. A negative one falls back to the computed end.
    timeline->_duration = reader.Number(j, "length", end, "");
    if (timeline->_duration < 0)
    {
        reader.Error("'length' must not be negative");
        timeline->_duration = end;
    }
    return timeline;
}

std::shared_ptr<const TimelineAsset> TimelineAsset::Load(const std::filesystem::path& file)
{
    auto json = AssetReader::LoadObject("Timeline", file);
    if (!json)
        return nullptr;
    // The stem drops only the last extension, so an unnamed "Intro.timeline.json" is called
    // "Intro.timeline".
    return FromJson(*json, AssetReader("Timeline", file.string(), file.parent_path()), file.stem().string());
}

} // namespace Engine
