/*
 * Links an Animator with call lists in both directions. State changes, animation events and
 * enabling fire lists, while the bound methods let lists drive the Animator with at most one
 * argument each. Parameter and speed setters need this component active and enabled; the layer,
 * controller and random-start methods do not. Most reach the Animator through Own(), but the layer
 * methods use the assigned animator field.
 */
#include "triggers/AnimatorEventTrigger.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/GameObject.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(AnimatorEventTrigger);
ENGINE_REGISTER_TYPE_AS(AnimatorEventTrigger::StateEvent, "AnimatorEventTrigger::StateEvent");

void AnimatorEventTrigger::StateEvent::Bind(Engine::TypeBuilder<StateEvent>& t)
{
    t.Field("StateName", &StateEvent::StateName).Field("type", &StateEvent::type).Field("calls", &StateEvent::calls);
}

void AnimatorEventTrigger::Bind(Engine::TypeBuilder<AnimatorEventTrigger>& t)
{
    using A = AnimatorEventTrigger;
    t.Base<PausableBehaviour>()
        .Field("StateEventList", &A::StateEventList)
        .Field("animator", &A::animator)
        .Field("animationEventTriggers", &A::animationEventTriggers)
        .Field("OnEnableEventTrigger", &A::OnEnableEventTrigger)
        .Method<int>("AnimationEventTrigger", &A::AnimationEventTrigger)
        .Method<std::string>("SetTrigger", &A::SetTrigger)
        .Method<std::string>("ResetSetTrigger", &A::ResetSetTrigger)
        .Method<std::string>("SetBoolTure", &A::SetBoolTure)
        .Method<std::string>("SetBoolFalse", &A::SetBoolFalse)
        .Method<int>("SetEventId", &A::SetEventId)
        .Method<int>("SetEventId1", &A::SetEventId1)
        .Method<int>("SetEventId2", &A::SetEventId2)
        .Method<int>("SetEventId3", &A::SetEventId3)
        .Method<int>("SetEventId4", &A::SetEventId4)
        .Method<float>("SetSpeed", &A::SetSpeed)
        .Method<int>("EnableLayer", &A::EnableLayer)
        .Method<int>("DisableLayer", &A::DisableLayer)
        .Method("TimeLineOverrideBegan", &A::TimeLineOverrideBegan)
        .Method("TimeLineOverrideEnded", &A::TimeLineOverrideEnded)
        .Method<Engine::AssetRef<Engine::AnimatorController>>("SetAnimatorControler", &A::SetAnimatorControler)
        .Method("PlayWithRandomInitTime", &A::PlayWithRandomInitTime);
}

// Looked up on each call, so no pointer is kept that could go stale; callers must handle null.
Engine::Animator* AnimatorEventTrigger::Own() const { return GetComponent<Engine::Animator>(); }

// Each matching entry fires, in list order, so several may watch the same state. An entry with a
// type other than 0 or 1 fires neither here nor in OnStateExit.
void AnimatorEventTrigger::OnStateEnter(Engine::AnimatorPlayer&, const Engine::AnimatorStateInfo& stateInfo, int)
{
    const std::vector<StateEvent> watchers = StateEventList; // a call list may change the list
    for (const StateEvent& e : watchers)
        if (e.type == 0 && stateInfo.IsName(e.StateName))
            e.calls.Invoke(this);
}

void AnimatorEventTrigger::OnStateExit(Engine::AnimatorPlayer&, const Engine::AnimatorStateInfo& stateInfo, int)
{
    // Copied for the same reason as in OnStateEnter: a call list that changes StateEventList would
    // invalidate the loop's iterators.
    const std::vector<StateEvent> watchers = StateEventList;
    for (const StateEvent& e : watchers)
        if (e.type == 1 && stateInfo.IsName(e.StateName))
            e.calls.Invoke(this);
}

void AnimatorEventTrigger::AnimationEventTrigger(int i)
{
    // The test is made on the signed value, because a negative index cast to size_t would become
    // huge. With three entries, 0 to 2 pass.
    if (i < 0 || i >= static_cast<int>(animationEventTriggers.size()))
        return;
    // The copy keeps the list alive while it runs, even if one of its calls alters
    // animationEventTriggers.
    const TriggerEvent calls = animationEventTriggers[static_cast<std::size_t>(i)].calls;
    calls.Invoke(this);
}

