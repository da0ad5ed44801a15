/*
 * Relays animation state entries and exits from an animator to the PausableBehaviour components on
 * its object. Each event first collects weak references to the listeners and then calls them one
 * by one, so a hook may change the object's components during the relay.
 */
#include "base/StateDelegate.h"

#include "base/PausableBehaviour.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"

#include <vector>

namespace Oskelle
{

ENGINE_REGISTER_STATE_BEHAVIOUR(StateDelegate);

namespace
{
/// Every PausableBehaviour of the animator's object as it is now; a hook may add or destroy components.
std::vector<Engine::Ref<PausableBehaviour>> Listeners(Engine::Animator& animator)
{
    std::vector<Engine::Ref<PausableBehaviour>> listeners;
    for (PausableBehaviour* p : animator.gameObject().GetComponents<PausableBehaviour>())
        listeners.emplace_back(p);
    return listeners;
}
} // namespace

void StateDelegate::OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& stateInfo, int layerIndex)
{
    // A listener that has gone since the list was made gives null and is skipped.
    for (const auto& listener : Listeners(animator))
        if (PausableBehaviour* p = listener.Get())
            p->OnStateEnter(animator.player(), stateInfo, layerIndex);
}

void StateDelegate::OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& stateInfo, int layerIndex)
{
    // The list is made anew for each event, so a component added after the entry still hears the
    // exit.
    for (const auto& listener : Listeners(animator))
        if (PausableBehaviour* p = listener.Get())
            p->OnStateExit(animator.player(), stateInfo, layerIndex);
}

} // namespace Oskelle
