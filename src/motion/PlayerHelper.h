#pragma once

#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"

#include <string>

namespace Oskelle
{

/// Holds a scene object's scripted player actions by name and runs one on request; task states and saver
/// snapshots ask for them by name.
///
/// A helper holds no actions, so every request is answered the way a helper without that action answers it:
/// with an error naming the action.
class PlayerHelper : public Engine::Component
{
public:
    /// Designer's note; nothing reads it.
    std::string desc;

    static void Bind(Engine::TypeBuilder<PlayerHelper>& t);

    /// Selects the action named `playRange` and starts it. Without such an action (so far always) it logs the
    /// error "<object name> PlayerHelper do not have action named: <playRange>" and does nothing else.
    void PrepareExecute(const std::string& playRange);
};

} // namespace Oskelle