void AnimatorEventTrigger::SetTrigger(const std::string& name)
{
    // The enabled test concerns this component, not the Animator.
    if (Engine::Animator* a = Own(); a && isActiveAndEnabled())
        a->SetTrigger(name);
}

void AnimatorEventTrigger::ResetSetTrigger(const std::string& name)
{
    if (Engine::Animator* a = Own(); a && isActiveAndEnabled())
    {
        // Clearing first means the trigger ends up freshly set, whether or not an earlier one was
        // still pending.
        a->ResetTrigger(name);
        a->SetTrigger(name);
    }
}

// The value is fixed by the method, so a call list entry supplies only the parameter name;
// SetBoolFalse is the counterpart.
void AnimatorEventTrigger::SetBoolTure(const std::string& name)
{
    if (Engine::Animator* a = Own(); a && isActiveAndEnabled())
        a->SetBool(name, true);
}

void AnimatorEventTrigger::SetBoolFalse(const std::string& name)
{
    if (Engine::Animator* a = Own(); a && isActiveAndEnabled())
        a->SetBool(name, false);
}

// Shared by the SetEventId methods, which differ only in the integer parameter they write.
void AnimatorEventTrigger::SetInt(const char* name, int id)
{
    if (Engine::Animator* a = Own(); a && isActiveAndEnabled())
        a->SetInteger(name, id);
}

void AnimatorEventTrigger::SetEventId(int id) { SetInt("EventId", id); }
void AnimatorEventTrigger::SetEventId1(int id) { SetInt("EventId1", id); }
void AnimatorEventTrigger::SetEventId2(int id) { SetInt("EventId2", id); }
void AnimatorEventTrigger::SetEventId3(int id) { SetInt("EventId3", id); }
void AnimatorEventTrigger::SetEventId4(int id) { SetInt("EventId4", id); }

void AnimatorEventTrigger::SetSpeed(float s)
{
    if (Engine::Animator* a = Own(); a && isActiveAndEnabled())
        a->SetSpeed(s);
}

// Works on the assigned animator, which need not be the one on this object. Weight 1 gives the
// layer full influence and 0 none.
void AnimatorEventTrigger::EnableLayer(int layerIndex)
{
    if (Engine::Animator* a = animator.Get())
        a->SetLayerWeight(layerIndex, 1);
}

void AnimatorEventTrigger::DisableLayer(int layerIndex)
{
    if (Engine::Animator* a = animator.Get())
        a->SetLayerWeight(layerIndex, 0);
}

void AnimatorEventTrigger::TimeLineOverrideBegan()
{
    // The flag is tested first so that a second call cannot overwrite a true with the result of a
    // take-over that found nothing left to set aside. Began, Began, Ended therefore still gives
    // the controller back.
    if (Engine::Animator* a = Own(); a && !_animatorController)
        _animatorController = a->BeginTakeOver();
}

void AnimatorEventTrigger::TimeLineOverrideEnded()
{
    if (!_animatorController)
        return;
    // Cleared before the Animator is looked up, so the flag does not linger when the Animator is
    // gone.
    _animatorController = false;
    if (Engine::Animator* a = Own())
        a->EndTakeOver();
}

// Replaces the controller even while this component is disabled, and leaves the take-over flag as
// it is.
void AnimatorEventTrigger::SetAnimatorControler(Engine::AssetRef<Engine::AnimatorController> ac)
{
    if (Engine::Animator* a = Own())
        a->SetController(std::move(ac));
}

void AnimatorEventTrigger::PlayWithRandomInitTime()
{
    const float r = Engine::Random::Value();
    Engine::Log::Info("PlayWithRandomInitTime: {}", r);
    // The value serves as normalized start time: 0.25 begins a quarter of the way through the
    // state. It is logged even when there is no Animator.
    if (Engine::Animator* a = Own())
        a->Play("amLaugh", 0, r);
}

// Uses only the calls of this entry; its StateName and type play no part.
void AnimatorEventTrigger::OnEnable() { OnEnableEventTrigger.calls.Invoke(this); }

} // namespace Oskelle
