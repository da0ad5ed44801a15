/*
 * Plays an animator controller's layered state machines: keeps parameter values and a playhead per
 * layer, fires transitions, and writes the blended pose to a target. Update drives everything: it
 * steps the layers in order, samples them into one pose, and only then hands the queued notices to
 * the delegates. Parameter setters and Play merely store values or a pending playhead, so their
 * effect on the states shows at the next Update. Parameter values are shared by the layers, while
 * playheads, fades and weights belong to one layer. SetController must come before the parameter
 * calls, because it rebuilds the values from the controller's defaults.
 */
#include "engine/anim/AnimatorPlayer.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

namespace
{
// The article is part of the text because Parameter puts it straight into "is not {}". The final
// "?" is reached only by a value outside the enum.
const char* TypeName(AnimatorParameterType type)
{
    switch (type)
    {
    case AnimatorParameterType::Integer:
        return "an integer";
    case AnimatorParameterType::Float:
        return "a float";
    case AnimatorParameterType::Flag:
        return "a flag";
    case AnimatorParameterType::Trigger:
        return "a trigger";
    }
    return "?";
}
} // namespace

// Parameter values and layer weights start again from the controller's defaults, so anything set
// earlier is lost. `_values` stays parallel to the controller's parameters, and `_layers` to its
// layers; the indexing elsewhere depends on that. Null leaves both empty.
void AnimatorPlayer::SetController(std::shared_ptr<const AnimatorController> controller)
{
    _controller = std::move(controller);
    _values.clear();
    if (_controller)
        for (const AnimatorParameter& p : _controller->parameters)
            _values.push_back(p.defaultValue);
    _layers.assign(_controller ? _controller->layers.size() : 0, LayerState{});
    for (size_t i = 0; i < _layers.size(); ++i)
        _layers[i].weight = _controller->layers[i].defaultWeight;
    Reset();
}

// Forgets playheads, fades and pending plays but keeps layer weights; parameter values are not
// touched either. Clearing `_defaultsRead` makes the next Update read the target's values afresh,
// so whatever the target holds then becomes the new defaults.
void AnimatorPlayer::Reset()
{
    for (LayerState& l : _layers)
    {
        float weight = l.weight;
        l = LayerState{};
        l.weight = weight;
    }
    _defaultsRead = false;
}

// The controller has to be copied to `_setAside` first, since SetController(nullptr) drops the
// player's own reference. A second call before EndTakeOver finds no controller and returns false,
// leaving the one set aside in place.
bool AnimatorPlayer::BeginTakeOver()
{
    if (!_controller)
        return false;
    _setAside = _controller;
    SetController(nullptr);
    return true;
}

// Goes through SetController, so the controller comes back with default parameters and weights and
// starts from its entry states, not where it stood at BeginTakeOver.
bool AnimatorPlayer::EndTakeOver()
{
    if (!_setAside)
        return false;
    SetController(std::move(_setAside));
    _setAside = nullptr;
    return true;
}

// Layer 0 reports 1 whatever SetLayerWeight stored for it, and Sample reads weights through here.
// An unknown layer gives 0 without a log entry.
float AnimatorPlayer::GetLayerWeight(int layer) const
{
    if (layer < 0 || layer >= layerCount())
        return 0;
    return layer == 0 ? 1.0f : _layers[layer].weight;
}

