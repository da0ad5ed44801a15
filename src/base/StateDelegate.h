#pragma once

#include "engine/anim/StateMachineBehaviour.h"

namespace Oskelle
{

/// The relay a controller attaches to its states ("behaviours": ["StateDelegate"]): it hands each state entry
/// and exit of the animated object to every PausableBehaviour of that object, in component order, enabled or
/// not. State updates are not relayed.
class StateDelegate : public Engine::StateMachineBehaviour
{
public:
    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
    void OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
};

} // namespace Oskelle
