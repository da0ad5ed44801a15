#pragma once

#include "engine/reflect/Registry.h"
#include "engine/world/Behaviour.h"

namespace Oskelle
{

/// The first scene of the build: half a second of unscaled time after it starts, the target frame rate becomes
/// 60 frames a second and "StartUp" loads in the background.
class StartUpBefore : public Engine::Behaviour
{
public:
    /// Quits the application.
    void OnQuit();

    void Start() override;

    static void Bind(Engine::TypeBuilder<StartUpBefore>& t);

private:
    Engine::Routine coStart();
};

} // namespace Oskelle
