#pragma once

// The engine pieces the bonus game's components stand on, reached through this one header: the frame loop and
// its routines, the registry, scene loading and object templates.

#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"
#include "engine/world/Behaviour.h"
#include "engine/world/Routine.h"
#include "engine/world/SceneFile.h"
#include "engine/world/World.h"

namespace Oskelle
{

/// The base of the bonus game's components that run routines.
using BonusBehaviour = Engine::Behaviour;

} // namespace Oskelle
