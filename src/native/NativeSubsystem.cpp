/*
 * Narrows the world's unscaled delta to the float the main bridge takes.
 */
#include "native/NativeSubsystem.h"

#include "engine/world/World.h"
#include "native/NativeBridge.h"

namespace Oskelle
{

void NativeSubsystem::OnFrameStart(Engine::World& world)
{
    NativeBridge::Main().Update(static_cast<float>(world.time().unscaledDeltaTime()));
}

} // namespace Oskelle
