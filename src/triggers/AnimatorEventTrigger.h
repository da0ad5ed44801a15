#pragma once

#include "base/PausableBehaviour.h"
#include "engine/anim/AnimatorController.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine
{
class Animator;
} // namespace Engine

namespace Oskelle
{

/// Connects the Animator on its object with call lists both ways. Inbound: call lists fire when named states are
/// entered or left (relayed by the states' StateDelegate) and when animation events call AnimationEventTrigger
/// with an index. Outbound: call lists set the Animator's parameters, speed, layers and controller, and can take
/// the controller away while a timeline drives the object.
class AnimatorEventTrigger : public PausableBehaviour
{
public:
    struct TriggerEvent : Engine::CallList<AnimatorEventTrigger>
    {
    };
    /// A call list, fired with this component, watching one state.
    struct StateEvent
    {
        /// The state's name or full path.
        std::string StateName;
        /// 0: on entering the state; 1: on leaving it.
        std::int32_t type = 0;
        TriggerEvent calls;

        static void Bind(Engine::TypeBuilder<StateEvent>& t);
    };

    std::vector<StateEvent> StateEventList;
    /// The Animator whose layers EnableLayer and DisableLayer weigh.
    Engine::Ref<Engine::Animator> animator;
    /// Fired by index from animation events; their StateName and type are not read.
    std::vector<StateEvent> animationEventTriggers;
    /// Fired each time the component is enabled.
    StateEvent OnEnableEventTrigger;

    static void Bind(Engine::TypeBuilder<AnimatorEventTrigger>& t);

    void OnStateEnter(Engine::AnimatorPlayer& player, const Engine::AnimatorStateInfo& stateInfo,
                      int layerIndex) override;
    void OnStateExit(Engine::AnimatorPlayer& player, const Engine::AnimatorStateInfo& stateInfo,
                     int layerIndex) override;
    /// Fires entry i of animationEventTriggers; nothing for an index outside.
    void AnimationEventTrigger(int i);

    // While disabled these do nothing.
    void SetTrigger(const std::string& name);
    void ResetSetTrigger(const std::string& name);
    void SetBoolTure(const std::string& name);
    void SetBoolFalse(const std::string& name);
    void SetEventId(int id);
    void SetEventId1(int id);
    void SetEventId2(int id);
    void SetEventId3(int id);
    void SetEventId4(int id);
    void SetSpeed(float s);

    void EnableLayer(int layerIndex);
    void DisableLayer(int layerIndex);
    /// Sets the controller aside so that a timeline can animate the object; nothing when there is none (also when
    /// already set aside).
    void TimeLineOverrideBegan();
    /// Gives a controller set aside back once.
    void TimeLineOverrideEnded();
    void SetAnimatorControler(Engine::AssetRef<Engine::AnimatorController> ac);
    /// Plays "amLaugh" on layer 0 from a random normalized time, logged.
    void PlayWithRandomInitTime();

    void OnEnable() override;

private:
    Engine::Animator* Own() const;
    void SetInt(const char* name, int id);
    /// Whether this component set the controller aside.
    bool _animatorController = false;
};

} // namespace Oskelle
