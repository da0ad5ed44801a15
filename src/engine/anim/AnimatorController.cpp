/*
 * Builds an AnimatorController from JSON. FromJson runs a ControllerBuilder over the parameters
 * and then the layers; that order is needed because speed parameters and conditions are stored as
 * indices into the finished parameter list. Within a layer, states are read before transitions,
 * which store their destination as a state index. Mistakes are reported through the AssetReader
 * and the faulty item is left out or given a fallback, so one bad entry does not stop the rest.
 * The binding table shared by all states grows while clips load, so the list of properties each
 * state leaves alone is worked out last.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/AssetReader.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <sstream>

namespace Engine
{

namespace
{

using nlohmann::json;

// Several spellings may map to one type. The lookup is by these exact texts, so a new alias needs
// only a row here.
constexpr std::pair<std::string_view, AnimatorParameterType> kParameterTypes[] = {
    {"integer", AnimatorParameterType::Integer}, {"int", AnimatorParameterType::Integer},
    {"float", AnimatorParameterType::Float},     {"flag", AnimatorParameterType::Flag},
    {"bool", AnimatorParameterType::Flag},       {"trigger", AnimatorParameterType::Trigger},
};

constexpr std::pair<std::string_view, AnimatorConditionMode> kConditionModes[] = {
    {"if", AnimatorConditionMode::If},
    {"ifNot", AnimatorConditionMode::IfNot},
    {"greater", AnimatorConditionMode::Greater},
    {">", AnimatorConditionMode::Greater},
    {"less", AnimatorConditionMode::Less},
    {"<", AnimatorConditionMode::Less},
    {"equals", AnimatorConditionMode::Equals},
    {"==", AnimatorConditionMode::Equals},
    {"notEqual", AnimatorConditionMode::NotEqual},
    {"!=", AnimatorConditionMode::NotEqual},
};

/// Builds the controller, keeping the clips it loads by file so that states sharing a file share the clip.
class ControllerBuilder
{
public:
    // Holds references to the reader and the controller, so both must outlive the builder.
    ControllerBuilder(const AssetReader& reader, AnimatorController& c) : _reader(reader), _c(c) {}

    void Parameters(const json& j)
    {
        const json* list = _reader.Array(j, "parameters", "");
        if (!list)
            return;
        for (size_t i = 0; i < list->size(); ++i)
        {
            const json& p = (*list)[i];
            std::string where = fmt::format("parameter {}", i);
            if (!p.is_object())
            {
                _reader.Error(where + " must be an object");
                continue;
            }
            AnimatorParameter param{.name = _reader.Text(p, "name", "", where)};
            std::string typeName = _reader.Text(p, "type", "float", where);
            auto type = FindChoice(kParameterTypes, typeName);
            if (param.name.empty() || !type)
            {
                _reader.Error(fmt::format("{} needs a 'name' and a 'type' of integer, float, flag or trigger", where));
                continue;
            }
            // Names must be unique because FindParameter returns the first match; a second
            // parameter of the same name could never be reached.
            if (_c.FindParameter(param.name) >= 0)
            {
                _reader.Error(fmt::format("the parameter '{}' is declared twice", param.name));
                continue;
            }
            param.type = *type;
            auto d = p.find("default");
            // Every default is kept as a float whatever the type: true becomes 1 and false 0,
            // while anything else is read as a number.
            if (d != p.end() && d->is_boolean())
                param.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
            else
                param.defaultValue = static_cast<float>(_reader.Number(p, "default", 0, where));
            // Cuts toward zero, so 2.7 becomes 2 and -2.7 becomes -2.
            if (param.type == AnimatorParameterType::Integer)
                param.defaultValue = std::trunc(param.defaultValue);
            _c.parameters.push_back(std::move(param));
        }
    }

    void Layers(const json& j)
    {
        const json* list = _reader.Array(j, "layers", "");
        if (!list || list->empty())
        {
            _reader.Error("a controller needs at least one layer");
            return;
        }
        for (size_t i = 0; i < list->size(); ++i)
            Layer((*list)[i], i);
    }

private:
    // A layer that is not an object is skipped, so later layers move down: a bad layer 1 makes the
    // JSON's layer 2 the controller's layer 1. Messages use the JSON index.
    void Layer(const json& l, size_t index)
    {
        std::string where = fmt::format("layer {}", index);
        if (!l.is_object())
        {
            _reader.Error(where + " must be an object");
            return;
        }
        AnimatorLayer layer{.name = _reader.Text(l, "name", index == 0 ? "Base Layer" : where, where)};
        // Weights outside 0 to 1 are pulled to the nearer end, so 1.5 becomes 1.
        layer.defaultWeight = std::clamp(static_cast<float>(_reader.Number(l, "weight", 1, where)), 0.0f, 1.0f);
        // Transitions name their destination, so they are read once every state of the layer is known.
        std::vector<const json*> kept; // the JSON of each state that was taken, in layer order
        if (const json* states = _reader.Array(l, "states", where))
            for (size_t s = 0; s < states->size(); ++s)
                if (State((*states)[s], s, layer))
                    kept.push_back(&(*states)[s]);
        // kept[s] and layer.states[s] are the same state, because both grow only when State
        // returns true. The JSON index would not do here: if state 1 of three is rejected, JSON
        // state 2 is layer.states[1].
        for (size_t s = 0; s < kept.size(); ++s)
            Transitions(*kept[s], "transitions", layer, layer.states[s].transitions, "state " + layer.states[s].name);
        Transitions(l, "anyState", layer, layer.anyStateTransitions, where + " any state");
        // Only reported: the layer is still added with an empty state list, so code that indexes
        // states by entryState has to check for that.
        if (layer.states.empty())
            _reader.Error(where + " has no states");
        std::string entry = _reader.Text(l, "entry", "", where);
        if (!entry.empty())
        {
            int e = Find(layer, entry);
            if (e < 0)
                _reader.Error(fmt::format("the entry state '{}' of {} does not exist", entry, where));
            // An unknown entry name falls back to the first state, index 0; without an "entry" the
            // layer's own default stays.
            layer.entryState = std::max(e, 0);
        }
        _c.layers.push_back(std::move(layer));
    }

    // Matches the short name or the full path, "Walk" or "Base Layer.Walk", among the states read
    // so far and gives -1 for none.
    static int Find(const AnimatorLayer& layer, std::string_view name)
    {
        for (size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == name || layer.states[i].fullPath == name)
                return static_cast<int>(i);
        return -1;
    }

    // Appends the state to the layer and returns true, or reports why not and returns false with
    // the layer unchanged. Layer relies on this to keep its JSON list in step.
    bool State(const json& s, size_t index, AnimatorLayer& layer)
    {
        std::string where = fmt::format("state {} of layer {}", index, layer.name);
        if (!s.is_object())
        {
            _reader.Error(where + " must be an object");
            return false;
        }
        AnimatorState state{.name = _reader.Text(s, "name", "", where)};
        // Find also compares full paths, so after "Walk" in "Base Layer" a state named "Base
        // Layer.Walk" is turned away too; otherwise a transition to that text would be ambiguous.
        if (state.name.empty() || Find(layer, state.name) >= 0)
        {
            _reader.Error(fmt::format("{} needs a 'name' of its own", where));
            return false;
        }
        state.fullPath = layer.name + "." + state.name;
        state.nameHash = AnimatorHash(state.name);
        state.fullPathHash = AnimatorHash(state.fullPath);
        state.tag = _reader.Text(s, "tag", "", where);
        state.speed = static_cast<float>(_reader.Number(s, "speed", 1, where));
        std::string multiplier = _reader.Text(s, "speedParameter", "", where);
        if (!multiplier.empty())
        {
            state.speedParameter = _c.FindParameter(multiplier);
            // The index test must come first, as it guards the access to the parameter list. A
            // wrong name or type is reported and reset to -1, so the state is kept without a speed
            // parameter.
            if (state.speedParameter < 0 || _c.parameters[state.speedParameter].type != AnimatorParameterType::Float)
            {
                _reader.Error(
                    fmt::format("the speed parameter '{}' of {} is not a float parameter", multiplier, where));
                state.speedParameter = -1;
            }
        }
        state.writeDefaults = _reader.Flag(s, "writeDefaults", true, where);
        if (const json* behaviours = _reader.Array(s, "behaviours", where))
            for (const json& b : *behaviours)
                if (b.is_string())
                    state.behaviours.push_back(b.get<std::string>());
        auto clip = s.find("clip");
        if (clip != s.end())
            state.clip = Clip(*clip, "state " + state.name);
        // Adds the clip's properties to the controller's shared table and keeps their indices.
        // States that animate the same property thus get the same index, which lets their values
        // be blended.
        if (state.clip)
            state.bindings = _c.bindings.Map(*state.clip);
        layer.states.push_back(std::move(state));
        return true;
    }

    std::shared_ptr<const AnimationClip> Clip(const json& reference, const std::string& where)
    {
        // Only references by file name go through the cache; any other form is built anew for each
        // state.
        if (!reference.is_string())
            return AnimationClip::FromReference(reference, _reader, where);
        // The key is the resolved path in normal form, so "Clips/./Run" and "Clips/Run" count as
        // one file. The result of the first load is kept even if it is null, so a file is loaded,
        // and its errors reported, once per controller.
        auto [it, added] =
            _clips.try_emplace(_reader.Resolve(reference.get<std::string>()).lexically_normal().string());
        if (added)
            it->second = AnimationClip::FromReference(reference, _reader, where);
        return it->second;
    }

    // Shared by the states' own transitions and the layer's any-state list; `owner` is the JSON
    // object that holds the array and `out` the list to fill. Accepted transitions keep their JSON
    // order.
    void Transitions(const json& owner, std::string_view key, const AnimatorLayer& layer,
                     std::vector<AnimatorTransition>& out, const std::string& where)
    {
        const json* list = _reader.Array(owner, key, where);
        if (!list)
            return;
        for (size_t i = 0; i < list->size(); ++i)
        {
            std::string tw = fmt::format("transition {} of {}", i, where);
            const json& t = (*list)[i];
            if (!t.is_object())
            {
                _reader.Error(tw + " must be an object");
                continue;
            }
            std::string to = _reader.Text(t, "to", "", tw);
            AnimatorTransition tr{.destination = Find(layer, to)};
            if (tr.destination < 0)
            {
                _reader.Error(fmt::format("{} leads to the state '{}', which does not exist", tw, to));
                continue;
            }
            // A missing or null exitTime leaves this false. The separate flag is needed because
            // tr.exitTime gets a number in any case, 0.75 by default.
            tr.hasExitTime = t.contains("exitTime") && !t["exitTime"].is_null();
            tr.exitTime = static_cast<float>(_reader.Number(t, "exitTime", 0.75, tw));
            tr.duration = std::max(0.0f, static_cast<float>(_reader.Number(t, "duration", 0, tw)));
            tr.fixedDuration = _reader.Flag(t, "fixedDuration", true, tw);
            tr.offset = static_cast<float>(_reader.Number(t, "offset", 0, tw));
            tr.canTransitionToSelf = _reader.Flag(t, "canTransitionToSelf", true, tw);
            bool ok = true;
            if (const json* conditions = _reader.Array(t, "conditions", tw))
                for (size_t c = 0; c < conditions->size() && ok; ++c)
                    ok = Condition((*conditions)[c], fmt::format("condition {} of {}", c, tw), tr.conditions);
            if (!ok)
                continue;
            // With neither conditions nor an exit time, nothing would say when the transition is
            // due.
            if (tr.conditions.empty() && !tr.hasExitTime)
            {
                _reader.Error(tw + " needs a condition or an exit time; it is left out");
                continue;
            }
            out.push_back(std::move(tr));
        }
    }

    /// {"parameter", "mode", "threshold"} or a text: "Walk", "!Walk", "Speed > 0.1", "EventId == 2".
    bool Condition(const json& c, const std::string& where, std::vector<AnimatorCondition>& out)
    {
        std::string name, modeName;
        float threshold = 0;
        if (c.is_string())
        {
            // Splits on white space, so "Speed > 0.1" gives the name "Speed", the mode ">" and the
            // threshold 0.1. The spaces are required: "Speed>0.1" is read as one name and fails
            // the parameter lookup.
            std::istringstream in(c.get<std::string>());
            in >> name >> modeName;
            // The number is read only when there is a mode, so "Walk" and "!Walk" need none.
            bool bad = !modeName.empty() && !(in >> threshold);
            if (modeName.empty())
            {
                bool negated = name.starts_with('!');
                modeName = negated ? "ifNot" : "if";
                if (negated)
                    name.erase(0, 1);
            }
            else if (bad)
                modeName += " without a number";
        }
        else if (c.is_object())
        {
            name = _reader.Text(c, "parameter", "", where);
            modeName = _reader.Text(c, "mode", "if", where);
            threshold = static_cast<float>(_reader.Number(c, "threshold", 0, where));
        }
        // A condition that is neither text nor object arrives here with both names empty and is
        // rejected by the same check.
        auto mode = FindChoice(kConditionModes, modeName);
        int parameter = _c.FindParameter(name);
        if (!mode || parameter < 0)
        {
            _reader.Error(fmt::format("{} names an unknown parameter '{}' or mode '{}'; the transition is left out",
                                      where, name, modeName));
            return false;
        }
        out.push_back({.parameter = parameter, .mode = *mode, .threshold = threshold});
        return true;
    }

    const AssetReader& _reader;
    AnimatorController& _c;
    std::map<std::string, std::shared_ptr<const AnimationClip>> _clips;
};

} // namespace

// The 32-bit FNV-1a hash of the bytes. It is computed unsigned, where overflow wraps by
// definition, and turned signed only at the end, so results may be negative. Upper and lower case
// give different hashes.
std::int32_t AnimatorHash(std::string_view text)
{
    std::uint32_t h = 2166136261u;
    for (unsigned char ch : text)
    {
        h ^= ch;
        h *= 16777619u;
    }
    return static_cast<std::int32_t>(h);
}

int AnimatorController::FindParameter(std::string_view parameterName) const
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName)
            return static_cast<int>(i);
    return -1;
}

// Gives -1 for a layer out of range as well as for an unknown state, so callers need not check the
// layer first.
int AnimatorController::FindState(int layer, std::string_view stateName) const
{
    if (layer < 0 || layer >= static_cast<int>(layers.size()))
        return -1;
    const auto& states = layers[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName || states[i].fullPath == stateName)
            return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const json& j, const AssetReader& reader,
                                                                       std::string_view defaultName)
{
    // Content that is not an object gives an empty controller without layers, not null; null comes
    // from Load when the file gives no JSON object.
    auto controller = std::make_shared<AnimatorController>();
    if (!j.is_object())
    {
        reader.Error("a controller must be a JSON object");
        return controller;
    }
    controller->name = reader.Text(j, "name", defaultName, "");
    ControllerBuilder builder(reader, *controller);
    builder.Parameters(j);
    builder.Layers(j);
    // The binding table is complete only now.
    const auto& all = controller->bindings.bindings();
    // Lists for each state the table entries its clip has no curve for. With a table of 0, 1 and 2
    // and a clip that animates 0 and 2, the state gets 1; a state without a clip gets every entry
    // that is not a sprite. Sprites are left out because the list is for float and flag values.
    for (AnimatorLayer& layer : controller->layers)
        for (AnimatorState& state : layer.states)
            for (size_t b = 0; b < all.size(); ++b)
                if (all[b].kind != PropertyKind::Sprite &&
                    std::find(state.bindings.curves.begin(), state.bindings.curves.end(), static_cast<int>(b)) ==
                        state.bindings.curves.end())
                    state.unanimated.push_back(static_cast<int>(b));
    return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::filesystem::path& file)
{
    auto json = AssetReader::LoadObject("Animator controller", file);
    if (!json)
        return nullptr;
    // References in the file are resolved against its own folder, and the file name without its
    // last extension serves as the name when the JSON gives none.
    return FromJson(*json, AssetReader("Animator controller", file.string(), file.parent_path()), file.stem().string());
}

} // namespace Engine
