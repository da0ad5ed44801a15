#pragma once

#include "engine/anim/AnimatorStateInfo.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Engine
{

class Animator;

/// Code attached to states of a controller: a state names its behaviour types in "behaviours", and every
/// Animator component playing the controller makes one instance of each for that state when it takes the
/// controller. The instance hears the state's enter, update and exit reports after the player's update, in the
/// order they happened. A hook may set parameters or play states (they take effect from the next update) and
/// may replace the controller; the instance it runs on stays alive until the hook returns.
class StateMachineBehaviour
{
public:
    virtual ~StateMachineBehaviour() = default;

    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/, int /*layerIndex*/) {}
    /// Once an update for each state playing since before it.
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/, int /*layerIndex*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/, int /*layerIndex*/) {}

    /// Makes a behaviour type known under the name controllers use; returns true, so it can initialise a
    /// static (ENGINE_REGISTER_STATE_BEHAVIOUR). A later registration of the same name replaces the earlier.
    template <typename T> static bool Register(std::string name)
    {
        return Add(std::move(name), [] { return std::unique_ptr<StateMachineBehaviour>(std::make_unique<T>()); });
    }
    /// A new instance of the type registered under `name`, or null.
    static std::unique_ptr<StateMachineBehaviour> Create(std::string_view name);

private:
    static bool Add(std::string name, std::function<std::unique_ptr<StateMachineBehaviour>()> make);
};

} // namespace Engine

/// Registers a state behaviour type under its own name; put it in the type's .cpp, inside its namespace.
#define ENGINE_REGISTER_STATE_BEHAVIOUR(Type)                                                                          \
    [[maybe_unused]] static const bool ENGINE_STATE_BEHAVIOUR_CONCAT(registeredBehaviour_, __COUNTER__) =              \
        ::Engine::StateMachineBehaviour::Register<Type>(#Type)
#define ENGINE_STATE_BEHAVIOUR_CONCAT2(a, b) a##b
#define ENGINE_STATE_BEHAVIOUR_CONCAT(a, b) ENGINE_STATE_BEHAVIOUR_CONCAT2(a, b)
