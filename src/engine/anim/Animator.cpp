/*
 * Connects the animation state machine to a scene object. Each frame Update brings the player in
 * line with the `controller` field, passes it speed and a time step, and lets it write through
 * _target. The player reports back through the delegates set in the constructor: state reports go
 * through Relay to the behaviours made for the controller, animation events through SendEvent to
 * the object's components. The parameter, state and layer calls reach the player through player(),
 * which syncs first, so they act on the controller now in the field even before the next Update.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationAssets.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Priorities.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(Animator);

namespace
{
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Accepts the text only if the whole of it is one finite number: "1.5" passes, while "1.5x", an
// empty text, "inf" and "+1" (from_chars takes no leading plus) give none.
std::optional<double> Number(std::string_view text)
{
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<bool> Flag(std::string_view text)
{
    if (text == "true" || text == "1")
        return true;
    if (text == "false" || text == "0")
        return false;
    return std::nullopt;
}

// Picks the event field that matches the argument kind a receiver was found with, so the kind must
// be the one FindMethod succeeded for.
CallArg EventArgument(ArgKind kind, const AnimationEvent& e)
{
    switch (kind)
    {
    case ArgKind::Int:
        return CallArg::Int(e.intParameter);
    case ArgKind::Float:
        return CallArg::Float(e.floatParameter);
    case ArgKind::Text:
        return CallArg::Text(e.stringParameter);
    default:
        return CallArg::None();
    }
}
} // namespace

// The behaviour instances of this one Animator for the applied controller. States without a usable
// behaviour have no entry, so an index here is not a state index; entries are matched by layer and
// full path hash.
struct Animator::Behaviours
{
    struct State
    {
        int layer = 0;
        std::int32_t fullPathHash = 0;
        std::vector<std::unique_ptr<StateMachineBehaviour>> list;
    };
    std::vector<State> states;
};

void Animator::Bind(TypeBuilder<Animator>& t)
{
    RegisterAnimationAssetKinds();
    Registry::Enum<AnimatorUpdateMode>("AnimatorUpdateMode", {{"Normal", AnimatorUpdateMode::Normal},
                                                              {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
    // Play is bound through a lambda because a member pointer carries no default arguments; called
    // by name it uses layer 0 and time 0.
    t.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("updateMode", &Animator::updateMode)
        .Method<AssetRef<AnimatorController>>("SetController", &Animator::SetController)
        .Method<std::string_view>("SetTrigger", &Animator::SetTrigger)
        .Method<std::string_view>("ResetTrigger", &Animator::ResetTrigger)
        .Method<std::string>("SetBoolTrue", &Animator::SetBoolTrue)
        .Method<std::string>("SetBoolFalse", &Animator::SetBoolFalse)
        .Method<std::string_view>("SetParameter", &Animator::SetParameter)
        .Function<std::string_view>("Play", [](Animator& a, std::string_view state) { a.Play(state); })
        .Method<float>("SetSpeed", &Animator::SetSpeed)
        .Method("Rebind", &Animator::Rebind)
        .Priority(Priorities::Animator);
}

// The delegates capture `this`, so they hold only as long as this object stays at its address.
Animator::Animator()
{
    _player.delegateOnStateEnter = [this](const AnimatorStateInfo& info, int layer)
    { Relay(Report::Enter, info, layer); };
    _player.delegateOnStateUpdate = [this](const AnimatorStateInfo& info, int layer)
    { Relay(Report::Update, info, layer); };
    _player.delegateOnStateExit = [this](const AnimatorStateInfo& info, int layer)
    { Relay(Report::Exit, info, layer); };
    _player.delegateOnAnimationEvent = [this](const AnimationEvent& event, const AnimatorStateInfo& info, int)
    { SendEvent(event, info); };
}

Animator::~Animator() = default;

std::string Animator::Owner() const
{
    return fmt::format("Animator on \"{}\"", gameObject().Path());
}

// The way in for outside calls: syncing first means a parameter set right after `controller` was
// assigned lands in the new controller and not in the old one.
AnimatorPlayer& Animator::player()
{
    Sync();
    return _player;
}

void Animator::Sync()
{
    // Compares the asset pointers, so assigning the same asset again neither restarts the states
    // nor rebuilds the behaviours.
    if (controller.asset == _applied)
        return;
    _applied = controller.asset;
    // A controller changed while a timeline has the object stays set aside until the timeline gives it back.
    bool takenOver = _player.IsTakenOver();
    // The take-over is lifted for the change and started again after it, so that the new
    // controller becomes the one set aside. If the new controller is null, BeginTakeOver has
    // nothing to set aside.
    if (takenOver)
        _player.EndTakeOver();
    _player.SetController(_applied);
    if (takenOver)
        _player.BeginTakeOver();
    MakeBehaviours();
    _target.Rebind();
}

void Animator::MakeBehaviours()
{
    // Drops the old instances first, so a null controller, or one without behaviours, leaves
    // _behaviours null and Relay returns at once. A Relay still running keeps its own reference to
    // the old set.
    _behaviours.reset();
    if (!_applied)
        return;
    auto made = std::make_shared<Behaviours>();
    const auto& layers = _applied->layers;
    for (std::size_t l = 0; l < layers.size(); ++l)
        for (const AnimatorState& state : layers[l].states)
        {
            Behaviours::State entry{.layer = static_cast<int>(l), .fullPathHash = state.fullPathHash};
            for (const std::string& name : state.behaviours)
            {
                // An unknown name costs only that behaviour; the others of the state are still
                // made, in the order the controller lists them.
                if (auto behaviour = StateMachineBehaviour::Create(name))
                    entry.list.push_back(std::move(behaviour));
                else
                    Log::Warning("{}: the state {} names the state behaviour \"{}\", which is not known", Owner(),
                                 state.fullPath, name);
            }
            if (!entry.list.empty())
                made->states.push_back(std::move(entry));
        }
    if (!made->states.empty())
        _behaviours = std::move(made);
}

void Animator::Relay(Report report, const AnimatorStateInfo& info, int layer)
{
    // A hook may call SetController, which replaces _behaviours in the middle of this loop. The
    // local reference keeps the old set alive, and its remaining behaviours still get this report.
    std::shared_ptr<Behaviours> keep = _behaviours;
    if (!keep)
        return;
    for (const Behaviours::State& state : keep->states)
    {
        // The layer is compared as well as the hash, because two layers of the same name can hold
        // states with the same full path.
        if (state.layer != layer || state.fullPathHash != info.fullPathHash)
            continue;
        for (const auto& behaviour : state.list)
            switch (report)
            {
            case Report::Enter:
                behaviour->OnStateEnter(*this, info, layer);
                break;
            case Report::Update:
                behaviour->OnStateUpdate(*this, info, layer);
                break;
            case Report::Exit:
                behaviour->OnStateExit(*this, info, layer);
                break;
            }
    }
}

// Works in two passes: first it notes which components have the operation and with which argument
// kind, then it calls them.
void Animator::SendEvent(const AnimationEvent& event, const AnimatorStateInfo& info)
{
    // The argument the event was most likely written for comes first; an operation without one comes last.
    ArgKind order[4] = {ArgKind::Int, ArgKind::Float, ArgKind::Text, ArgKind::None};
    // With a text the order becomes Text, Int, Float, None. With only a non-zero number it becomes
    // Float, Int, Text, None. Otherwise it stays Int, Float, Text, None, so an event with both
    // numbers set tries the integer first.
    if (!event.stringParameter.empty())
        std::rotate(order, order + 2, order + 3);
    else if (event.floatParameter != 0 && event.intParameter == 0)
        std::swap(order[0], order[1]);

    struct Receiver
    {
        // A Ref and not a plain pointer, since an operation called earlier in the list may destroy
        // a component that comes later; Get is checked before each call.
        Ref<Component> component;
        ArgKind kind;
    };
    std::vector<Receiver> receivers;
    GameObject& object = gameObject();
    for (std::size_t i = 0; i < object.componentCount(); ++i)
    {
        Component* c = object.GetComponentAt(i);
        if (!c->type())
            continue;
        for (ArgKind kind : order)
            if (c->type()->FindMethod(event.functionName, kind))
            {
                receivers.push_back({c, kind});
                // The first kind that fits wins, so a component with overloads of the operation is
                // called once per event, not once per overload.
                break;
            }
    }
    if (receivers.empty())
    {
        // insert tells whether the name is new, which limits the warning to one per operation name
        // over the life of this component, even across controller changes.
        if (_unheardEvents.insert(event.functionName).second)
            Log::Warning("{}: no component has an operation \"{}\" for the animation event at {} s of state {}",
                         Owner(), event.functionName, event.time, info.fullPath);
        return;
    }
    // Calls come after the scan because an operation may add or remove components, which would
    // shift the indices the scan runs over.
    for (const Receiver& r : receivers)
        if (Component* c = r.component.Get())
            Registry::Invoke(*c, event.functionName, EventArgument(r.kind, event));
}

void Animator::SetController(AssetRef<AnimatorController> next)
{
    controller = std::move(next);
    Sync();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> next)
{
    SetController(AssetRef<AnimatorController>{std::string(), std::move(next)});
}

bool Animator::HasParameter(std::string_view name)
{
    return player().HasParameter(name);
}

int Animator::GetInteger(std::string_view name)
{
    return player().GetInteger(name);
}

float Animator::GetFloat(std::string_view name)
{
    return player().GetFloat(name);
}

bool Animator::GetBool(std::string_view name)
{
    return player().GetBool(name);
}

void Animator::SetInteger(std::string_view name, int value)
{
    player().SetInteger(name, value);
}

void Animator::SetFloat(std::string_view name, float value)
{
    player().SetFloat(name, value);
}

void Animator::SetBool(std::string_view name, bool value)
{
    player().SetBool(name, value);
}

void Animator::SetTrigger(std::string_view name)
{
    player().SetTrigger(name);
}

void Animator::ResetTrigger(std::string_view name)
{
    player().ResetTrigger(name);
}

bool Animator::SetParameter(std::string_view assignment)
{
    std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos)
    {
        Log::Warning("{}: \"{}\" does not read as a parameter assignment (Name=value)", Owner(), assignment);
        return false;
    }
    // Splits at the first '=' and trims both sides: " Speed = 1.5 " gives the name "Speed" and the
    // text "1.5".
    std::string name(Trim(assignment.substr(0, equals)));
    std::string_view text = Trim(assignment.substr(equals + 1));
    AnimatorPlayer& p = player();
    const AnimatorController* c = p.controller().get();
    int index = c ? c->FindParameter(name) : -1;
    if (index < 0)
    {
        // The player says why: no controller, or no such parameter.
        p.SetFloat(name, 0);
        return false;
    }
    AnimatorParameterType type = c->parameters[index].type;
    std::optional<double> number = Number(text);
    std::optional<bool> flag = Flag(text);
    // Integers must be whole and within plus or minus 2147483647, which keeps the later cast to
    // int in range: "3" and "3.0" pass, "3.5" does not. "1" reads both as number and as flag, so
    // the parameter's type decides which reading counts.
    bool fits = type == AnimatorParameterType::Float ? number.has_value()
                : type == AnimatorParameterType::Integer
                    ? number && *number == std::floor(*number) && std::abs(*number) <= 2147483647.0
                    : flag.has_value();
    if (!fits)
    {
        Log::Warning("{}: \"{}\" is not a value for the parameter '{}'", Owner(), text, name);
        return false;
    }
    // Dereferencing number or flag is valid here only because `fits` has checked the one this type
    // uses.
    switch (type)
    {
    case AnimatorParameterType::Float:
        p.SetFloat(name, static_cast<float>(*number));
        break;
    case AnimatorParameterType::Integer:
        p.SetInteger(name, static_cast<int>(*number));
        break;
    case AnimatorParameterType::Flag:
        p.SetBool(name, *flag);
        break;
    case AnimatorParameterType::Trigger:
        if (*flag)
            p.SetTrigger(name);
        else
            p.ResetTrigger(name);
        break;
    }
    return true;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime)
{
    player().Play(stateName, layer, normalizedTime);
}

int Animator::layerCount()
{
    return player().layerCount();
}

float Animator::GetLayerWeight(int layer)
{
    return player().GetLayerWeight(layer);
}

void Animator::SetLayerWeight(int layer, float weight)
{
    player().SetLayerWeight(layer, weight);
}

std::optional<AnimatorStateInfo> Animator::GetCurrentStateInfo(int layer)
{
    return player().GetCurrentStateInfo(layer);
}

std::optional<AnimatorStateInfo> Animator::GetNextStateInfo(int layer)
{
    return player().GetNextStateInfo(layer);
}

bool Animator::IsInTransition(int layer)
{
    return player().IsInTransition(layer);
}

// Restarts the player and drops the target's bindings together, so children or components that
// were added or replaced are looked up afresh when the states start again.
void Animator::Rebind()
{
    player().Rebind();
    _target.Rebind();
}

bool Animator::BeginTakeOver()
{
    return player().BeginTakeOver();
}

// Going through player() matters here: a controller assigned during the take-over is put in place
// first, so the object is handed back to the new one.
bool Animator::EndTakeOver()
{
    return player().EndTakeOver();
}

void Animator::Awake()
{
    // The root is set before Sync, because Sync may call _target.Rebind.
    _target.SetRoot(gameObject(), Owner());
    Sync();
}

void Animator::Update()
{
    // Catches writes to the `controller` field that did not go through SetController. The speed is
    // copied every frame for the same reason.
    Sync();
    _player.SetSpeed(speed);
    double step = updateMode == AnimatorUpdateMode::UnscaledTime ? time().unscaledDeltaTime() : time().deltaTime();
    _player.Update(static_cast<float>(step), _target);
}

} // namespace Engine
