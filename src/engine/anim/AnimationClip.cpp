/*
 * Reads animation clips from JSON and looks up the sprite for a clip time. Load and FromReference
 * both lead to FromJson, which takes the frame rate first, then curves, sprite sequences and
 * events, and last the length, whose default is the latest end among them. Helpers report a bad
 * entry through the AssetReader and return without adding it, so one faulty entry does not cost
 * the rest of the clip. Sprite keys and events are sorted here because At and ForEachEvent rely on
 * their order.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/anim/AssetReader.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace Engine
{

namespace
{

using nlohmann::json;

/// The component names of a vector property: colours have r, g, b, a; everything else x, y, z, w.
const char* ComponentName(std::string_view property, size_t i)
{
    static const char* xyzw[] = {"x", "y", "z", "w"};
    static const char* rgba[] = {"r", "g", "b", "a"};
    // Tests only the ending and is case-sensitive. Indexing by `i` stays in range because
    // ReadValues accepts at most four values.
    bool colour = property.size() >= 5 && property.substr(property.size() - 5) == "color";
    return colour ? rgba[i] : xyzw[i];
}

/// One key's time and values: [t, v], [t, [v0, v1, ...]] or {"time", "value", "inTangent", "outTangent"}.
struct RawKey
{
    float time = 0;
    std::vector<float> values;
    // Filled only when `hasTangents` is set; ReadCurve then requires as many entries in each as in
    // `values`.
    std::vector<float> in, out;
    bool hasTangents = false;
};

// On success `out` holds one to four numbers, with a boolean read as 1 or 0. On failure it may be
// partly filled, and the callers discard it.
bool ReadValues(const json& v, std::vector<float>& out)
{
    if (v.is_number())
    {
        out = {v.get<float>()};
        return true;
    }
    if (v.is_boolean())
    {
        out = {v.get<bool>() ? 1.0f : 0.0f};
        return true;
    }
    if (!v.is_array() || v.empty() || v.size() > 4)
        return false;
    out.clear();
    for (const json& c : v)
    {
        if (!c.is_number())
            return false;
        out.push_back(c.get<float>());
    }
    return true;
}

std::optional<RawKey> ReadKey(const json& k)
{
    RawKey key;
    // The short form: [0.5, 2] is the value 2 at half a second, [0.5, [1, 2]] a two-component
    // value at the same time.
    if (k.is_array() && k.size() == 2 && k[0].is_number())
    {
        key.time = k[0].get<float>();
        if (!ReadValues(k[1], key.values))
            return std::nullopt;
        return key;
    }
    if (!k.is_object() || !k.contains("time") || !k["time"].is_number() || !k.contains("value"))
        return std::nullopt;
    key.time = k["time"].get<float>();
    if (!ReadValues(k["value"], key.values))
        return std::nullopt;
    if (k.contains("inTangent") || k.contains("outTangent"))
    {
        key.hasTangents = true;
        // A tangent left out counts as a single 0, which fits a one-component key. A vector key
        // has to give both, since the width check in ReadCurve turns down the single 0.
        if (!ReadValues(k.value("inTangent", json(0.0)), key.in) ||
            !ReadValues(k.value("outTangent", json(0.0)), key.out))
            return std::nullopt;
    }
    return key;
}

constexpr std::pair<std::string_view, CurveInterpolation> kInterpolations[] = {
    {"linear", CurveInterpolation::Linear},
    {"constant", CurveInterpolation::Constant},
    {"smooth", CurveInterpolation::Smooth},
};

PropertyBinding MakeBinding(const json& entry, const AssetReader& reader, std::string_view where, std::string property)
{
    PropertyBinding b;
    b.path = reader.Text(entry, "path", "", where);
    b.component = reader.Text(entry, "component", "", where);
    b.property = std::move(property);
    // The kind is derived from the full name, so for one component of a vector the suffix must
    // already be attached.
    b.kind = PropertyBinding::KindOf(b.property);
    return b;
}

/// A curve entry becomes one curve, or one per component for a vector property ("position", "color").
void ReadCurve(const json& entry, size_t index, const AssetReader& reader, AnimationClip& clip)
{
    std::string where = fmt::format("curve {}", index);
    std::string property = reader.Text(entry, "property", "", where);
    const json* keys = reader.Array(entry, "keys", where);
    if (property.empty() || !keys || keys->empty())
    {
        reader.Error(where + " needs a 'property' and a list of 'keys'");
        return;
    }
    std::string mode = reader.Text(entry, "interpolation", "linear", where);
    auto interpolation = FindChoice(kInterpolations, mode);
    if (!interpolation)
    {
        reader.Error(fmt::format("{} has an unknown interpolation '{}'", where, mode));
        // An unknown mode is reported but the curve is kept as linear, whereas a malformed key
        // below drops the whole entry.
        interpolation = CurveInterpolation::Linear;
    }
    std::vector<RawKey> raw;
    for (size_t i = 0; i < keys->size(); ++i)
    {
        auto key = ReadKey((*keys)[i]);
        // The first key sets the number of components and later keys must match it. Returning here
        // comes before anything is added to the clip, so no partial set of component curves is
        // left behind.
        if (!key || (!raw.empty() && key->values.size() != raw.front().values.size()) ||
            (key->hasTangents && (key->in.size() != key->values.size() || key->out.size() != key->values.size())))
        {
            reader.Error(fmt::format("key {} of {} is malformed", i, where));
            return;
        }
        raw.push_back(std::move(*key));
    }
    size_t width = raw.front().values.size();
    // Transposes keys into curves: "position" with keys [0, [1, 2]] and [1, [3, 4]] becomes
    // position.x going from 1 to 3 and position.y going from 2 to 4.
    for (size_t c = 0; c < width; ++c)
    {
        std::vector<Keyframe> frames;
        bool anyTangents = false;
        for (const RawKey& k : raw)
        {
            Keyframe f{.time = k.time, .value = k.values[c]};
            if (k.hasTangents)
            {
                f.inTangent = k.in[c];
                f.outTangent = k.out[c];
                anyTangents = true;
            }
            frames.push_back(f);
        }
        std::string name = width == 1 ? property : property + "." + ComponentName(property, c);
        PropertyBinding binding = MakeBinding(entry, reader, where, name);
        // Flags are held constant whatever mode the entry asks for, as there is nothing between on
        // and off.
        CurveInterpolation curveMode =
            binding.kind == PropertyKind::Flag ? CurveInterpolation::Constant : *interpolation;
        AnimationCurve curve(std::move(frames), curveMode);
        // Tangents are computed only when no key brought its own; a single key with tangents turns
        // this off for the whole curve.
        if (curveMode == CurveInterpolation::Smooth && !anyTangents)
            curve.SmoothTangents();
        clip.curves.push_back({std::move(binding), std::move(curve)});
    }
}

/// Sprite frames: a list of names at the clip's (or the entry's) frame rate, or keys {"time", "sprite"}.
/// Returns the time the sequence ends.
float ReadSprites(const json& entry, size_t index, const AssetReader& reader, AnimationClip& clip)
{
    std::string where = fmt::format("sprite sequence {}", index);
    const json* frames = reader.Array(entry, "frames", where);
    if (!frames || frames->empty())
    {
        reader.Error(where + " needs a list of 'frames'");
        return 0;
    }
    // Falls back to the clip's rate, which FromJson has already read and made positive. The
    // entry's own rate still needs the check below because times are divided by it.
    float rate = static_cast<float>(reader.Number(entry, "frameRate", clip.frameRate, where));
    if (rate <= 0)
    {
        reader.Error(where + " needs a frame rate above 0");
        return 0;
    }
    AnimationClip::SpriteTrack track{.binding = MakeBinding(entry, reader, where, "sprite")};
    float end = 0;
    for (size_t i = 0; i < frames->size(); ++i)
    {
        const json& f = (*frames)[i];
        if (f.is_string())
        {
            // At 10 frames per second, three names get the times 0, 0.1 and 0.2, and the sequence
            // ends at 0.3 so that the last one also shows for a full frame. A key with its own
            // time adds nothing after that time.
            track.keys.push_back({static_cast<float>(i) / rate, f.get<std::string>()});
            end = static_cast<float>(i + 1) / rate;
        }
        else if (f.is_object() && f.contains("time") && f["time"].is_number() && f.contains("sprite") &&
                 f["sprite"].is_string())
        {
            track.keys.push_back({f["time"].get<float>(), f["sprite"].get<std::string>()});
            end = std::max(end, track.keys.back().time);
        }
        else
        {
            reader.Error(fmt::format("frame {} of {} must be a sprite name or {{\"time\", \"sprite\"}}", i, where));
            // Drops the whole sequence; an end of 0 cannot lengthen the clip, since FromJson takes
            // the maximum.
            return 0;
        }
    }
    // Stable, so keys with equal times keep their file order and At picks the last of them.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const SpriteKey& a, const SpriteKey& b) { return a.time < b.time; });
    clip.sprites.push_back(std::move(track));
    return end;
}

void ReadEvent(const json& entry, size_t index, const AssetReader& reader, AnimationClip& clip)
{
    std::string where = fmt::format("event {}", index);
    // Checked before Number is called, whose default of 0 would otherwise turn a missing time into
    // an event at the start.
    if (!entry.is_object() || !entry.contains("time") || !entry["time"].is_number())
    {
        reader.Error(where + " needs a 'time'");
        return;
    }
    AnimationEvent e{
        .time = static_cast<float>(reader.Number(entry, "time", 0, where)),
        .functionName = reader.Text(entry, "function", "", where),
        .intParameter = static_cast<int>(reader.Number(entry, "int", 0, where)),
        .floatParameter = static_cast<float>(reader.Number(entry, "float", 0, where)),
        .stringParameter = reader.Text(entry, "string", "", where),
    };
    if (e.functionName.empty())
    {
        reader.Error(where + " needs a 'function'");
        return;
    }
    clip.events.push_back(std::move(e));
}

} // namespace

const std::string* AnimationClip::SpriteTrack::At(float time) const
{
    if (keys.empty())
        return nullptr;
    auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const SpriteKey& k) { return t < k.time; });
    return next == keys.begin() ? &keys.front().sprite : &(next - 1)->sprite;
}

std::shared_ptr<const AnimationClip> AnimationClip::FromJson(const json& j, const AssetReader& reader,
                                                             std::string_view defaultName)
{
    auto clip = std::make_shared<AnimationClip>();
    if (!j.is_object())
    {
        reader.Error("a clip must be a JSON object");
        // Callers get an empty clip of length 0 rather than null.
        return clip;
    }
    clip->name = reader.Text(j, "name", defaultName, "");
    clip->loop = reader.Flag(j, "loop", false, "");
    clip->frameRate = static_cast<float>(reader.Number(j, "frameRate", 60, ""));
    if (clip->frameRate <= 0)
    {
        reader.Error("'frameRate' must be above 0");
        clip->frameRate = 60;
    }
    float end = 0;
    if (const json* curves = reader.Array(j, "curves", ""))
        for (size_t i = 0; i < curves->size(); ++i)
        {
            if (!(*curves)[i].is_object())
            {
                reader.Error(fmt::format("curve {} must be an object", i));
                continue;
            }
            ReadCurve((*curves)[i], i, reader, *clip);
        }
    for (const Curve& c : clip->curves)
        end = std::max(end, c.curve.duration());
    if (const json* sprites = reader.Array(j, "sprites", ""))
        for (size_t i = 0; i < sprites->size(); ++i)
        {
            if (!(*sprites)[i].is_object())
            {
                reader.Error(fmt::format("sprite sequence {} must be an object", i));
                continue;
            }
            end = std::max(end, ReadSprites((*sprites)[i], i, reader, *clip));
        }
    if (const json* events = reader.Array(j, "events", ""))
        for (size_t i = 0; i < events->size(); ++i)
            ReadEvent((*events)[i], i, reader, *clip);
    // ForEachEvent calls events in the order they are stored, so this sort makes them fire by
    // time; equal times keep their file order.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    for (const AnimationEvent& e : clip->events)
        end = std::max(end, e.time);
    // With curves lasting 1 second, sprites ending at 0.3 and an event at 1.2, the default is 1.2.
    // A given length replaces it, whether shorter or longer.
    clip->length = static_cast<float>(reader.Number(j, "length", end, ""));
    if (clip->length < 0)
    {
        reader.Error("'length' must not be negative");
        clip->length = end;
    }
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(const std::filesystem::path& file)
{
    auto json = AssetReader::LoadObject("Animation clip", file);
    if (!json)
        return nullptr;
    // `stem` removes only the last extension, so "run.clip.json" without a name of its own is
    // called "run.clip". The file's folder goes to the reader as the base for relative references.
    return FromJson(*json, AssetReader("Animation clip", file.string(), file.parent_path()), file.stem().string());
}

std::shared_ptr<const AnimationClip> AnimationClip::FromReference(const json& reference, const AssetReader& reader,
                                                                  std::string_view where)
{
    if (reference.is_string())
    {
        auto clip = Load(reader.Resolve(reference.get<std::string>()));
        // Adds which asset and entry asked for the clip; the null is still passed on to the
        // caller.
        if (!clip)
            reader.Error(fmt::format("the clip \"{}\" of {} could not be loaded", reference.get<std::string>(), where));
        return clip;
    }
    if (reference.is_object())
        return FromJson(reference,
                        AssetReader("Animation clip", fmt::format("{} ({})", reader.source(), where), reader.folder()));
    reader.Error(fmt::format("the clip of {} must be a file name or a clip object", where));
    return nullptr;
}

} // namespace Engine
