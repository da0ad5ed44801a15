#pragma once

#include "engine/world/Subsystem.h"

namespace Oskelle
{

/// Pumps the game's native bridge once a frame, at the start of the frame, with the frame's unscaled time,
/// so the native layer's own timers and the callbacks it queued go on while the game is frozen.
class NativeSubsystem : public Engine::Subsystem
{
public:
    void OnFrameStart(Engine::World& world) override;
};

} // namespace Oskelle