void AnimatorPlayer::SetLayerWeight(int layer, float weight)
{
    if (layer < 0 || layer >= layerCount())
    {
        Log::Warning("Animator: layer {} does not exist", layer);
        return;
    }
    _layers[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Shared lookup for the getters and setters: returns an index valid for `_values`, or -1 after
// logging why. `use` is the verb for the message. With `allowTrigger` a trigger passes where
// another type was asked for.
int AnimatorPlayer::Parameter(std::string_view name, AnimatorParameterType type, bool allowTrigger,
                              const char* use) const
{
    if (!_controller)
    {
        Log::Warning("Animator: no controller to {} the parameter '{}'", use, name);
        return -1;
    }
    int index = _controller->FindParameter(name);
    if (index < 0)
    {
        Log::Warning("Animator: the parameter '{}' does not exist", name);
        return -1;
    }
    AnimatorParameterType actual = _controller->parameters[index].type;
    if (actual != type && !(allowTrigger && actual == AnimatorParameterType::Trigger))
    {
        Log::Warning("Animator: the parameter '{}' is not {}", name, TypeName(type));
        return -1;
    }
    return index;
}

bool AnimatorPlayer::HasParameter(std::string_view name) const
{
    return _controller && _controller->FindParameter(name) >= 0;
}

// Integers are stored as floats, which are exact only up to 16777216 in magnitude; 16777217 would
// read back as 16777216.
int AnimatorPlayer::GetInteger(std::string_view name) const
{
    int i = Parameter(name, AnimatorParameterType::Integer, false, "read");
    return i < 0 ? 0 : static_cast<int>(_values[i]);
}

float AnimatorPlayer::GetFloat(std::string_view name) const
{
    int i = Parameter(name, AnimatorParameterType::Float, false, "read");
    return i < 0 ? 0 : _values[i];
}

// Reads triggers as well as flags, whereas SetBool takes flags only. A missing parameter reads as
// false.
bool AnimatorPlayer::GetBool(std::string_view name) const
{
    int i = Parameter(name, AnimatorParameterType::Flag, true, "read");
    return i >= 0 && _values[i] != 0;
}

void AnimatorPlayer::SetInteger(std::string_view name, int value)
{
    if (int i = Parameter(name, AnimatorParameterType::Integer, false, "set"); i >= 0)
        _values[i] = static_cast<float>(value);
}

void AnimatorPlayer::SetFloat(std::string_view name, float value)
{
    if (int i = Parameter(name, AnimatorParameterType::Float, false, "set"); i >= 0)
        _values[i] = value;
}

void AnimatorPlayer::SetBool(std::string_view name, bool value)
{
    if (int i = Parameter(name, AnimatorParameterType::Flag, false, "set"); i >= 0)
        _values[i] = value ? 1.0f : 0.0f;
}

void AnimatorPlayer::SetTrigger(std::string_view name)
{
    if (int i = Parameter(name, AnimatorParameterType::Trigger, false, "set"); i >= 0)
        _values[i] = 1;
}

void AnimatorPlayer::ResetTrigger(std::string_view name)
{
    if (int i = Parameter(name, AnimatorParameterType::Trigger, false, "reset"); i >= 0)
        _values[i] = 0;
}

// Only records the request; StepLayer makes the switch at the next Update. A second call for the
// same layer before then replaces the first. The time is turned into seconds here: 0.5 in a state
// 2 seconds long starts at 1.0.
void AnimatorPlayer::Play(std::string_view stateName, int layer, float normalizedTime)
{
    if (!_controller)
    {
        Log::Warning("Animator: no controller to play the state '{}'", stateName);
        return;
    }
    int state = _controller->FindState(layer, stateName);
    if (state < 0)
    {
        Log::Warning("Animator: the state '{}' does not exist in layer {}", stateName, layer);
        return;
    }
    double length = _controller->layers[layer].states[state].length();
    _layers[layer].pending = Playhead{.state = state, .time = normalizedTime * length, .fresh = true};
}

void AnimatorPlayer::Rebind()
{
    Reset();
}

void AnimatorPlayer::Update(float deltaTime, AnimationTarget& target)
{
    // `_updating` makes an Update called from inside a delegate do nothing, so layers are not
    // stepped again while notices are being delivered.
    if (!_enabled || !_controller || _updating)
        return;
    _updating = true;
    std::shared_ptr<const AnimatorController> c = _controller; // alive through the callbacks below
    // This must run before Sample first writes to the target, or animated values would be taken
    // for the defaults. Sprite bindings have no float value, so their entry stays empty and
    // AddState skips it.
    if (!_defaultsRead)
    {
        _defaults.assign(c->bindings.size(), std::nullopt);
        for (size_t i = 0; i < c->bindings.size(); ++i)
            if (c->bindings.bindings()[i].kind != PropertyKind::Sprite)
                _defaults[i] = target.GetFloat(c->bindings.bindings()[i]);
        _defaultsRead = true;
    }
    float step = deltaTime * _speed;
    for (int l = 0; l < layerCount(); ++l)
        StepLayer(*c, l, step);
    Sample(*c, target);

    // Delegates run after the pose is written, so they see this step's result and may call Play or
    // set parameters without disturbing the stepping. Swapping also leaves `_notices` empty for
    // the next Update.
    std::vector<Notice> notices;
    notices.swap(_notices);
    for (const Notice& n : notices)
    {
        AnimatorStateInfo info = Info(*c, n.layer, n.state, n.normalizedTime);
        if (n.kind == Notice::Kind::Enter && delegateOnStateEnter)
            delegateOnStateEnter(info, n.layer);
        else if (n.kind == Notice::Kind::Update && delegateOnStateUpdate)
            delegateOnStateUpdate(info, n.layer);
        else if (n.kind == Notice::Kind::Exit && delegateOnStateExit)
            delegateOnStateExit(info, n.layer);
        else if (n.kind == Notice::Kind::Event && delegateOnAnimationEvent)
            delegateOnAnimationEvent(*n.event, info, n.layer);
    }
    _updating = false;
}

// Settles which state is current, advances it, then either carries on a running fade or looks for
// a transition. At most one transition starts per step, and none is checked during a fade, so only
// Play can cut a fade short.
void AnimatorPlayer::StepLayer(const AnimatorController& c, int layer, float step)
{
    LayerState& L = _layers[layer];
    const auto& states = c.layers[layer].states;
    if (states.empty())
        return;
    // Play overrides everything, including a running fade, whose two states both get an Exit.
    // Playing the state that is already current also gives Exit and then Enter.
    if (L.pending)
    {
        if (L.current.state >= 0)
            Report(Notice::Kind::Exit, layer, L.current, states[L.current.state]);
        if (L.next.state >= 0)
            Report(Notice::Kind::Exit, layer, L.next, states[L.next.state]);
        L.current = *L.pending;
        L.next = Playhead{};
        L.pending.reset();
        L.started = true;
        Report(Notice::Kind::Enter, layer, L.current, states[L.current.state]);
    }
    else if (!L.started)
    {
        L.current = Playhead{.state = c.layers[layer].entryState, .time = 0, .fresh = true};
        L.started = true;
        Report(Notice::Kind::Enter, layer, L.current, states[L.current.state]);
    }
    else
    {
        // Reported before Advance, so Update notices carry the normalized time from before this
        // step. A state entered by Play or as the entry state gets Enter instead in that step.
        Report(Notice::Kind::Update, layer, L.current, states[L.current.state]);
        if (L.next.state >= 0)
            Report(Notice::Kind::Update, layer, L.next, states[L.next.state]);
    }

    const AnimatorState& current = states[L.current.state];
    // Example with exit time 0.5: a state starting at 0.5 steps to 1.1. The fraction 0.1 is below
    // 0.5, and floor(0.6) equals floor(0), so the crossing would be missed; lowering `prev`
    // slightly makes the second floor -1, and the exit time counts as reached.
    double prev = L.current.time / current.length();
    if (L.current.fresh)
        prev -= 1e-6; // an exit time right at the start counts as reached
    Advance(current, layer, L.current, step);
    if (L.next.state >= 0)
    {
        Advance(states[L.next.state], layer, L.next, step);
        // The fade follows the player's speed but not the states' own speeds. The absolute value
        // lets it finish during backward playback too; with a step of 0 it stands still.
        L.fadeElapsed += std::abs(step);
        if (L.fadeElapsed >= L.fadeDuration)
        {
            Report(Notice::Kind::Exit, layer, L.current, current);
            L.current = L.next;
            L.next = Playhead{};
        }
        return;
    }
    double now = L.current.time / current.length();
    // Any-state transitions are tested against the current state's times, and the first that holds
    // wins, so list order is priority.
    for (const AnimatorTransition& t : c.layers[layer].anyStateTransitions)
        if ((t.canTransitionToSelf || t.destination != L.current.state) && Holds(t, prev, now))
            return Start(c, layer, t);
    for (const AnimatorTransition& t : current.transitions)
        if (Holds(t, prev, now))
            return Start(c, layer, t);
}

// Time is never wrapped, so normalized time counts passes: 5 seconds into a 2-second state is 2.5.
// The event callback runs after the playhead has moved, so each event notice carries the time at
// the end of the step, not the event's own. The notice keeps the event's address, so the event has
// to live until Update delivers it.
void AnimatorPlayer::Advance(const AnimatorState& state, int layer, Playhead& playhead, float step)
{
    double from = playhead.time;
    playhead.time += static_cast<double>(step) * Speed(state);
    if (state.clip)
        state.clip->ForEachEvent(from, playhead.time, playhead.fresh,
                                 [&](const AnimationEvent& e)
                                 {
                                     _notices.push_back({Notice::Kind::Event, layer, playhead.state,
                                                         static_cast<float>(playhead.time / state.length()), &e});
                                 });
    playhead.fresh = false;
}

void AnimatorPlayer::Report(Notice::Kind kind, int layer, const Playhead& playhead, const AnimatorState& state)
{
    _notices.push_back({kind, layer, playhead.state, static_cast<float>(playhead.time / state.length()), nullptr});
}

// The player's overall speed is not included; Update has already put it into the step. With speed
// 1.5 and a parameter value of 2 the result is 3, so a step of 0.1 moves the playhead 0.3 seconds.
float AnimatorPlayer::Speed(const AnimatorState& state) const
{
    return state.speedParameter >= 0 ? state.speed * _values[state.speedParameter] : state.speed;
}

// The exit time and every condition must hold. With no conditions, the exit time alone decides,
// and with neither the transition fires at the first check.
bool AnimatorPlayer::Holds(const AnimatorTransition& t, double prevNormalized, double normalized) const
{
    if (t.hasExitTime)
    {
        // From 1 up, the exit time counts total passes: 1.5 means one and a half. Below 1 it holds
        // in the rest of each pass, or when the step crossed it: with 0.75, going from 0.7 to 1.1
        // leaves the fraction 0.1, but floor(0.35) = 0 exceeds floor(-0.05) = -1, so it counts.
        double e = t.exitTime;
        bool reached = e >= 1 ? normalized >= e
                              : normalized - std::floor(normalized) >= e ||
                                    std::floor(normalized - e) > std::floor(prevNormalized - e);
        if (!reached)
            return false;
    }
    for (const AnimatorCondition& cond : t.conditions)
    {
        float v = _values[cond.parameter];
        bool ok = false;
        switch (cond.mode)
        {
        case AnimatorConditionMode::If:
            ok = v != 0;
            break;
        case AnimatorConditionMode::IfNot:
            ok = v == 0;
            break;
        case AnimatorConditionMode::Greater:
            ok = v > cond.threshold;
            break;
        case AnimatorConditionMode::Less:
            ok = v < cond.threshold;
            break;
        case AnimatorConditionMode::Equals:
            ok = v == cond.threshold;
            break;
        case AnimatorConditionMode::NotEqual:
            ok = v != cond.threshold;
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Clears the triggers the transition tests. Since layers share the values and step in order, a
// trigger used up by one layer is already clear for the later ones in the same Update.
void AnimatorPlayer::Start(const AnimatorController& c, int layer, const AnimatorTransition& t)
{
    for (const AnimatorCondition& cond : t.conditions)
        if (c.parameters[cond.parameter].type == AnimatorParameterType::Trigger)
            _values[cond.parameter] = 0;
    LayerState& L = _layers[layer];
    const auto& states = c.layers[layer].states;
    const AnimatorState& dest = states[t.destination];
    Playhead next{.state = t.destination, .time = static_cast<double>(t.offset) * dest.length(), .fresh = true};
    // A relative duration is a fraction of the source state's length: 0.25 of a 2-second state
    // fades for 0.5 seconds.
    double duration = t.fixedDuration ? t.duration : t.duration * states[L.current.state].length();
    // Without a fade the destination becomes current at once and `next` stays unset, so
    // IsInTransition never shows such a move.
    if (duration <= 0)
    {
        Report(Notice::Kind::Exit, layer, L.current, states[L.current.state]);
        L.current = next;
        Report(Notice::Kind::Enter, layer, L.current, dest);
        return;
    }
    L.next = next;
    L.fadeElapsed = 0;
    L.fadeDuration = duration;
    Report(Notice::Kind::Enter, layer, L.next, dest);
}

// Adds one state's share to `_layerPose`. Defaults for properties the state leaves alone get the
// same weight as its clip, so during a fade they blend in step with it. The state needs defaults
// read earlier in Update.
void AnimatorPlayer::AddState(const AnimatorState& state, double time, float weight)
{
    if (weight <= 0)
        return;
    if (state.writeDefaults)
        for (int b : state.unanimated)
            if (_defaults[b])
                _layerPose.Add(b, *_defaults[b], weight);
    if (state.clip)
        _layerPose.AddClip(*state.clip, state.bindings, state.clip->LocalTime(time), weight);
}

// Builds each layer's pose separately, then combines them in order, so later layers go over
// earlier ones. Layers with no weight or no current state are left out.
void AnimatorPlayer::Sample(const AnimatorController& c, AnimationTarget& target)
{
    size_t n = c.bindings.size();
    _pose.Reset(n);
    for (int l = 0; l < layerCount(); ++l)
    {
        const LayerState& L = _layers[l];
        float weight = GetLayerWeight(l);
        if (weight <= 0 || L.current.state < 0)
            continue;
        const auto& states = c.layers[l].states;
        _layerPose.Reset(n);
        // With 0.1 of 0.4 seconds elapsed the fade is 0.25, so the current state weighs 0.75 and
        // the next 0.25. Without a next state it is 0 and the current state has full weight.
        float fade = L.next.state >= 0 && L.fadeDuration > 0
                         ? static_cast<float>(std::clamp(L.fadeElapsed / L.fadeDuration, 0.0, 1.0))
                         : 0.0f;
        AddState(states[L.current.state], L.current.time, 1 - fade);
        if (L.next.state >= 0)
            AddState(states[L.next.state], L.next.time, fade);
        // The base layer has full weight, so its pose is swapped in rather than blended. What the
        // swap leaves in `_layerPose` is discarded by the Reset for the next layer.
        if (l == 0)
            std::swap(_pose, _layerPose);
        else
            _pose.BlendOver(_layerPose, weight);
    }
    _pose.Write(c.bindings, target);
}

AnimatorStateInfo AnimatorPlayer::Info(const AnimatorController& c, int layer, int state, float normalizedTime) const
{
    const AnimatorState& s = c.layers[layer].states[state];
    return AnimatorStateInfo{.name = s.name,
                             .fullPath = s.fullPath,
                             .tag = s.tag,
                             .nameHash = s.nameHash,
                             .fullPathHash = s.fullPathHash,
                             .normalizedTime = normalizedTime,
                             .length = s.length(),
                             .speed = Speed(s),
                             .loop = s.loop()};
}

// Empty until the first Update after a reset has entered a state. After Play it still describes
// the old state until the next Update.
std::optional<AnimatorStateInfo> AnimatorPlayer::GetCurrentStateInfo(int layer) const
{
    if (!_controller || layer < 0 || layer >= layerCount() || _layers[layer].current.state < 0)
        return std::nullopt;
    const Playhead& p = _layers[layer].current;
    const AnimatorState& s = _controller->layers[layer].states[p.state];
    return Info(*_controller, layer, p.state, static_cast<float>(p.time / s.length()));
}

// IsInTransition also covers the missing controller and the layer range, so the indexing below
// relies on it.
std::optional<AnimatorStateInfo> AnimatorPlayer::GetNextStateInfo(int layer) const
{
    if (!IsInTransition(layer))
        return std::nullopt;
    const Playhead& p = _layers[layer].next;
    const AnimatorState& s = _controller->layers[layer].states[p.state];
    return Info(*_controller, layer, p.state, static_cast<float>(p.time / s.length()));
}

bool AnimatorPlayer::IsInTransition(int layer) const
{
    return _controller && layer >= 0 && layer < layerCount() && _layers[layer].next.state >= 0;
}

} // namespace Engine
